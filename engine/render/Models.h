#pragma once
// The models of the game's assets by name: Load("robot_1") reads assets/models/robot_1.glb once
// and shares it (see Model.h for building and animating one). A missing or bad file is logged
// once and reads as no model, so a scene still builds without it.
#include <map>
#include <string>

#include "engine/core/Service.h"
#include "engine/render/Model.h"

namespace engine {

class Models : public Service {
public:
    static constexpr int kRank = service_rank::Models;
    explicit Models(Engine& engine) : Service(engine) {}

    ModelPtr Load(const std::string& name);
    // Whether assets/models has a file of that name (checked quietly, for optional models).
    bool Exists(const std::string& name) const;
    // Load() and Model::Instantiate(); nullptr when the model cannot be had.
    GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);

private:
    std::map<std::string, ModelPtr> loaded_;
};

}  // namespace engine
