/*
 * Turns the positions of registered objects into marks on a MapView, centred on a target. Refresh
 * is the heart of it: it drops dead items, clears the view's marks and rebuilds them through
 * MapPoint, which takes world offsets to map units by way of Scale. Items live in their own list
 * with lasting ids, so the marks can be thrown away and remade at will. MinimapIcon registers its
 * object when it starts and removes it when destroyed.
 */
#include "plugins/minimap/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace plugins {

namespace {

struct KindLook {
    engine::MapMarkShape shape;
    glm::vec4 colour;
    float scale;
};

KindLook LookOf(MinimapItemKind kind) {
    switch (kind) {
        case MinimapItemKind::Player:
            return {engine::MapMarkShape::Arrow, {0.25f, 0.85f, 1.0f, 1.0f}, 1.2f};
        case MinimapItemKind::Enemy:
            return {engine::MapMarkShape::Dot, {1.0f, 0.25f, 0.2f, 1.0f}, 0.8f};
        case MinimapItemKind::Objective:
            return {engine::MapMarkShape::Diamond, {1.0f, 0.8f, 0.15f, 1.0f}, 1.0f};
        case MinimapItemKind::FinishPoint:
            return {engine::MapMarkShape::Square, {0.25f, 1.0f, 0.45f, 1.0f}, 1.0f};
    }
    // Reached only by a value outside the enum, which shows as a plain white dot.
    return {engine::MapMarkShape::Dot, glm::vec4(1.0f), 1.0f};
}

float YawOf(const engine::GameObject& g) { return g.transform()->eulerAngles().y; }

}  // namespace

const char* MinimapItemKindName(MinimapItemKind kind) {
    switch (kind) {
        case MinimapItemKind::Player:
            return "player";
        case MinimapItemKind::Enemy:
            return "enemy";
        case MinimapItemKind::Objective:
            return "objective";
        case MinimapItemKind::FinishPoint:
            return "finish point";
    }
    return "?";
}

// An explicitly set target wins; once it is unset or destroyed, the tag is searched on each call.
engine::GameObject* Minimap::target() const {
    if (engine::GameObject* t = target_.get()) return t;
    return targetTag.empty() ? nullptr : engine().FindWithTag(targetTag);
}

void Minimap::SetTarget(engine::GameObject* target) {
    target_ = target;
    Refresh();
}

// Adding an object again only changes its kind and returns the same id, so an object never has two
// marks. The result 0 means nothing was added. A new item shows at the next Refresh.
int Minimap::AddItem(engine::GameObject* obj, MinimapItemKind kind) {
    if (!obj) {
        engine().log().Warning("Minimap " + name() + " ignored an item without an object");
        return 0;
    }
    for (Item& i : items_)
        if (i.object.get() == obj) {
            i.kind = kind;
            return i.id;
        }
    items_.push_back({engine::Ref<engine::GameObject>(obj), kind, ++lastId_});
    return lastId_;
}

void Minimap::RemoveItem(engine::GameObject* obj) {
    auto it = std::find_if(items_.begin(), items_.end(), [obj](const Item& i) { return i.object.get() == obj; });
    if (it == items_.end()) return;
    const int id = it->id;
    items_.erase(it);
    // The mark goes at once, so a removed object does not linger on the map until the next
    // Refresh.
    if (engine::MapView* v = view.get()) std::erase_if(v->marks, [id](const engine::MapMark& m) { return m.id == id; });
}

bool Minimap::HasItem(const engine::GameObject* obj) const { return MarkOf(obj) != 0; }

int Minimap::MarkOf(const engine::GameObject* obj) const {
    for (const Item& i : items_)
        if (obj && i.object.get() == obj) return i.id;
    return 0;
}

float Minimap::TargetYaw() const {
    engine::GameObject* t = target();
    return t ? YawOf(*t) : 0.0f;
}

// Map units per world unit: a radius of 100 and a range of 50 give 2. Without a view or a positive
// range it is 0, which puts every point at the centre.
float Minimap::Scale() const {
    engine::MapView* v = view.get();
    return v && range > 0.0f ? v->radius() / range : 0.0f;
}

glm::vec2 Minimap::MapPoint(const glm::vec3& world) const {
    engine::GameObject* t = target();
    if (!t) return glm::vec2(0.0f);
    const glm::vec3 d = world - t->transform()->position();
    glm::vec2 p(d.x, d.z);  // north (+z) up, east (+x) right
    if (rotateWithTarget) {
        // Turn the map so the target's heading points up: rotate by the yaw, clockwise seen from above.
        const float a = TargetYaw() * engine::math::Deg2Rad;
        const float c = std::cos(a), s = std::sin(a);
        // With the target facing east (yaw 90) and an object 10 to the east, cosine is 0 and sine
        // 1, giving (0, 10): straight ahead is up.
        p = glm::vec2(c * d.x - s * d.z, s * d.x + c * d.z);
    }
    return p * Scale();
}

void Minimap::Refresh() {
    // Has to come first, as the loop below uses each item's object without a null check.
    std::erase_if(items_, [](const Item& i) { return !i.object.get(); });
    engine::MapView* v = view.get();
    if (!v) return;
    v->marks.clear();
    engine::GameObject* t = target();
    const float yaw = TargetYaw();
    v->north = rotateWithTarget ? -yaw : 0.0f;
    // The marks are already cleared by now, so losing the target leaves an empty map and not a
    // stale one.
    if (!t) return;

    const float radius = v->radius();
    for (const Item& i : items_) {
        engine::GameObject* obj = i.object.get();
        if (obj == t || !obj->activeInHierarchy()) continue;
        const KindLook look = LookOf(i.kind);
        engine::MapMark m;
        m.id = i.id;
        m.shape = look.shape;
        m.color = look.colour;
        m.size = iconSize * look.scale;
        m.position = MapPoint(obj->transform()->position());
        m.heading = YawOf(*obj) - (rotateWithTarget ? yaw : 0.0f);
        const float len = glm::length(m.position);
        // Pulled in by half the mark's size so that it fits wholly inside the circle: radius 100
        // and size 16 give 92.
        const float rim = std::max(0.0f, radius - m.size * 0.5f);
        if (len > rim) {
            const bool pointsTheWay = i.kind == MinimapItemKind::Objective || i.kind == MinimapItemKind::FinishPoint;
            if (!pointsTheWay) continue;
            // Shortens the offset but keeps its direction: a mark at 184 with a rim of 92 is
            // halved. The length exceeds a rim of at least 0 here, so it cannot be zero.
            m.position *= rim / len;
        }
        v->marks.push_back(m);
    }
    const KindLook me = LookOf(MinimapItemKind::Player);
    engine::MapMark centre;
    centre.id = kTargetMark;
    centre.shape = me.shape;
    centre.color = me.colour;
    centre.size = iconSize * me.scale * 1.2f;
    // On a turning map the target always points up; on a fixed one its arrow turns instead.
    centre.heading = rotateWithTarget ? 0.0f : yaw;
    v->marks.push_back(centre);  // last: drawn over everything
}

void MinimapIcon::Start() {
    if (Minimap* map = engine().FindObjectOfType<Minimap>()) {
        map->AddItem(gameObject(), kind);
        // Remembered so that OnDestroy removes the item from the same map it was added to, if that
        // map still exists.
        map_ = map;
    }
}

void MinimapIcon::OnDestroy() {
    if (Minimap* map = map_.get()) map->RemoveItem(gameObject());
}

}  // namespace plugins
