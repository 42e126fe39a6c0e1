#pragma once
// Writes animated float values to their targets under an animated object: a transform property,
// the object's active flag, a component implementing AnimatedProperties, or a binding set in
// code. Targets are found on first use and again if they go away; a curve without a target is
// reported once.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;

class PropertyBinder {
public:
    using Setter = std::function<void(float)>;

    void Bind(const std::string& path, const std::string& property, Setter fn);
    void Unbind(const std::string& path, const std::string& property);
    void Apply(GameObject& root, const std::string& path, const std::string& property, float value);

private:
    enum class Builtin { None, PosX, PosY, PosZ, RotX, RotY, RotZ, ScaleX, ScaleY, ScaleZ, Active };
    struct Entry {
        std::string path, property;
        Setter custom;
        Ref<GameObject> target;
        Ref<Component> component;
        Builtin builtin = Builtin::None;
        bool warned = false;
    };
    Entry& Find(const std::string& path, const std::string& property);
    bool Resolve(GameObject& root, Entry& e);

    std::vector<Entry> entries_;
};

}  // namespace engine
