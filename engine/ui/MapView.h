#pragma once
// A round map on the canvas: a disc in the graphic's colour with a rim, and marks drawn over it.
// Marks sit at positions in the widget's own units from its centre (a mark farther out than the
// disc's radius is drawn on the rim), turned by `heading` (degrees clockwise from up, for arrows),
// in their own colour and size. `north` (degrees clockwise from up) places the "N" tick on the rim.
// Whatever fills the marks decides what they mean; the widget only shows them, and is plain data
// headless.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"

namespace engine {

enum class MapMarkShape { Dot, Arrow, Square, Diamond };

struct MapMark {
    int id = 0;  // the owner's key for the mark
    glm::vec2 position{0.0f};
    float heading = 0.0f;
    float size = 24.0f;
    MapMarkShape shape = MapMarkShape::Dot;
    glm::vec4 color{1.0f};
};

class MapView : public Graphic {
    ENGINE_TYPE(MapView)
public:
    std::vector<MapMark> marks;
    glm::vec4 rimColor{1.0f, 1.0f, 1.0f, 0.8f};
    float rimWidth = 6.0f;
    float north = 0.0f;
    bool showNorth = true;

    // Half the smaller side of the rectangle: the disc's radius.
    float radius() const;
    const MapMark* FindMark(int id) const;
};

}  // namespace engine
