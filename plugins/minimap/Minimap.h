#pragma once
// A top-down map around a target object, shown on a MapView widget.
//
// The map covers `range` world units from the target to the rim of the disc. The target is the
// arrow in the middle; every item added with AddItem is one icon in the colour and shape of its
// kind. With rotateWithTarget the map turns so the target's heading points up (and the north tick
// moves round the rim); without it north (+z) is up and the middle arrow turns instead.
// Objectives and finish points farther out than the range stay on the rim, pointing the way;
// enemies and other players beyond it are not shown. Items whose object is inactive are not
// shown; destroyed objects drop out of the list.
//
// Without a target set, the map follows the first active object tagged `targetTag` (when given).
// SetTarget may be called at any time (a robot folding into a car hands the map to the car).
// RemoveItem takes the icon off the widget at once, not at the next frame. The icons are placed
// in LateUpdate, after everything has moved; Refresh() places them on demand.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/MapView.h"

namespace plugins {

enum class MinimapItemKind { Player, Enemy, Objective, FinishPoint };
const char* MinimapItemKindName(MinimapItemKind kind);

class Minimap : public engine::Behaviour {
    ENGINE_TYPE(Minimap)
    ENGINE_OPERATIONS(Minimap, Refresh)
public:
    static constexpr int kTargetMark = 0;  // mark id of the middle arrow

    engine::Ref<engine::MapView> view;
    float range = 80.0f;
    bool rotateWithTarget = true;
    float iconSize = 26.0f;
    std::string targetTag;


    // The target set, or else the tagged object followed.
    engine::GameObject* target() const;
    void SetTarget(engine::GameObject* target);

    // Returns the icon's mark id; adding an object again changes its kind and keeps its id.
    int AddItem(engine::GameObject* obj, MinimapItemKind kind);
    void RemoveItem(engine::GameObject* obj);
    bool HasItem(const engine::GameObject* obj) const;
    size_t itemCount() const { return items_.size(); }
    // The mark id of an item, 0 when it is not on the map.
    int MarkOf(const engine::GameObject* obj) const;

    // Where a world position lands on the widget (its units from the centre), before the rim.
    glm::vec2 MapPoint(const glm::vec3& world) const;
    void Refresh();

    void LateUpdate() override { Refresh(); }

private:
    struct Item {
        engine::Ref<engine::GameObject> object;
        MinimapItemKind kind;
        int id;
    };
    float TargetYaw() const;
    float Scale() const;

    engine::Ref<engine::GameObject> target_;
    std::vector<Item> items_;
    int lastId_ = kTargetMark;
};

// Put on a scene object to give it an icon on the first minimap of the scene when it starts;
// it takes the icon off when it is destroyed.
class MinimapIcon : public engine::Behaviour {
    ENGINE_TYPE(MinimapIcon)
public:
    MinimapItemKind kind = MinimapItemKind::Enemy;

    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<Minimap> map_;
};

}  // namespace plugins
