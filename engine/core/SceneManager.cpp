#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
class FunctionBuilder : public SceneBuilder {
public:
    explicit FunctionBuilder(std::function<void(Engine&)> fn) : fn_(std::move(fn)) {}
    void Build(Engine& e) override { fn_(e); }

private:
    std::function<void(Engine&)> fn_;
};
}  // namespace

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

const std::vector<std::string>& SceneManager::BuildList() {
    static const std::vector<std::string> list{"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection",
                                               "GamePlay"};
    return list;
}

int SceneManager::BuildIndexOf(const std::string& name) {
    auto& l = BuildList();
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void SceneManager::Register(const std::string& name, Factory factory) {
    for (auto& [n, f] : factories_)
        if (n == name) {
            f = std::move(factory);
            return;
        }
    factories_.emplace_back(name, std::move(factory));
}

void SceneManager::Register(const std::string& name, std::function<void(Engine&)> build) {
    Register(name, [build] { return std::make_unique<FunctionBuilder>(build); });
}

std::unique_ptr<SceneBuilder> SceneManager::MakeBuilder(const std::string& name) const {
    for (auto& [n, f] : factories_)
        if (n == name) return f();
    return nullptr;  // not written yet: an empty scene
}

bool SceneManager::Accept(const std::string& name) {
    if (BuildIndexOf(name) < 0) {
        engine_.log().Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return false;
    }
    if (pending_ && pending_->op && !pending_->ready)
        engine_.log().Warning("Scene load of '" + pending_->name + "' replaced by '" + name + "'");
    return true;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!Accept(name)) return;
    pending_ = Pending{name, MakeBuilder(name), nullptr, 0, false};
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(BuildList().size())) {
        engine_.log().Error("Scene with build index " + std::to_string(buildIndex) +
                            " couldn't be loaded because it is not in the build list");
        return;
    }
    LoadScene(BuildList()[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Accept(name)) {
        op->isDone = true;  // nothing will come of it; waiters must not hang
        return op;
    }
    pending_ = Pending{name, MakeBuilder(name), op, 0, false};
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(BuildList().size())) {
        engine_.log().Error("Scene with build index " + std::to_string(buildIndex) +
                            " couldn't be loaded because it is not in the build list");
        auto op = std::make_shared<AsyncOperation>();
        op->isDone = true;
        return op;
    }
    return LoadSceneAsync(BuildList()[static_cast<size_t>(buildIndex)]);
}

void SceneManager::AdvanceBackground() {
    if (!pending_ || !pending_->op || pending_->ready) return;
    Pending& p = *pending_;
    int total = p.builder ? p.builder->PrepareSteps() : 0;
    if (p.stepsDone < total) {
        try {
            p.builder->Prepare(engine_, p.stepsDone);
        } catch (const std::exception& e) {
            engine_.log().Error("Scene " + p.name + " failed to prepare: " + e.what());
        }
        ++p.stepsDone;
    }
    // Even a light scene reports progress for a frame before it activates: the scene is ready one
    // advance after its progress reached 0.9, so the frame's behaviours see 0.9 (a loading bar shows
    // full) before the old scene goes.
    const bool reported = p.stepsDone >= total && p.op->progress >= 0.9f;
    // Exactly 0.9 once every step is done: 0.9f * 3 / 3 rounds below 0.9f, and such a load would
    // never become ready. A builder whose steps wait on its own threads tells how far it is.
    float done = p.stepsDone < total ? static_cast<float>(p.stepsDone) / static_cast<float>(total) : 1.0f;
    if (const float own = p.builder ? p.builder->PreparedFraction() : -1.0f; own >= 0.0f && p.stepsDone < total)
        done = std::min(own, 0.99f);
    p.op->progress = p.stepsDone < total ? 0.9f * done : 0.9f;
    if (reported) p.ready = true;
}

std::optional<SceneManager::Pending> SceneManager::TakeReady() {
    if (!pending_) return std::nullopt;
    if (pending_->op && !pending_->ready) return std::nullopt;
    auto p = std::move(pending_);
    pending_.reset();
    return p;
}

}  // namespace engine
