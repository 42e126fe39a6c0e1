// Targets that take damage and are destroyed once; beams that wear a slider down.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/actors/CollisionController.h"
#include "game/actors/DamageController.h"
#include "game/session/GameManager.h"
#include "game/session/Session.h"

namespace {

// Wears targets and a slider down in a running engine and reads the results from their components
// and the session. The session, with the objective count, lives outside the engine, so it is reset
// before an engine is bound and again after the engine is gone. Target() builds a destructible
// object and leaves its bar image in `bar`; the tests then send damage and advance time past the
// effect and removal delays. Fresh() replaces the engine, which leaves earlier object pointers,
// `bar` included, dangling.
struct Damage : ::testing::Test {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    engine::Image* bar = nullptr;
    Damage() {
        e->log().set_echo(false);
        game::session::ResetSession();
        game::session::BindEngine(*e);
        game::GameManager::Instance().Objectives = 3;
    }
    // Destroys the old engine before resetting the session, the same order as the destructor.
    // Objectives is not set again here, so a test that reads it after this call must set it
    // itself.
    void Fresh() {
        e.reset();
        game::session::ResetSession();
        e = std::make_unique<engine::Engine>();
        e->log().set_echo(false);
        game::session::BindEngine(*e);
    }
    ~Damage() override {
        e.reset();
        game::session::ResetSession();
    }
    game::CollisionController* Target(bool robot, int hp = 100) {
        engine::GameObject* g = e->CreateGameObject(robot ? "Robot" : "Car");
        g->AddComponent<engine::CapsuleCollider>();
        g->AddComponent<engine::Animation>();
        engine::GameObject* b = e->CreateGameObject("HealthBar", g);
        engine::RectTransform::Ensure(*b);
        bar = b->AddComponent<engine::Image>();
        auto* c = g->AddComponent<game::CollisionController>();
        c->HP = hp;
        c->IsRobot = robot;
        c->HealthBar = bar;
        c->TimeToEffect = 0.5f;
        c->TimeToDestroy = 2.0f;
        return c;
    }
};

TEST_F(Damage, FiveGunHitsDestroyOnceAndASixthChangesNothing) {
    for (bool robot : {true, false}) {
        game::session::ResetSession();
        game::GameManager::Instance().Objectives = 3;
        game::CollisionController* c = Target(robot);
        int effects = 0;
        // The lambda holds `effects` by reference. That is sound because the target is removed
        // before the loop pass ends: the three advances add up to 2.05 s, past TimeToDestroy.
        c->Effect = [&](engine::Engine& en) {
            ++effects;
            return en.CreateGameObject("Boom");
        };
        engine::GameObject* g = c->gameObject();
        // A frame has to run first: after it TotalHealth holds the starting 100, and the bar shows
        // HP against that. Four hits of 20 leave 20 / 100 = 0.2.
        e->StepFrames(1);
        EXPECT_FLOAT_EQ(c->TotalHealth, 100.0f);
        for (int i = 0; i < 4; ++i) e->SendMessage(g, "ApplyDamage", engine::Value(20));
        EXPECT_NEAR(bar->fillAmount(), 0.2f, 1e-6f);
        EXPECT_EQ(game::GameManager::Instance().Objectives, 3);
        e->SendMessage(g, "ApplyDamage", engine::Value(20));
        EXPECT_EQ(c->HP, 0);
        EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
        EXPECT_EQ(game::GameManager::Instance().Objectives, 2);
        EXPECT_FALSE(c->enabled());
        EXPECT_FALSE(bar->gameObject()->activeSelf());
        // Only a robot falls and loses its collider.
        EXPECT_EQ(g->GetComponent<engine::CapsuleCollider>()->enabled(), !robot);
        e->SendMessage(g, "ApplyDamage", engine::Value(20));  // a sixth before removal
        EXPECT_EQ(c->HP, 0);
        EXPECT_EQ(game::GameManager::Instance().Objectives, 2);
        // The effect is due at 0.5 s: 0.45 falls short of it, and the further 0.1 passes it.
        e->Advance(0.45);
        EXPECT_EQ(effects, 0);
        e->Advance(0.1);
        EXPECT_EQ(effects, 1);
        ASSERT_NE(e->Find("Boom"), nullptr);
        EXPECT_EQ(e->Find("Boom")->transform()->position(), g->transform()->position());
        // Once the object is removed `g` dangles, so its removal is observed through a Ref.
        engine::Ref<engine::GameObject> ref(g);
        e->Advance(1.5);
        EXPECT_FALSE(ref);  // gone two seconds after it was destroyed
        EXPECT_EQ(effects, 1);
    }
}

TEST_F(Damage, AnExplosionAfterEightyLeavesMinusTenAndABarBelowZero) {
    game::CollisionController* c = Target(true);
    e->StepFrames(1);
    for (int i = 0; i < 4; ++i) c->ApplyDamage(20);
    // 100 - 80 - 30 = -10, and -10 / 100 gives a fill of -0.1: health and fill keep the overshoot,
    // while the image reads 0.
    c->ApplyDamage(30);
    EXPECT_EQ(c->HP, -10);
    EXPECT_NEAR(c->fill(), -0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);  // shown empty
    EXPECT_EQ(game::GameManager::Instance().Objectives, 2);
}

TEST_F(Damage, ABeamContactLowersTheSliderByTen) {
    struct Case {
        std::string tag;
        bool slider;
        float expected;
    };
    // The slider drops from 25 to 15 only when the shot is tagged "Beam" and the slider object
    // "Slider"; either tag missing leaves it at 25.
    for (const Case& c : {Case{"Beam", true, 15.0f}, Case{"Untagged", true, 25.0f}, Case{"Beam", false, 25.0f}}) {
        Fresh();
        engine::GameObject* s = e->CreateGameObject("Health");
        engine::RectTransform::Ensure(*s);
        auto* slider = s->AddComponent<engine::Slider>();
        slider->set_maxValue(100.0f);
        slider->set_value(25.0f);
        if (c.slider) s->tag = "Slider";
        engine::GameObject* ground = e->CreateGameObject("Ground");
        // Centre -0.5 plus half the height of 1 puts the ground's top at y = 0, below the shot.
        ground->transform()->set_position({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->set_size({20, 1, 20});
        ground->AddComponent<game::DamageController>();
        engine::GameObject* beam = e->CreateGameObject("Shot");
        beam->tag = c.tag;
        beam->transform()->set_position({0, 1, 0});
        beam->AddComponent<engine::BoxCollider>();
        beam->AddComponent<engine::Rigidbody>();
        e->Advance(1.0);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.tag << c.slider;
    }
}

}  // namespace
