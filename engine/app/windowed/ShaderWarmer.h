#pragma once
// Compiles shader forms (ShaderForm) off the frame. A software renderer compiles a form the first
// time a draw uses it, a few hundred milliseconds with a cold shader cache (a first run), which
// would stop the game in the frame that shows a new scene, a new robot or the first explosion.
// Here worker threads, each with a GL context of its own on a hidden window, draw every form once
// as soon as it is first asked for; the driver keeps what they compiled in its on-disk cache,
// so the game's own context then loads it in a few milliseconds instead of compiling it.
//
// The renderers ask before each draw (MayDraw): a form not compiled yet is held back (not drawn
// this frame) while the workers work on it. Loading even a compiled form costs the game's context
// some milliseconds at its first draw, so one new form is let through a frame. A frame that
// must be whole (a screenshot) turns holding back off.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/app/windowed/ShaderForm.h"

namespace engine {
class Log;
}

namespace engine::gfx {

class GlHelperContext;
class Window;

class ShaderWarmer {
public:
    // New forms let through a frame: each costs the game's context some milliseconds (up to 50 on a
    // busy machine), and two in one frame could make it a long one.
    static constexpr int kFirstDrawsPerFrame = 1;

    // Null, with the reason logged, where no helper context can be made.
    static std::unique_ptr<ShaderWarmer> Start(Window& window, int threads, Log& log);
    ~ShaderWarmer();
    ShaderWarmer(const ShaderWarmer&) = delete;
    ShaderWarmer& operator=(const ShaderWarmer&) = delete;

    // Once a frame, before it is drawn: takes in what the workers finished and reports their errors.
    void BeginFrame();
    // Whether a draw of this form goes ahead now; when not, it has been asked for and the draw is
    // held back (counted in heldBack(), unless `fallback`: the caller then draws another way).
    bool MayDraw(const ShaderForm& form, bool fallback = false);
    // Asks for a form ahead of need, without drawing it.
    void Prepare(const ShaderForm& form);
    // Off: every form is let through at once, compiled where it is drawn if it must be.
    void set_holdingBack(bool on) { holdingBack_ = on; }
    bool holdingBack() const { return holdingBack_; }
    // Counts a draw the caller left out of this frame for reasons of its own (a frame drawn whole
    // then draws it).
    void CountHeld() { ++held_; }
    // Draws held back since BeginFrame.
    int heldBack() const { return held_; }
    // Forms asked for and not compiled yet.
    size_t compiling() const { return compiling_; }
    // Waits until the workers have compiled everything asked for (tests, screenshots).
    void Finish();

private:
    enum class Stage { Compiling, Compiled, Ready };
    struct Job {
        std::string key;
        ShaderForm form;
    };
    struct Done {
        std::string key;
        std::string error;  // empty when it compiled
        std::chrono::steady_clock::time_point at;
    };
    // The driver writes what a worker compiled to its cache on a thread of its own, a little after
    // the draw: a form is let through only once that is likely done, or the game's context would
    // miss it in the cache and compile it all again.
    static constexpr std::chrono::milliseconds kCacheWrite{40};
    ShaderWarmer(Log& log, bool gles);
    Stage* Ask(const ShaderForm& form, bool needed);
    void Work(GlHelperContext* context);
    void TakeDone(bool all);  // all: settled or not

    Log& log_;
    bool gles_;
    std::unordered_map<std::string, Stage> forms_;  // the game's thread only
    std::vector<Done> settling_;                    // compiled, in the cache shortly
    size_t compiling_ = 0;
    int firstDraws_ = 0;
    int held_ = 0;
    bool holdingBack_ = true;

    std::mutex mutex_;  // guards what follows
    std::condition_variable wake_, finished_;
    std::deque<Job> queue_;
    std::vector<Done> done_;
    int busy_ = 0;
    bool stop_ = false;

    std::vector<std::unique_ptr<GlHelperContext>> contexts_;
    std::vector<std::thread> threads_;  // last: they stop before the rest goes
};

}  // namespace engine::gfx
