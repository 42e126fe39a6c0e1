#pragma once
// The autopilot's hand: with seed 0 it is steady (every run of a level the same); with another
// seed it wavers the way a person's does, deterministically for that seed: a late start, a stick
// held a few degrees off the line and a little slower or quicker taps. A level played under many
// seeds takes many courses (foes met in other places, other spots to get stuck in), which is how
// the autopilot is shown to find its way whatever the course.
#include <cstdint>

namespace game {

class Hand {
public:
    explicit Hand(std::uint64_t seed = 0) { Seed(seed); }
    void Seed(std::uint64_t seed);
    bool steady() const { return seed_ == 0; }

    // Seconds to wait before the first move in a level: 0 when steady, else up to 2.
    double startDelay() const { return startDelay_; }
    // Degrees the stick is held off the wanted direction at time `now`: a new lean every second
    // or so, up to 12 degrees either way; 0 when steady.
    float Lean(double now);
    // A pause of about `base` seconds: base when steady, else 0.75 to 1.5 times it.
    double Pause(double base);

private:
    double Next();  // uniform in [0, 1)

    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
    double startDelay_ = 0;
    double leanUntil_ = -1;
    float lean_ = 0;
};

}  // namespace game
