#pragma once
// Timing a run of frames two ways. Wall time is what a player waits; the thread's CPU time is the
// work the frames cost, which on a machine shared with other jobs does not grow with the time
// the thread spent waiting for a core. Benches print both and name which one a figure is.
#include <chrono>
#include <ctime>

namespace bench {

inline double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct FrameTiming {
    double wall = 0;  // seconds per frame
    double cpu = 0;
};

// Seconds per frame over `frames` calls of step().
template <class Step>
FrameTiming TimeFrames(int frames, Step step) {
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuSeconds();
    for (int i = 0; i < frames; ++i) step();
    const double c1 = ThreadCpuSeconds();
    const auto w1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(w1 - w0).count() / frames, (c1 - c0) / frames};
}

}  // namespace bench
