// The autopilot's stuck watch on made-up journeys, frame by frame on a 60 Hz clock: when it calls
// a journey stuck, how it escalates, and what does not count (a turn on the spot, a pause).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/autopilot/StuckWatch.h"

namespace {

using Verdict = game::StuckWatch::Verdict;

struct Seen {
    double at;
    Verdict verdict;
    int level;
};

// Runs a journey of `seconds`; `where(t)` gives the position and the way left at time t, and
// `paused(t)` the times it is not travelling (no calls then).
std::vector<Seen> Journey(double seconds, const std::function<std::pair<glm::vec3, float>(double)>& where,
                          const std::function<bool(double)>& paused = [](double) { return false; }) {
    game::StuckWatch watch;
    std::vector<Seen> seen;
    const auto [start, left] = where(0.0);
    watch.Reset(0.0, start, left);
    for (int frame = 1; frame <= static_cast<int>(seconds * 60.0); ++frame) {
        const double t = frame / 60.0;
        if (paused(t)) continue;
        const auto [pos, remaining] = where(t);
        const Verdict v = watch.Check(t, pos, remaining);
        if (v != Verdict::Fine) seen.push_back({t, v, watch.level()});
    }
    return seen;
}

TEST(StuckWatch, CallsAJourneyStuckOnlyWhenItIsAndEscalatesUntilItMovesOn) {
    struct Case {
        const char* what;
        double seconds;
        std::function<std::pair<glm::vec3, float>(double)> where;
        std::vector<Seen> expected;
    };
    const float speed = 4.0f;  // metres a second
    const std::vector<Case> cases = {
        {"walking straight to the goal", 30,
         [&](double t) { return std::pair{glm::vec3(0, 0, speed * t), 200.0f - speed * static_cast<float>(t)}; },
         {}},
        // Two looks without moving (5 s), then every look after: each one level up.
        {"pressed against a wall from the start", 12.6,
         [](double) { return std::pair{glm::vec3(0, 0, 0), 100.0f}; },
         {{5.0, Verdict::NotMoving, 1}, {7.5, Verdict::NotMoving, 2}, {10.0, Verdict::NotMoving, 3},
          {12.5, Verdict::NotMoving, 4}}},
        // Climbing on the spot (up and down) is no move on the ground plane.
        {"jumping on the spot", 5.1,
         [](double t) { return std::pair{glm::vec3(0, static_cast<float>(t) * 0.3f, 0), 100.0f}; },
         {{5.0, Verdict::NotMoving, 1}}},
        // One still look (a turn on the spot) and it walks on: nothing.
        {"a turn on the spot", 20,
         [&](double t) {
             const float moving = t < 2.5 ? 0.0f : speed * static_cast<float>(t - 2.5);
             return std::pair{glm::vec3(moving, 0, 0), 100.0f - moving};
         },
         {}},
        // Going round in a circle of 5 m: always moving, never nearer. Every 15 s, one level up.
        {"circling", 31,
         [](double t) {
             return std::pair{glm::vec3(5.0f * std::cos(static_cast<float>(t)), 0, 5.0f * std::sin(static_cast<float>(t))),
                              80.0f + std::sin(static_cast<float>(t))};
         },
         {{15.0, Verdict::NoProgress, 1}, {30.0, Verdict::NoProgress, 2}}},
        // Stuck twice, then free: the next time stuck starts again at level 1, after two looks.
        {"stuck, then walking on, then stuck again", 40,
         [&](double t) {
             float z = 0;
             if (t > 8 && t <= 20) z = speed * static_cast<float>(t - 8);
             if (t > 20) z = speed * 12.0f;
             return std::pair{glm::vec3(0, 0, z), 100.0f - z};
         },
         {{5.0, Verdict::NotMoving, 1}, {7.5, Verdict::NotMoving, 2}, {25.0, Verdict::NotMoving, 1},
          {27.5, Verdict::NotMoving, 2}, {30.0, Verdict::NotMoving, 3}, {32.5, Verdict::NotMoving, 4},
          {35.0, Verdict::NotMoving, 5}, {37.5, Verdict::NotMoving, 6}, {40.0, Verdict::NotMoving, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Seen> seen = Journey(c.seconds, c.where);
        ASSERT_EQ(seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i].at, c.expected[i].at, 1e-6) << i;
            EXPECT_EQ(seen[i].verdict, c.expected[i].verdict) << i;
            EXPECT_EQ(seen[i].level, c.expected[i].level) << i;
        }
    }
}

TEST(StuckWatch, APauseOnTheWayIsNotCountedAsStandingStill) {
    // Stands still (fighting, no calls) from 1 s to 21 s, then stands still for real: the first
    // verdict comes two looks (5 s) of journey time after it is back, not at once.
    const std::vector<Seen> seen = Journey(
        27, [](double) { return std::pair{glm::vec3(0.0f), 50.0f}; }, [](double t) { return t > 1.0 && t <= 21.0; });
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.front().at, 25.0 + 1.0 / 60.0, 0.02);
    EXPECT_EQ(seen.front().verdict, Verdict::NotMoving);
}

TEST(StuckWatch, ADetourRestartsTheProgressClockButKeepsTheLevel) {
    game::StuckWatch watch;
    watch.Reset(0.0, glm::vec3(0.0f), 50.0f);
    std::vector<Seen> seen;
    for (int frame = 1; frame <= 30 * 60; ++frame) {
        const double t = frame / 60.0;
        // Still for 7 s (stuck at 5 s), then walking, at first no nearer; at 12 s a detour makes
        // the way 20 m longer, and walking it takes it further off the goal for a while.
        const float walked = t < 7.0 ? 0.0f : 3.0f * static_cast<float>(t - 7.0);
        if (frame == 12 * 60) watch.Rebase(t, glm::vec3(walked, 0, 0), 70.0f);
        const float left = t < 12.0 ? 50.0f : 70.0f + 0.01f * static_cast<float>(t - 12.0);
        const Verdict v = watch.Check(t, glm::vec3(walked, 0, 0), left);
        if (v != Verdict::Fine) seen.push_back({t, v, watch.level()});
    }
    // Without the rebase, "no nearer" would come at 20 s (15 s after the stuck verdict).
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].at, 5.0, 1e-9);
    EXPECT_EQ(seen[0].verdict, Verdict::NotMoving);
    EXPECT_NEAR(seen[1].at, 27.0, 1e-9);
    EXPECT_EQ(seen[1].verdict, Verdict::NoProgress);
    EXPECT_EQ(seen[1].level, 2) << "the level carried over the detour";
}

}  // namespace
