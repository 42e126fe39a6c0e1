#pragma once
// The fixed build list of scenes and their builders. A builder creates a scene's objects and
// their editor values in code; heavy work (data files, meshes, navigation) goes in its prepare
// steps, which a background load spreads over frames (one step a frame) while the old scene
// keeps running. A scene whose builder is not registered loads as an empty scene.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

struct AsyncOperation {
    float progress = 0.0f;  // 0..0.9 while preparing, 1 once the scene is active
    bool isDone = false;
};

class SceneBuilder {
public:
    virtual ~SceneBuilder() = default;
    virtual int PrepareSteps() const { return 0; }
    virtual void Prepare(Engine&, int /*step*/) {}
    // How far the prepare steps have come, 0..1, for a builder whose steps wait on work it runs on
    // other threads (the loading bar then follows that work); below 0, the steps done are counted.
    // The load still takes PrepareSteps() frames, so when a scene activates does not depend on
    // thread timing.
    virtual float PreparedFraction() const { return -1.0f; }
    virtual void Build(Engine& engine) = 0;
};

class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<SceneBuilder>()>;

    explicit SceneManager(Engine& engine);

    static const std::vector<std::string>& BuildList();
    static int BuildIndexOf(const std::string& name);  // -1 when not in the list

    void Register(const std::string& name, Factory factory);
    // A builder without prepare steps.
    void Register(const std::string& name, std::function<void(Engine&)> build);

    // Takes effect at the start of the next frame. Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneIndex() const { return BuildIndexOf(activeName_); }
    bool loading() const { return pending_.has_value(); }

private:
    friend class Engine;
    struct Pending {
        std::string name;
        std::unique_ptr<SceneBuilder> builder;
        std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
        int stepsDone = 0;
        bool ready = false;  // prepared; activates at the next frame's load phase
    };
    std::unique_ptr<SceneBuilder> MakeBuilder(const std::string& name) const;
    bool Accept(const std::string& name);
    void AdvanceBackground();          // phase 9
    std::optional<Pending> TakeReady();  // phase 2

    Engine& engine_;
    std::vector<std::pair<std::string, Factory>> factories_;
    std::optional<Pending> pending_;
    std::string activeName_;
};

}  // namespace engine
