#include "game/actors/WorldHealthBar.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {
constexpr int kUnderTheHud = -10;
constexpr float kAspect = 8.0f;  // width to height
constexpr float kNearest = 0.5f;
constexpr float kSightMargin = 0.5f;  // scenery this close to the bar's point does not hide it

// On the bars' canvas: places them all once a frame.
class HealthBarLayout : public engine::Behaviour {
    ENGINE_TYPE(HealthBarLayout)
public:
    std::vector<engine::Ref<WorldHealthBar>> bars;

protected:
    void LateUpdate() override {
        engine::Camera* cam = MainCamera();
        auto* canvas = GetComponent<engine::Canvas>();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        std::erase_if(bars, [](const engine::Ref<WorldHealthBar>& b) { return !b; });
        // The sight checks go round the bars: start each frame where the last one stopped.
        int sightChecks = WorldHealthBar::kSightChecksPerFrame;
        const size_t n = bars.size();
        if (next_ >= n) next_ = 0;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (next_ + k) % n;
            const int before = sightChecks;
            if (WorldHealthBar* bar = bars[i].get(); bar->isActiveAndEnabled()) bar->Place(cam, scale, sightChecks);
            if (before > 0 && sightChecks == 0) next_ = i + 1;
        }
    }

private:
    // The main camera is looked for again only when the one found is no longer it (a scene of
    // thousands of objects is not walked every frame).
    engine::Camera* MainCamera() {
        engine::Camera* c = camera_.get();
        if (c && c->isActiveAndEnabled() && c->gameObject()->tag == "MainCamera") return c;
        camera_ = engine::Camera::main(engine());
        return camera_.get();
    }
    engine::Ref<engine::Camera> camera_;
    size_t next_ = 0;
};

HealthBarLayout& BarsCanvas(engine::Engine& e) {
    if (auto* layout = e.FindObjectOfType<HealthBarLayout>()) return *layout;
    return *engine::widgets::MakeCanvas(e, "EnemyBars", kUnderTheHud)->AddComponent<HealthBarLayout>();
}
}  // namespace

engine::Image* WorldHealthBar::Attach(engine::Engine& e, engine::GameObject* owner, glm::vec3 offset, glm::vec4 colour) {
    HealthBarLayout& layout = BarsCanvas(e);
    engine::Image* fill = engine::widgets::MakeBar(e, owner->name + "Bar", layout.gameObject(), engine::Anchor::BottomLeft,
                                                   glm::vec2(0.0f), glm::vec2(120.0f, 15.0f), colour);
    engine::Image* back = fill->gameObject()->transform()->parent()->gameObject()->GetComponent<engine::Image>();
    if (back) back->color = {0.05f, 0.05f, 0.06f, 0.75f};
    fill->GetComponent<engine::RectTransform>()->Stretch(2.0f, 2.0f, 2.0f, 2.0f);
    auto* bar = owner->AddComponent<WorldHealthBar>();
    bar->frame = back ? back->gameObject() : fill->gameObject();
    bar->fill = fill;
    bar->offset = offset;
    bar->frame->SetActive(false);  // until its owner is seen
    layout.bars.emplace_back(bar);
    return fill;
}

bool WorldHealthBar::shown() const {
    engine::GameObject* f = frame.get();
    return f && f->activeSelf();
}

void WorldHealthBar::Show(bool on) {
    if (engine::GameObject* f = frame.get())
        if (f->activeSelf() != on) f->SetActive(on);
}

bool WorldHealthBar::SceneryBetween(const glm::vec3& eye, const glm::vec3& at) {
    auto* physics = engine().findService<engine::Physics>();
    if (!physics) return false;
    const glm::vec3 ray = at - eye;
    const float length = glm::length(ray);
    if (!(length > kSightMargin)) return false;
    constexpr unsigned kScenery =
        engine::layers::DefaultRaycastLayers & ~(1u << engine::layers::Player) & ~(1u << engine::layers::Enemy);
    engine::RaycastHit hit;
    return physics->RaycastScenery(eye, ray, hit, length - kSightMargin, kScenery);
}

void WorldHealthBar::Place(engine::Camera* cam, float scale, int& sightChecks) {
    engine::Image* bar = fill.get();
    if (!bar || !bar->gameObject()->activeSelf() || !cam) return Show(false);
    const glm::vec3 at = transform()->position() + offset;
    const glm::vec3 screen = cam->WorldToScreenPoint(at);
    if (!(screen.z > kNearest && screen.z < farthest)) {
        sightDue_ = -1.0;  // what hides it may have changed by the time it is back on screen
        return Show(false);
    }
    // A bar never asked is asked at once, so it is not seen through a hill for a moment.
    const double now = engine().time().time();
    if (sightDue_ < 0.0 || (now >= sightDue_ && sightChecks > 0)) {
        if (sightDue_ >= 0.0) --sightChecks;
        sightDue_ = now + kSightSeconds;
        hiddenByScenery_ = SceneryBetween(cam->transform()->position(), at);
    }
    if (hiddenByScenery_) return Show(false);
    engine::GameObject* f = frame.get();
    const float w = width * std::clamp(10.0f / screen.z, 0.4f, 1.5f);
    f->GetComponent<engine::RectTransform>()->Place(engine::Anchor::BottomLeft, glm::vec2(screen) / scale,
                                                    glm::vec2(w, w / kAspect));
    Show(true);
}

void WorldHealthBar::OnDisable() { Show(false); }

void WorldHealthBar::OnDestroy() {
    if (engine::GameObject* f = frame.get()) engine().Destroy(f);
}

}  // namespace game
