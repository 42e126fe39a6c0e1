#include "game/autopilot/Hand.h"

namespace game {

void Hand::Seed(std::uint64_t seed) {
    seed_ = seed;
    // Not a multiple of the step Next() takes, so that seeds n and n+1 are not one draw apart.
    state_ = (seed + 1) * 0xD1B54A32D192ED03ull;
    leanUntil_ = -1;
    lean_ = 0;
    startDelay_ = steady() ? 0.0 : 2.0 * Next();
}

// splitmix64: the same numbers on every machine and compiler, unlike the standard distributions.
double Hand::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

float Hand::Lean(double now) {
    if (steady()) return 0.0f;
    if (now >= leanUntil_) {
        lean_ = static_cast<float>(24.0 * Next() - 12.0);
        leanUntil_ = now + 0.6 + 0.8 * Next();
    }
    return lean_;
}

double Hand::Pause(double base) { return steady() ? base : base * (0.75 + 0.75 * Next()); }

}  // namespace game
