#pragma once
// The models of the game's assets by name: Load("robot_1") reads assets/models/robot_1.glb once
// and shares it (see Model.h for building and animating one). A missing or bad file is logged
// once and reads as no model, so a scene still builds without it.
//
// Reading a model takes milliseconds, so a game names the models it will want (Preload): they are
// read on background threads from the end of the first frame on, and a Load that comes first
// takes its model from there (reading it there and then if no thread has begun it), logging what
// reading it found at that moment, as a Load without the preload would.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "engine/render/Model.h"

namespace engine {

class BackgroundBatch;

class Models : public Service {
public:
    static constexpr int kRank = service_rank::Models;
    explicit Models(Engine& engine);
    ~Models() override;

    ModelPtr Load(const std::string& name);
    // Whether assets/models has a file of that name (checked quietly, for optional models).
    bool Exists(const std::string& name) const;
    // Load() and Model::Instantiate(); nullptr when the model cannot be had.
    GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);

    // Reads these models in the background, starting at the end of the current frame.
    void Preload(const std::vector<std::string>& names);
    // Named to Preload and not yet taken by a Load.
    size_t preloading() const { return queued_.size() + pending_.size(); }

    void OnFrameEnd() override;

private:
    struct Job;
    ModelPtr Take(const std::string& name);

    std::map<std::string, ModelPtr> loaded_;
    std::vector<std::string> queued_;  // named, not yet started
    std::map<std::string, std::pair<Job*, size_t>> pending_;
    std::vector<std::unique_ptr<Job>> jobs_;  // last: their threads stop first
};

}  // namespace engine
