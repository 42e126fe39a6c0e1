/*
 * Checks that an engine runs its services by rank rather than by when they were first asked for.
 * The tests build a quiet engine, request services through service<T>() in a chosen sequence, and
 * compare the outcome with a fixed list. That outcome is either serviceOrder() turned into names,
 * or the lines that traced services append while Step runs. Ranks that collide show up as an error
 * in the engine's log.
 */
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// A service of an unlisted type becomes "other", so an extra service in the engine makes the
// comparison fail instead of going unnoticed.
std::vector<std::string> OrderOf(const Engine& e) {
    std::vector<std::string> out;
    for (const Service* s : e.serviceOrder()) {
        if (dynamic_cast<const Input*>(s)) out.push_back("Input");
        else if (dynamic_cast<const Screen*>(s)) out.push_back("Screen");
        else if (dynamic_cast<const Audio*>(s)) out.push_back("Audio");
        else if (dynamic_cast<const UISystem*>(s)) out.push_back("UISystem");
        else if (dynamic_cast<const Physics*>(s)) out.push_back("Physics");
        else if (dynamic_cast<const Navigation*>(s)) out.push_back("Navigation");
        else if (dynamic_cast<const AnimationSystem*>(s)) out.push_back("AnimationSystem");
        else if (dynamic_cast<const RenderWorld*>(s)) out.push_back("RenderWorld");
        else out.push_back("other");
    }
    return out;
}

// The fold over the comma operator runs left to right, so the services are requested exactly in
// the order of the template arguments.
template <class... S>
void Create(Engine& e) {
    (e.service<S>(), ...);
}

}  // namespace

// Whatever a scene happens to touch first, the services run in their written rank.
TEST(ServiceOrder, RankDecidesTheOrderNotFirstUse) {
    const std::vector<std::string> expected = {"Input",   "Screen",     "Audio",           "UISystem",
                                               "Physics", "Navigation", "AnimationSystem", "RenderWorld"};
    auto forward = enginetest::QuietEngine();
    Create<Input, Screen, Audio, UISystem, Physics, Navigation, AnimationSystem, RenderWorld>(*forward);
    auto backward = enginetest::QuietEngine();
    Create<RenderWorld, AnimationSystem, Navigation, Physics, UISystem, Audio, Screen, Input>(*backward);
    auto mixed = enginetest::QuietEngine();
    Create<AnimationSystem, UISystem, RenderWorld, Navigation, Input, Physics, Screen, Audio>(*mixed);
    EXPECT_EQ(OrderOf(*forward), expected);
    EXPECT_EQ(OrderOf(*backward), expected);
    EXPECT_EQ(OrderOf(*mixed), expected);
    // The complaint about a shared rank contains this word, so its absence shows that no two of
    // these services collide.
    EXPECT_FALSE(forward->log().Contains(LogLevel::Error, "rank"));
}

namespace {

struct PhaseTrace {
    std::vector<std::string> lines;
};

// A service that notes its phases and may create another service on its first frame.
template <int Rank>
class Traced : public Service {
public:
    static constexpr int kRank = Rank;
    explicit Traced(Engine& e) : Service(e) {}
    PhaseTrace* trace = nullptr;
    std::function<void()> onFirstFrame;
    void OnFrameBegin() override {
        if (trace) trace->lines.push_back("begin " + std::to_string(Rank));
        // The member is emptied before the callback runs, so the callback happens once even if it
        // leads back here.
        if (onFirstFrame) std::exchange(onFirstFrame, nullptr)();
    }
    void OnAnimate(double) override {
        if (trace) trace->lines.push_back("animate " + std::to_string(Rank));
    }
};

}  // namespace

// A service created during a phase runs that phase at once when it ranks after the creator,
// from the next frame when it ranks before; nobody runs twice.
TEST(ServiceOrder, ServiceCreatedDuringAPhaseTakesItsPlace) {
    auto e = enginetest::QuietEngine();
    PhaseTrace t;
    auto& mid = e->service<Traced<5020>>();
    mid.trace = &t;
    mid.onFirstFrame = [&] {
        // The trace is attached after service() returns, so "begin 5030" is seen only if the phase
        // reaches the new service later, not inside its creation.
        e->service<Traced<5030>>().trace = &t;
        e->service<Traced<5010>>().trace = &t;
    };
    e->Step(1.0 / 60);
    e->Step(1.0 / 60);
    // The first Step gives five lines: 5030 still begins after its creator, but the turn of 5010
    // has passed, so it starts with "animate 5010". The second Step gives all six.
    const std::vector<std::string> expected = {
        "begin 5020",   "begin 5030",   "animate 5010", "animate 5020", "animate 5030",
        "begin 5010",   "begin 5020",   "begin 5030",   "animate 5010", "animate 5020",
        "animate 5030",
    };
    EXPECT_EQ(t.lines, expected);
}

TEST(ServiceOrder, SharedRankIsReported) {
    auto e = enginetest::QuietEngine();
    e->service<Traced<5100>>();
    // Twin inherits the rank 5100 but is a type of its own, so requesting it adds a second service
    // with that rank.
    struct Twin : Traced<5100> {
        using Traced<5100>::Traced;
    };
    e->service<Twin>();
    EXPECT_TRUE(e->log().Contains(LogLevel::Error, "Two services share the rank 5100"));
}
