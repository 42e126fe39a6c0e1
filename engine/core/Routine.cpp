/*
 * Each await_suspend here stores a RoutineWait in the suspending routine's promise, and
 * Scheduler::Due later reads it to decide when to resume. Times are stored as absolute targets, so
 * nothing counts down between frames. The clock is reached through the promise's owner, which
 * Scheduler::Start sets before the first resume.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
RoutineWait MakeWait(Routine::Handle h, RoutineWait::Kind kind) {
    RoutineWait w;
    w.kind = kind;
    w.frame = h.promise().owner->engine().time().frameCount();
    return w;
}
Time& TimeOf(Routine::Handle h) { return h.promise().owner->engine().time(); }
}  // namespace

void Routine::promise_type::unhandled_exception() {
    // Returning from here takes the coroutine to its final suspend, so Scheduler::Resume sees it
    // done and a waiting parent can go on.
    if (owner) owner->engine().ReportException("routine", owner);
}

void Routine::await_suspend(Handle parent) {
    Behaviour* owner = parent.promise().owner;
    RoutineWait w = MakeWait(parent, RoutineWait::Kind::Child);
    RoutineHandle child = owner->StartRoutine(std::move(*this));
    // An empty handle leaves w.child null, which Due counts as finished, so the parent isn't left
    // hanging.
    w.child = child.state();
    parent.promise().wait = std::move(w);
}

void NextFrame::await_suspend(Routine::Handle h) const { h.promise().wait = MakeWait(h, RoutineWait::Kind::Frame); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineWait w = MakeWait(h, RoutineWait::Kind::Scaled);
    w.until = TimeOf(h).time() + seconds;
    h.promise().wait = std::move(w);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineWait w = MakeWait(h, RoutineWait::Kind::Real);
    w.until = TimeOf(h).realtimeSinceStartup() + seconds;
    h.promise().wait = std::move(w);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineWait w = MakeWait(h, RoutineWait::Kind::Until);
    if (predicate_) w.predicate = std::move(*predicate_);
    // The class has no destructor, so the heap copy is freed here, once its content has moved on.
    delete predicate_;
    predicate_ = nullptr;
    h.promise().wait = std::move(w);
}

void WaitForLoad::await_suspend(Routine::Handle h) {
    RoutineWait w = MakeWait(h, RoutineWait::Kind::Load);
    if (load_) w.load = std::move(*load_);
    delete load_;
    load_ = nullptr;
    h.promise().wait = std::move(w);
}

}  // namespace engine
