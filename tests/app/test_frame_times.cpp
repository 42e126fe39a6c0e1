// The frame-time report: every scene load on its own with its worst frame, from the frames it was
// on its way (a background load's prepare steps, the frame that asked for it) to a second after
// it took over.
#include <gtest/gtest.h>

#include "engine/app/FrameTimes.h"
#include "engine/core/Engine.h"

namespace enginetest {
namespace {

using engine::app::FrameTimes;

class SlowPrepare : public engine::SceneBuilder {
public:
    int PrepareSteps() const override { return 3; }
    void Build(engine::Engine&) override {}
};

struct Frames {
    engine::Engine engine;
    FrameTimes& times = engine.service<FrameTimes>();
    // One frame taking `ms`, as a runner records it.
    void Run(double ms) {
        engine.Step(1.0 / 60.0);
        times.Record(ms, engine.scenes().activeSceneName());
    }
    void Run(int frames, double ms) {
        for (int i = 0; i < frames; ++i) Run(ms);
    }
    // A frame that asks for a load (a button pressed in its update) and takes `ms`.
    template <class Ask>
    void Asking(double ms, Ask ask) {
        ask();
        times.Record(ms, engine.scenes().activeSceneName());
    }
};

TEST(FrameTimes, EachSceneLoadReportsItsWorstFrameFromAskingToASecondAfter) {
    Frames f;
    f.engine.scenes().Register("LevelSelection", [] { return std::make_unique<SlowPrepare>(); });
    f.engine.scenes().LoadScene("MainMenu");
    f.Run(50);                                    // the first scene takes over
    f.Run(int(FrameTimes::kLoadFramesAfter), 5);  // its second
    f.Run(300);                                   // between loads: no load's
    f.Asking(70, [&] { f.engine.scenes().LoadScene("PlayerSelection"); });
    f.Run(20);  // takes over
    f.Run(int(FrameTimes::kLoadFramesAfter) - 1, 5);
    f.Run(90);  // its last frame
    f.Run(400);
    f.Asking(8, [&] { f.engine.scenes().LoadSceneAsync("LevelSelection"); });
    f.Run(3, 8);  // its three prepare steps (three: 0.9 * 3 / 3 must still reach 0.9)
    f.Run(120);   // ready
    f.Run(10);    // takes over
    f.Run(5);     // the run ends inside its second

    const auto loads = f.times.loads();
    ASSERT_EQ(loads.size(), 3u);
    struct Want {
        const char* scene;
        double worst;
        long frame, frames;
    } want[] = {{"MainMenu", 50, 0, 60}, {"PlayerSelection", 90, 121, 61}, {"LevelSelection", 120, 127, 7}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loads[i].scene, want[i].scene);
        EXPECT_EQ(loads[i].worst, want[i].worst) << want[i].scene;
        EXPECT_EQ(loads[i].worstFrame, want[i].frame) << want[i].scene;
        EXPECT_EQ(loads[i].frames, want[i].frames) << want[i].scene;
    }
    const nlohmann::json report = f.times.Report();
    EXPECT_EQ(report["worst"], 400.0);
    EXPECT_EQ(report["worstLoad"], 120.0);
    EXPECT_EQ(report["worstLoadScene"], "LevelSelection");
    ASSERT_EQ(report["loads"].size(), 3u);
    EXPECT_EQ(report["loads"][1]["scene"], "PlayerSelection");
    EXPECT_EQ(report["loads"][1]["worst"], 90.0);
}

}  // namespace
}  // namespace enginetest
