#pragma once
// One finger on the screen as the frame sees it. Positions are screen pixels, origin bottom left.
#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
    glm::vec2 startPosition{0.0f};  // where the finger went down
    TouchPhase phase = TouchPhase::Began;
    // The finger went down on a UI widget: the UI owns it for its whole life, gameplay should
    // leave it alone.
    bool overUI = false;
};

}  // namespace engine
