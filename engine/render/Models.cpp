#include "engine/render/Models.h"

#include <algorithm>

#include "engine/core/BackgroundBatch.h"
#include "engine/core/Engine.h"
#include "engine/render/GltfLoader.h"

namespace engine {

namespace {
std::string FileOf(const std::string& name) { return "models/" + name + ".glb"; }
}  // namespace

// Models read in the background, each with what reading it logged, kept for its Load.
struct Models::Job {
    std::vector<std::string> names;
    std::vector<ModelPtr> models;
    std::vector<std::unique_ptr<Log>> logs;
    size_t left = 0;
    std::unique_ptr<BackgroundBatch> batch;  // last: its threads stop before the results go
};

Models::Models(Engine& engine) : Service(engine) {}

Models::~Models() = default;

ModelPtr Models::Load(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    if (pending_.count(name)) return Take(name);
    std::erase(queued_, name);
    ModelPtr model;
    // A name that climbs out of the folder is refused (and logged) by the path check.
    const std::string file = FileOf(name);
    if (Resources::IsSafeRelativePath(file))
        model = LoadGltfAsset(engine().resources().assets(), file, name, engine().log());
    else
        engine().log().Error("Refused model path '" + file + "'");
    loaded_[name] = model;
    return model;
}

ModelPtr Models::Take(const std::string& name) {
    // Named rather than bound as a pair: the lambda below captures `job`.
    Job* const job = pending_.at(name).first;
    const size_t i = pending_.at(name).second;
    pending_.erase(name);
    job->batch->Need(i);
    for (const LogEntry& e : job->logs[i]->entries()) engine().log().Write(e.level, e.text);
    ModelPtr model = std::move(job->models[i]);
    loaded_[name] = model;
    if (--job->left == 0) std::erase_if(jobs_, [job](const std::unique_ptr<Job>& j) { return j.get() == job; });
    return model;
}

bool Models::Exists(const std::string& name) const {
    if (loaded_.count(name)) return loaded_.at(name) != nullptr;
    const std::string relative = FileOf(name);
    return Resources::IsSafeRelativePath(relative) && engine().resources().assets().Exists(relative);
}

GameObject* Models::Instantiate(const std::string& name, GameObject* parent) {
    ModelPtr model = Load(name);
    return model ? model->Instantiate(engine(), parent) : nullptr;
}

void Models::Preload(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (!loaded_.count(name) && !pending_.count(name) &&
            std::find(queued_.begin(), queued_.end(), name) == queued_.end())
            queued_.push_back(name);
}

void Models::OnFrameEnd() {
    if (queued_.empty()) return;
    auto job = std::make_unique<Job>();
    for (const std::string& name : std::exchange(queued_, {})) {
        // What the path check refuses is left to Load, which says so.
        if (!Resources::IsSafeRelativePath(FileOf(name))) continue;
        pending_[name] = {job.get(), job->names.size()};
        job->names.push_back(name);
        auto log = std::make_unique<Log>();
        log->set_echo(false);
        job->logs.push_back(std::move(log));
    }
    const size_t n = job->names.size();
    if (n == 0) return;
    job->models.resize(n);
    job->left = n;
    Job* j = job.get();
    job->batch = std::make_unique<BackgroundBatch>(
        n,
        [j, assets = engine().resources().assetSource()](size_t i) {
            j->models[i] = LoadGltfAsset(*assets, FileOf(j->names[i]), j->names[i], *j->logs[i]);
        },
        BackgroundBatch::DefaultThreads());
    jobs_.push_back(std::move(job));
}

}  // namespace engine
