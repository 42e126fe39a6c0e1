#pragma once
// A typewriter for one text widget: StartTyping(message) clears the widget and types the message
// one character at a time, each followed by a frame and letterPause seconds of real time (so it
// goes on while the game is paused), with an optional click per character played on this
// object's sound source. When the whole text is there, every OnTextTypingEnd listener is called
// once; an empty message calls them at once.
//
// A character is one whole UTF-8 code point, never a part of one, so the widget never shows a
// broken character. A new StartTyping replaces the text being typed instead of interleaving with it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace game {

using TextTypingEndDelegate = std::function<void()>;

class AutoType : public engine::Behaviour {
    ENGINE_TYPE(AutoType)
    ENGINE_OPERATIONS(AutoType, StartTyping)
public:

    // --- editor values ---
    float letterPause = 0.2f;  // real seconds after each character
    std::shared_ptr<engine::AudioClip> sound;  // may be absent
    engine::Ref<engine::Text> T;

    std::vector<TextTypingEndDelegate> OnTextTypingEnd;

    void StartTyping(std::string Message);

    bool typing() const { return !typing_.done(); }

private:
    engine::Routine TypeText();
    void NotifyEnd();

    std::string message;
    engine::RoutineHandle typing_;
};

}  // namespace game
