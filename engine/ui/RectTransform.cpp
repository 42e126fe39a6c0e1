/*
 * Turns anchors, pivot and size into a rectangle and a local position, and writes that position to
 * the Transform. rect() works sizes out by walking up the live parents, while LayOut() takes the
 * parent's rectangle handed down in the same pass. Except on a root canvas, which goes through
 * ApplyScreen(), Sync() and LayOut() both end in PlaceAt(). That method notices when other code
 * has moved the Transform by comparing it with the last position written, so the remembered
 * position and anchor point must be updated together with the Transform.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

glm::vec2 AnchorFraction(Anchor a) {
    switch (a) {
        case Anchor::TopLeft:
            return {0.0f, 1.0f};
        case Anchor::Top:
            return {0.5f, 1.0f};
        case Anchor::TopRight:
            return {1.0f, 1.0f};
        case Anchor::Left:
            return {0.0f, 0.5f};
        case Anchor::Center:
            return {0.5f, 0.5f};
        case Anchor::Right:
            return {1.0f, 0.5f};
        case Anchor::BottomLeft:
            return {0.0f, 0.0f};
        case Anchor::Bottom:
            return {0.5f, 0.0f};
        case Anchor::BottomRight:
            return {1.0f, 0.0f};
        case Anchor::Stretch:
            return {0.5f, 0.5f};
    }
    return {0.5f, 0.5f};
}

// Null for a canvas that is not a root, so its object is laid out by its anchors like any other
// widget.
Canvas* RootCanvasOn(const GameObject& g) {
    Canvas* c = g.GetComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

}  // namespace

RectTransform* RectTransform::Ensure(GameObject& obj) {
    if (auto* rt = obj.GetComponent<RectTransform>()) return rt;
    return obj.AddComponent<RectTransform>();
}

// Looks at the direct parent only. A plain object in between ends the chain, and the widgets under
// it measure against the screen.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    glm::vec2 size;
    if (Canvas* c = RootCanvasOn(*gameObject())) {
        size = c->canvasSize();
    } else {
        glm::vec2 parentSize;
        if (RectTransform* p = parentRect()) {
            Rect pr = p->rect();
            parentSize = {pr.width, pr.height};
        } else {
            Screen& s = engine().service<Screen>();
            parentSize = {static_cast<float>(s.width()), static_cast<float>(s.height())};
        }
        size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    }
    // Margins wider than the parent would give a negative size: a parent 100 wide with a sizeDelta
    // of -150 yields 0, not -50.
    size = glm::max(size, glm::vec2(0.0f));
    // The origin is the pivot, so a 100 by 40 widget with a centred pivot starts at (-50, -20).
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// pr is relative to the parent's pivot, and so is the result. In a parent 200 wide with a centred
// pivot, anchors 0 and 1 lie at -100 and 100, and a pivot of 0.25 lands at -50.
glm::vec2 RectTransform::AnchorPointIn(const Rect& pr, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot) {
    glm::vec2 size{pr.width, pr.height};
    glm::vec2 lo = pr.min() + size * anchorMin;
    glm::vec2 hi = pr.min() + size * anchorMax;
    return lo + (hi - lo) * pivot;
}

glm::vec2 RectTransform::AnchorPoint() const {
    Rect pr;
    if (RectTransform* p = parentRect()) {
        pr = p->rect();
    } else {
        // Outside any canvas a rectangle lives straight on the screen, in pixels.
        Screen& s = engine().service<Screen>();
        pr = {0, 0, static_cast<float>(s.width()), static_cast<float>(s.height())};
    }
    return AnchorPointIn(pr, anchorMin, anchorMax, pivot);
}

// With the anchor at 100 and an offset of 10 the widget is placed at 110. If the game then moves
// it to 150, the next layout takes the offset as 50, and an anchor shifted to 200 puts it at 250.
bool RectTransform::PlaceAt(glm::vec2 anchor) {
    Transform* t = transform();
    const glm::vec3 local = t->localPosition();
    const glm::vec2 local2(local);
    if (synced_) {
        // Someone moved the Transform since our last layout: that placement wins.
        if (local2 != lastLocal_) anchoredPosition_ = local2 - lastAnchorPoint_;
    } else if (!anchoredSet_ && local2 != glm::vec2(0.0f)) {
        // On the first layout, a position already on the Transform becomes the offset, unless
        // set_anchoredPosition was called, which takes precedence.
        anchoredPosition_ = local2 - anchor;
    }
    const glm::vec2 placed = anchor + anchoredPosition_;
    const bool moved = placed != local2;
    if (moved) t->set_localPosition(glm::vec3(placed, local.z));
    lastLocal_ = placed;
    lastAnchorPoint_ = anchor;
    synced_ = true;
    return moved;
}

void RectTransform::Sync() {
    if (Canvas* c = RootCanvasOn(*gameObject())) {
        c->ApplyScreen();
        return;
    }
    PlaceAt(AnchorPoint());
}

Rect RectTransform::LayOut(const Rect* parent, glm::vec2 screen, bool& moved) {
    laidOut_ = true;
    if (Canvas* c = RootCanvasOn(*gameObject())) {
        // Or-ed in, so a move reported by an earlier widget of the pass is not lost.
        moved |= c->ApplyScreen();
        laidOutRect_ = rect();
        return laidOutRect_;
    }
    // The same sums as rect() and AnchorPoint(), on the parent's rectangle of this pass.
    const Rect pr = parent ? *parent : Rect{0, 0, screen.x, screen.y};
    glm::vec2 size = glm::vec2(pr.width, pr.height) * (anchorMax - anchorMin) + sizeDelta;
    size = glm::max(size, glm::vec2(0.0f));
    laidOutRect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    moved |= PlaceAt(AnchorPointIn(pr, anchorMin, anchorMax, pivot));
    return laidOutRect_;
}

void RectTransform::SyncChain() {
    std::vector<RectTransform*> chain;
    for (RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

// Reports a move the game has made since the last layout without storing it; PlaceAt() takes it
// over later.
glm::vec2 RectTransform::anchoredPosition() {
    if (synced_) {
        glm::vec2 local(transform()->localPosition());
        if (local != lastLocal_) return local - lastAnchorPoint_;
    }
    return anchoredPosition_;
}

void RectTransform::set_anchoredPosition(glm::vec2 p) {
    anchoredPosition_ = p;
    anchoredSet_ = true;
    if (synced_) {
        // Keep the Transform in step at once, so reads through it agree before the next layout.
        const glm::vec3 local = transform()->localPosition();
        // lastLocal_ must match what is written to the Transform, or the next layout would take
        // this write for a move by the game.
        lastLocal_ = lastAnchorPoint_ + p;
        transform()->set_localPosition(glm::vec3(lastLocal_, local.z));
    }
}

void RectTransform::Place(Anchor anchor, glm::vec2 offset, glm::vec2 size) {
    if (anchor == Anchor::Stretch) {
        Stretch();
        return;
    }
    // Anchors and pivot share the point, so BottomRight with offset (-20, 20) keeps the widget's
    // own lower-right corner 20 units in from both edges.
    anchorMin = anchorMax = pivot = AnchorFraction(anchor);
    sizeDelta = size;
    set_anchoredPosition(offset);
}

// In a parent 800 wide with margins of 10 left and 30 right, sizeDelta.x is -40, so the width is
// 760. The offset of -10 then puts the edges at -390 and 370 from the parent's centre.
void RectTransform::Stretch(float left, float right, float bottom, float top) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    // The pivot sits halfway between the margins.
    set_anchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

glm::vec2 RectTransform::offsetMin() { return anchoredPosition() - sizeDelta * pivot; }

glm::vec2 RectTransform::offsetMax() { return anchoredPosition() + sizeDelta * (glm::vec2(1.0f) - pivot); }

Rect RectTransform::screenRect() {
    // Brings the Transforms up to date from the root down, since the matrix below depends on every
    // parent's placement.
    SyncChain();
    Rect r = rect();
    const glm::mat4 m = transform()->localToWorldMatrix();
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    // All four corners are needed because rotation can make any of them the outermost: a 100 by
    // 100 square turned by 45 degrees has bounds about 141 wide.
    for (glm::vec2 c : {r.min(), r.max(), glm::vec2(r.x, r.y + r.height), glm::vec2(r.x + r.width, r.y)}) {
        glm::vec2 w(m * glm::vec4(c, 0.0f, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screenPoint) {
    SyncChain();
    const float z = transform()->position().z;
    return glm::vec2(transform()->InverseTransformPoint(glm::vec3(screenPoint, z)));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) { return rect().Contains(ScreenToLocal(screenPoint)); }

}  // namespace engine
