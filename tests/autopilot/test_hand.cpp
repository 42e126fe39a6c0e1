// The autopilot's hand: steady with seed 0, else wavering within its bounds, the same way every
// time for one seed and another way for another.
#include <gtest/gtest.h>

#include <vector>

#include "game/autopilot/Hand.h"

namespace {

// What a hand does over a minute of play: its start, a lean each frame, a few pauses.
struct Course {
    double start = 0;
    std::vector<float> leans;
    std::vector<double> pauses;
    bool operator==(const Course&) const = default;
};

Course Play(unsigned seed) {
    game::Hand hand(seed);
    Course c;
    c.start = hand.startDelay();
    for (int frame = 0; frame < 60 * 60; ++frame) {
        c.leans.push_back(hand.Lean(frame / 60.0));
        if (frame % 600 == 0) c.pauses.push_back(hand.Pause(0.6));
    }
    return c;
}

TEST(Hand, SteadyAtSeedZeroElseWaversWithinBoundsTheSameWayForOneSeed) {
    const Course steady = Play(0);
    EXPECT_EQ(steady.start, 0.0);
    for (float lean : steady.leans) ASSERT_EQ(lean, 0.0f);
    for (double pause : steady.pauses) ASSERT_EQ(pause, 0.6);

    std::vector<Course> seeded;
    for (unsigned seed : {1u, 2u, 3u, 1000u}) {
        SCOPED_TRACE(seed);
        const Course c = Play(seed);
        EXPECT_EQ(c, Play(seed)) << "the same seed, the same course";
        EXPECT_GE(c.start, 0.0);
        EXPECT_LT(c.start, 2.0);
        int changes = 0;
        for (size_t i = 0; i < c.leans.size(); ++i) {
            ASSERT_GE(c.leans[i], -12.0f);
            ASSERT_LE(c.leans[i], 12.0f);
            if (i > 0 && c.leans[i] != c.leans[i - 1]) ++changes;
        }
        // A new lean every 0.6 to 1.4 s: 43 to 100 in a minute.
        EXPECT_GE(changes, 40);
        EXPECT_LE(changes, 100);
        for (double pause : c.pauses) {
            EXPECT_GE(pause, 0.45);
            EXPECT_LE(pause, 0.9);
        }
        seeded.push_back(c);
    }
    // Other seeds, other courses (neighbouring seeds included).
    for (size_t a = 0; a < seeded.size(); ++a)
        for (size_t b = a + 1; b < seeded.size(); ++b) {
            EXPECT_NE(seeded[a].start, seeded[b].start) << a << " " << b;
            EXPECT_NE(seeded[a].leans, seeded[b].leans) << a << " " << b;
        }
}

}  // namespace
