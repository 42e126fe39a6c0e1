/*
 * Holds timed calls and started routines in two lists and works through both in RunTimedPhase.
 * Cancelling and stopping only set flags, so operations and routines may do either while the lists
 * are being walked; flagged entries are removed after each loop. Every entry carries its owner's
 * life record, which is checked before the owner is called or its routine resumed in the phase.
 * Once Start accepts a routine, the scheduler owns its coroutine frame.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Scheduler::~Scheduler() {
    for (auto& e : routines_)
        if (e->handle) e->handle.destroy();
}

void Scheduler::Invoke(Behaviour& owner, const std::string& op, double delay, double period) {
    if (!owner.HasOperation(op)) {
        engine_.log().Error(std::string("Trying to Invoke method: ") + owner.TypeName() + "." + op +
                            " couldn't be called.");
        return;
    }
    // A call armed during phase 5 is stamped 5 and can't run before phase 6, even with no delay. A
    // negative delay counts as 0; a period of 0 repeats every phase.
    calls_.push_back({owner.life(), &owner, op, engine_.time().time() + std::max(0.0, delay), period, timedPhase_});
}

void Scheduler::Cancel(const Behaviour& owner, const std::string* op) {
    for (auto& c : calls_)
        if (c.owner == &owner && (!op || c.op == *op)) c.cancelled = true;
}

bool Scheduler::IsInvoking(const Behaviour& owner, const std::string* op) const {
    // A one-time call is flagged before it runs, so an operation asking about itself gets false
    // unless another such call is pending.
    for (auto& c : calls_)
        if (!c.cancelled && c.owner == &owner && c.life->object && (!op || c.op == *op)) return true;
    return false;
}

RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!owner.gameObject()->activeInHierarchy() || owner.destroyed()) {
        engine_.log().Error(std::string("Routine couldn't be started because the game object '") +
                            owner.gameObject()->name + "' is inactive!");
        // release() gave up ownership, so a refused routine has to be destroyed here.
        h.destroy();
        return {};
    }
    h.promise().owner = &owner;
    auto e = std::make_unique<Entry>(Entry{owner.life(), &owner, h, h.promise().state});
    RoutineHandle handle(e->state);
    // Entries are allocated singly, so this reference survives routines_ growing when the routine
    // starts others during Resume.
    Entry& ref = *e;
    routines_.push_back(std::move(e));
    Resume(ref);  // runs to its first wait now
    return handle;
}

void Scheduler::Resume(Entry& e) {
    e.handle.resume();
    if (e.handle.done()) Finish(e);
}

// Only marks the entry: a routine may stop itself while running, and destroying a coroutine that
// isn't suspended is undefined. The frame goes in RunTimedPhase's sweep.
void Scheduler::Finish(Entry& e) {
    if (e.finished) return;
    e.finished = true;
    e.state->done = true;
}

void Scheduler::Stop(const RoutineHandle& h) {
    auto s = h.state();
    if (!s) return;
    for (auto& e : routines_)
        if (e->state == s) Finish(*e);
}

void Scheduler::StopAll(const Behaviour& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner) Finish(*e);
}

void Scheduler::Forget(const Behaviour& owner) {
    StopAll(owner);
    Cancel(owner, nullptr);
}

bool Scheduler::Due(const Entry& e) const {
    const RoutineWait& w = e.handle.promise().wait;
    const Time& t = engine_.time();
    // A routine that suspended in frame 10 is first considered in frame 11, whatever it waits for.
    if (t.frameCount() <= w.frame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::Frame: return true;
        case RoutineWait::Kind::Scaled: return t.time() + Time::kEpsilon >= w.until;
        case RoutineWait::Kind::Real: return t.realtimeSinceStartup() + Time::kEpsilon >= w.until;
        case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
        case RoutineWait::Kind::Load: return !w.load || w.load->isDone;
        case RoutineWait::Kind::Child: return !w.child || w.child->done;
    }
    return true;
}

void Scheduler::RunTimedPhase() {
    ++timedPhase_;
    const double now = engine_.time().time();
    // Timed calls: those armed before this phase began, in scheduling order.
    const size_t callCount = calls_.size();
    for (size_t i = 0; i < callCount; ++i) {
        // Index, not reference: an operation may schedule more calls.
        if (calls_[i].cancelled || !calls_[i].life->object || calls_[i].armedAt >= timedPhase_) continue;
        if (calls_[i].due > now + Time::kEpsilon) continue;
        Behaviour* owner = calls_[i].owner;
        // Copied because the operation may schedule calls and reallocate calls_.
        std::string op = calls_[i].op;
        // Flagging or re-arming comes before the call, so a Cancel made inside the operation still
        // holds. With period 1 and due 5, running at 5.02 gives 6; running at 8.3 gives 9.3.
        if (calls_[i].period < 0) {
            calls_[i].cancelled = true;
        } else {
            calls_[i].due += calls_[i].period;
            // A long hitch runs a repeating call once, not once per missed period.
            if (calls_[i].due <= now) calls_[i].due = now + calls_[i].period;
        }
        owner->CallOperation(op);
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [](const TimedCall& c) { return c.cancelled || !c.life->object; }),
                 calls_.end());

    // Routines.
    const size_t routineCount = routines_.size();
    // Routines started during this loop have already run to their first wait and are left for the
    // next phase. A child always sits after its parent in the list, so a parent sees it finished
    // one phase later.
    for (size_t i = 0; i < routineCount; ++i) {
        Entry& e = *routines_[i];
        if (e.finished || !e.life->object) {
            Finish(e);
            continue;
        }
        bool due = false;
        // Guards the wait test, where a predicate may throw; exceptions from a routine's body go
        // to its promise instead.
        try {
            due = Due(e);
        } catch (...) {
            engine_.ReportException("routine wait", e.owner);
            Finish(e);
            continue;
        }
        if (due) Resume(e);
    }
    // A partition rather than remove_if, which would leave the tail entries unspecified when their
    // handles still need destroying. Being stable, it keeps the survivors in starting order.
    auto dead = std::stable_partition(routines_.begin(), routines_.end(),
                                      [](const std::unique_ptr<Entry>& e) { return !e->finished; });
    for (auto it = dead; it != routines_.end(); ++it) (*it)->handle.destroy();
    routines_.erase(dead, routines_.end());
}

void Scheduler::SuspendCurrent(Routine::Handle h, RoutineWait wait) { h.promise().wait = std::move(wait); }

}  // namespace engine
