// The frame loop: see the phase list in Engine.h.
#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

template <class Fn>
void Engine::RunHook(HookList& list, Fn fn, const char* where) {
    list.Merge();
    // The count is fixed before the walk, so behaviours listed by a hook wait for the next run of
    // this list. For FixedUpdate that may be the next step of the same frame.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        try {
            fn(b);
        } catch (...) {
            ReportException(where, b);
        }
    }
}

// Keeps its place when a call inserts services. If rank 300 creates rank 200, it moves from index
// 1 to 2 and the walk goes on after it, so 200 misses this phase; a new 400 would still get its
// turn.
template <class Fn>
void Engine::ForEachService(Fn fn) {
    for (size_t i = 0; i < services_.size(); ++i) {
        Service* s = services_[i].service.get();
        const uint64_t added = servicesAdded_;
        fn(*s);
        if (added == servicesAdded_) continue;
        // A service was created during the call: carry on after this one's new place.
        for (size_t j = 0; j < services_.size(); ++j)
            if (services_[j].service.get() == s) i = j;
    }
}

void Engine::RunStarts() {
    // The size is read each time, so behaviours activated by a Start are started in this same
    // pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i].get();
        // One switched off before its Start is dropped here and queued again by ActivateBehaviour
        // when it comes back. If it was switched off and on, it is queued twice, and started_
        // stops the second entry.
        if (!b || b->started_ || !b->runnable_) continue;
        b->started_ = true;
        try {
            b->Start();
        } catch (...) {
            ReportException("Start", b);
        }
        // Listed only after Start, so no update hook runs ahead of it, and the first ones can
        // follow in this very frame.
        if (b->runnable_ && !b->destroyed()) ListHooks(b);
    }
    startQueue_.clear();
}

void Engine::RunFixedSteps() {
    if (time_.timeScale_ <= 0) return;
    time_.accumulator_ += time_.deltaTime_;
    // Frames of 1/60 s at scale 1 give no step at first (0.0167), then one (0.0333, leaving
    // 0.0133). The epsilon lets a sum that rounding left just short of a step count as full; the
    // clamp after the loop removes the tiny negative rest this can leave.
    while (time_.accumulator_ + Time::kEpsilon >= Time::kFixedDeltaTime) {
        time_.accumulator_ -= Time::kFixedDeltaTime;
        time_.fixedTime_ += Time::kFixedDeltaTime;
        time_.inFixedStep_ = true;
        RunHook(
            fixedUpdates_,
            [this](Behaviour* b) {
                b->FixedUpdate();
                if (!b->hook(Hook::FixedUpdate).has) fixedUpdates_.Remove(b);
            },
            "FixedUpdate");
        ForEachService([](Service& s) { s.OnFixedStep(Time::kFixedDeltaTime); });
        time_.inFixedStep_ = false;
    }
    if (time_.accumulator_ < 0) time_.accumulator_ = 0;
}

void Engine::LoadPendingScene() {
    auto pending = scenes_.TakeReady();
    if (!pending) return;
    // The old scene goes: every root that is not persistent, with its subtree.
    std::vector<GameObject*> roots;
    // No null check is needed, as each batch of frees ends with CompactObjects.
    for (auto& o : objects_)
        if (!o->persistent_ && !o->transform()->parent()) roots.push_back(o.get());
    // All roots are marked before the first is freed, so no teardown hook can look up an object
    // from another dying root.
    for (GameObject* r : roots) MarkDestroyed(r);
    for (GameObject* r : roots) FreeObject(r);
    CompactObjects();
    ForEachService([](Service& s) { s.OnSceneUnloaded(); });
    scenes_.activeName_ = pending->name;
    // Taken after the unload, so objects that teardown hooks created are not counted as part of
    // the new scene.
    const size_t firstNew = objects_.size();
    {
        // The inner block ends the scope before bindings are checked, so Awake and OnEnable have
        // run and objects they created are checked as well.
        BuildScope scope(*this);
        try {
            if (pending->builder) {
                if (!pending->ready)
                    for (int s = 0; s < pending->builder->PrepareSteps(); ++s) pending->builder->Prepare(*this, s);
                pending->builder->Build(*this);
            }
        } catch (const std::exception& e) {
            log_.Error("Scene " + pending->name + " failed to build: " + e.what());
        }
    }
    for (size_t i = firstNew; i < objects_.size(); ++i)
        if (!objects_[i]->destroyed_)
            for (auto& c : objects_[i]->components_)
                if (!c->destroyed_) c->CheckBindings();
    ForEachService([](Service& s) { s.OnSceneLoaded(); });
    if (pending->op) {
        pending->op->progress = 1.0f;
        pending->op->isDone = true;
    }
}

void Engine::Step(double realDt) {
    if (realDt < 0) realDt = 0;
    ++time_.frameCount_;
    time_.unscaledDeltaTime_ = realDt;
    time_.realtime_ += realDt;
    // A long stall is cut before scaling, so at time scale 2 the delta can reach twice the
    // maximum. realtime_ keeps the full length.
    time_.deltaTime_ = std::min(realDt, Time::kMaximumDeltaTime) * time_.timeScale_;
    time_.time_ += time_.deltaTime_;

    // 1. input, then work posted from other threads
    ForEachService([](Service& s) { s.OnFrameBegin(); });
    for (auto& fn : mainThread_.Take()) {
        try {
            fn();
        } catch (...) {
            ReportException("main-thread work", nullptr);
        }
    }
    // 2. scene load
    LoadPendingScene();
    // 3. Start
    RunStarts();
    // 4. fixed steps
    RunFixedSteps();
    // 5. Update
    RunHook(
        updates_,
        [this](Behaviour* b) {
            b->Update();
            // Tested after the call: a behaviour whose flag is off leaves the list and costs
            // nothing in later frames.
            if (!b->hook(Hook::Update).has) updates_.Remove(b);
        },
        "Update");
    // 6. timed calls, routines
    scheduler_.RunTimedPhase();
    // 7. animation
    ForEachService([this](Service& s) { s.OnAnimate(time_.deltaTime_); });
    // 8. LateUpdate
    RunHook(
        lateUpdates_,
        [this](Behaviour* b) {
            b->LateUpdate();
            if (!b->hook(Hook::LateUpdate).has) lateUpdates_.Remove(b);
        },
        "LateUpdate");
    // 9. background loads, rendering
    scenes_.AdvanceBackground();
    ForEachService([](Service& s) { s.OnRender(); });
    // 10. deferred destructions
    ProcessDestructions(false);
    // Compacted here, when no walk over these lists is under way and the frees above have taken
    // their behaviours out.
    fixedUpdates_.Compact();
    updates_.Compact();
    lateUpdates_.Compact();
    ForEachService([](Service& s) { s.OnFrameEnd(); });
}

// Needs dt above 0, or real time never reaches the target. Asking for 0.05 s at 1/60 runs 3
// frames, the epsilon preventing a fourth through rounding.
void Engine::Advance(double seconds, double dt) {
    double target = time_.realtime_ + seconds;
    while (time_.realtime_ + Time::kEpsilon < target && !application_.quitRequested()) Step(dt);
}

// Runs the full count even after a quit request, unlike Advance.
void Engine::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

}  // namespace engine
