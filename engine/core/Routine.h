#pragma once
// Frame-stepped routines as C++20 coroutines. A behaviour starts one with StartRoutine(Fn());
// it runs at once up to its first co_await and is then resumed by the engine in the routine
// phase of a later frame, when what it waits for holds:
//   co_await NextFrame{};                 the next frame
//   co_await WaitForSeconds{s};           s seconds of scaled time (stops while time scale is 0)
//   co_await WaitForSecondsRealtime{s};   s seconds of real time
//   co_await WaitUntil{[&]{ return ...; }};
//   co_await WaitForLoad{op};             a background scene load is done
//   co_await OtherRoutine();              a nested routine has finished
// A routine never resumes in the frame it suspended in.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Behaviour;
struct AsyncOperation;

struct RoutineState {
    bool done = false;
};

// Observes a started routine: done() once it finished or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool done() const {
        auto s = state_.lock();
        return !s || s->done;
    }
    std::shared_ptr<RoutineState> state() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

struct RoutineWait {
    enum class Kind { Frame, Scaled, Real, Until, Load, Child };
    Kind kind = Kind::Frame;
    double until = 0;
    long frame = 0;  // frame in which the routine suspended
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> load;
    std::shared_ptr<RoutineState> child;
};

class Routine {
public:
    struct promise_type {
        Behaviour* owner = nullptr;
        RoutineWait wait;
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine starts it on the same behaviour and waits until it has finished.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// These two keep what they wait on behind a plain pointer and hand it to the routine when it
// suspends: GCC 12 may destroy a co_await temporary twice when a suspended routine is torn down,
// which only a trivially destructible awaiter survives. Use them only in a co_await. A predicate
// should capture `this` or references: the same compiler may leak a lambda temporary's captured
// copies in that teardown.
class WaitUntil {
public:
    template <class F>
    WaitUntil(F&& predicate) : predicate_(new std::function<bool()>(std::forward<F>(predicate))) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

private:
    std::function<bool()>* predicate_;
};

class WaitForLoad {
public:
    WaitForLoad(const std::shared_ptr<AsyncOperation>& load) : load_(new std::shared_ptr<AsyncOperation>(load)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

private:
    std::shared_ptr<AsyncOperation>* load_;
};

}  // namespace engine
