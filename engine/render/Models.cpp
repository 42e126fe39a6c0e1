#include "engine/render/Models.h"

#include "engine/core/Engine.h"
#include "engine/render/GltfLoader.h"

namespace engine {

ModelPtr Models::Load(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    ModelPtr model;
    // A name that climbs out of the folder is refused (and logged) by the path check.
    const std::string file = "models/" + name + ".glb";
    if (Resources::IsSafeRelativePath(file))
        model = LoadGltfAsset(engine().resources().assets(), file, name, engine().log());
    else
        engine().log().Error("Refused model path '" + file + "'");
    loaded_[name] = model;
    return model;
}

bool Models::Exists(const std::string& name) const {
    if (loaded_.count(name)) return loaded_.at(name) != nullptr;
    const std::string relative = "models/" + name + ".glb";
    return Resources::IsSafeRelativePath(relative) && engine().resources().assets().Exists(relative);
}

GameObject* Models::Instantiate(const std::string& name, GameObject* parent) {
    ModelPtr model = Load(name);
    return model ? model->Instantiate(engine(), parent) : nullptr;
}

}  // namespace engine
