#pragma once
// Where a UI widget sits inside its parent's rectangle: anchors (fractions of the parent's
// rectangle, equal for one of nine points, apart for stretching), an offset of the pivot from the
// anchors (anchoredPosition), a size added to the anchors' span (sizeDelta) and a pivot (fraction of
// its own rectangle). Units are reference-canvas units (1080 per screen height, see Canvas).
//
// The object's Transform stays the truth the renderer and game code see: the layout writes
// localPosition (relative to the parent's pivot), and a position the game writes itself (a
// crosshair placed at a screen point) is taken back into anchoredPosition at the next layout, so
// both ways of moving a widget work. World positions of UI objects are screen pixels.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// A rectangle: x, y of its lower-left corner, width, height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight, Stretch };

class RectTransform : public Component {
    ENGINE_TYPE(RectTransform)
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};

    glm::vec2 anchoredPosition();
    void set_anchoredPosition(glm::vec2 p);

    // One of nine points: anchors and pivot on that point of the parent, `offset` from it to the
    // pivot, `size` the widget's size. Stretch: `offset` is ignored and the margins are zero.
    void Place(Anchor anchor, glm::vec2 offset, glm::vec2 size);
    // Fills the parent less the given margins.
    void Stretch(float left = 0, float right = 0, float bottom = 0, float top = 0);
    // Margins of the lower-left and upper-right corners from their anchors.
    glm::vec2 offsetMin();
    glm::vec2 offsetMax();

    // Own rectangle relative to the pivot, in own units.
    Rect rect() const;
    // On the screen, in pixels, origin bottom left (axis-aligned bounds when rotated).
    Rect screenRect();
    // Whether a screen point lies inside the rectangle (rotation and scale honoured).
    bool ContainsScreenPoint(glm::vec2 screenPoint);
    // Screen point to the rectangle's own coordinates (relative to the pivot).
    glm::vec2 ScreenToLocal(glm::vec2 screenPoint);

    // Writes the layout into the Transform; parents first (UISystem lays out whole canvases).
    void Sync();
    void SyncChain();
    // The UI system's pass over a canvas, parents first: lays this widget out inside its parent's
    // rectangle as laid out in the same pass (null when the parent has no RectTransform), on a
    // screen of that size, and returns the widget's own rectangle for its children. The Transform
    // is written only when the placement changed, so world transforms below stay cached; `moved`
    // is set when it was.
    Rect LayOut(const Rect* parentRect, glm::vec2 screenSize, bool& moved);
    // The rectangle of the last layout pass, or the live one before the first.
    Rect laidOutRect() const { return laidOut_ ? laidOutRect_ : rect(); }

    RectTransform* parentRect() const;
    // The object's RectTransform, added when missing (every widget needs one).
    static RectTransform* Ensure(GameObject& obj);

private:
    glm::vec2 AnchorPoint() const;  // where the anchors put the pivot, in the parent's local space
    static glm::vec2 AnchorPointIn(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot);
    bool PlaceAt(glm::vec2 anchor);  // true when the Transform had to move
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 lastLocal_{0.0f};
    glm::vec2 lastAnchorPoint_{0.0f};
    Rect laidOutRect_;
    bool synced_ = false;
    bool anchoredSet_ = false;
    bool laidOut_ = false;
};

}  // namespace engine
