/*
 * Checks the two ways a behaviour can put work off: timed calls of a named operation and routines
 * that wait for a time, a frame, a condition, a load or another routine. Clocked provides both,
 * and its methods note the frame or time at which they run. The tests start the work, advance the
 * engine and compare, also after freezing scaled time and after disabling, deactivating or
 * destroying the owner, since timed calls and routines react differently to these.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

class Clocked : public Behaviour {
    ENGINE_TYPE(Clocked)
    ENGINE_OPERATIONS(Clocked, Tick, Mark)
public:
    std::vector<std::string> trace;
    int ticks = 0;
    void Tick() { ++ticks; }
    void Mark() { trace.push_back("timed@" + std::to_string(engine().time().frameCount())); }
    void Update() override { trace.push_back("update@" + std::to_string(engine().time().frameCount())); }

    Routine WaitScaled(double s, double* resumedAt) {
        co_await WaitForSeconds{s};
        *resumedAt = engine().time().time();
    }
    Routine WaitReal(double s, double* resumedAt) {
        co_await WaitForSecondsRealtime{s};
        *resumedAt = engine().time().realtimeSinceStartup();
    }
    Routine Frames(int* count) {
        for (;;) {
            // Counts before it waits, so starting the routine already gives 1 and each later frame
            // adds one.
            ++*count;
            co_await NextFrame{};
        }
    }
    Routine Child(std::vector<std::string>* log) {
        log->push_back("child start");
        co_await WaitForSeconds{0.5};
        log->push_back("child end");
    }
    Routine Parent(std::vector<std::string>* log) {
        log->push_back("parent start");
        co_await Child(log);
        log->push_back("parent end");
    }
};

struct Scheduling : ::testing::Test {
    std::unique_ptr<Engine> e = enginetest::QuietEngine();
    // Has to stay below the engine: members are initialized in the order of declaration, and this
    // one uses e.
    Clocked* c = e->CreateGameObject("c")->AddComponent<Clocked>();
};

TEST_F(Scheduling, ScaledWaitResumesOnTheFrameItIsDueAndStopsAtTimeScaleZero) {
    double scaled = -1, real = -1;
    e->Step(kFrame);
    c->StartRoutine(c->WaitScaled(1.0, &scaled));
    c->StartRoutine(c->WaitReal(1.0, &real));
    double startReal = e->time().realtimeSinceStartup();
    e->time().set_timeScale(0);
    e->Advance(2.0);
    EXPECT_EQ(scaled, -1);  // scaled time stood still
    EXPECT_NEAR(real, startReal + 1.0, kFrame);
    // The wait must not end early; the tiny allowance only covers floating-point rounding.
    EXPECT_GE(real + 1e-9, startReal + 1.0);
    e->time().set_timeScale(1);
    e->Advance(1.0);
    // One frame had passed when the wait began, so it was due at 1/60 + 1 s. The two frozen
    // seconds added nothing, and the last second reaches that point exactly.
    EXPECT_NEAR(scaled, kFrame + 1.0, 1e-6);
}

TEST_F(Scheduling, TimedCallsStopAtTimeScaleZeroAndResume) {
    c->InvokeRepeating("Tick", 1.0f, 1.0f);
    // Calls are due at 1, 2 and 3 s; the extra millisecond keeps rounding from leaving the third
    // one just out of reach.
    e->Advance(3.0 + 1e-3);
    EXPECT_EQ(c->ticks, 3);
    e->time().set_timeScale(0);
    e->Advance(5.0);
    EXPECT_EQ(c->ticks, 3);
    e->time().set_timeScale(1);
    // Scaled time goes on from about 3 s to 5 s, which brings the calls due at 4 and 5 s. The five
    // frozen seconds are not made up.
    e->Advance(2.0);
    EXPECT_EQ(c->ticks, 5);
}

TEST_F(Scheduling, RepeatingCallWithZeroDelayRunsInTheNextTimedPhase) {
    struct Starter : Behaviour {
        Clocked* target;
        bool done = false;
        void Update() override {
            if (!done) target->InvokeRepeating("Mark", 0.0f, 10.0f), done = true;
        }
    };
    e->CreateGameObject("s")->AddComponent<Starter>()->target = c;
    e->Step(kFrame);  // frame 1: Start, then Update schedules, then timed phase runs it
    ASSERT_EQ(c->trace.size(), 2u);
    EXPECT_EQ(c->trace[0], "update@1");
    EXPECT_EQ(c->trace[1], "timed@1");
    // An invoke made from a timed call waits for the next frame's phase.
    c->trace.clear();
    // Ends the repeating call, so that a later "timed" entry can only come from the chain.
    c->CancelInvoke();
    struct Chain : Behaviour {
        ENGINE_OPERATIONS(Chain, First)
    public:
        Clocked* target;
        void First() { target->Invoke("Mark", 0.0f); }
    };
    auto* chain = e->CreateGameObject("chain")->AddComponent<Chain>();
    chain->target = c;
    chain->Invoke("First", 0.0f);
    // First runs in this frame's timed phase and asks for Mark with no delay, but the trace shows
    // only the update; Mark follows in frame 3.
    e->Step(kFrame);
    EXPECT_EQ(c->trace, (std::vector<std::string>{"update@2"}));
    e->Step(kFrame);
    EXPECT_EQ(c->trace.back(), "timed@3");
}

TEST_F(Scheduling, TimedCallsSurviveDisableAndDeactivateButEndOnDestroyOrCancel) {
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    c->set_enabled(false);
    // Calls at 0.1, 0.2 and 0.3 s make three; the next 0.2 s reaches 0.55 s and adds those at 0.4
    // and 0.5 s.
    e->Advance(0.35);
    EXPECT_EQ(c->ticks, 3);
    c->gameObject()->SetActive(false);
    e->Advance(0.2);
    EXPECT_EQ(c->ticks, 5);
    EXPECT_TRUE(c->IsInvoking("Tick"));
    c->CancelInvoke("Tick");
    EXPECT_FALSE(c->IsInvoking());
    e->Advance(0.2);
    EXPECT_EQ(c->ticks, 5);

    auto* d = e->CreateGameObject("d")->AddComponent<Clocked>();
    d->InvokeRepeating("Tick", 0.1f, 0.1f);
    e->Destroy(d->gameObject());
    e->Advance(0.5);
    // The call of c was cancelled above and that of d ended with its object, so none may be left.
    EXPECT_EQ(e->scheduler().timedCallCount(), 0u);
}

TEST_F(Scheduling, RoutinesStopWhenTheObjectGoesInactiveButNotWhenDisabled) {
    int frames = 0;
    c->StartRoutine(c->Frames(&frames));
    EXPECT_EQ(frames, 1);  // ran to its first wait at once
    e->StepFrames(3);
    EXPECT_EQ(frames, 4);
    c->set_enabled(false);
    e->StepFrames(2);
    EXPECT_EQ(frames, 6);
    c->gameObject()->SetActive(false);
    e->StepFrames(2);
    c->gameObject()->SetActive(true);
    e->StepFrames(2);
    // One count at the start, three frames and then two while disabled give 6. Going inactive
    // ended the routine for good, so reactivation adds nothing.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(e->scheduler().routineCount(), 0u);
}

TEST_F(Scheduling, RoutineOnInactiveObjectIsRefused) {
    int frames = 0;
    c->gameObject()->SetActive(false);
    // The handle is already done, and the count below shows that the body did not even run to its
    // first wait.
    EXPECT_TRUE(c->StartRoutine(c->Frames(&frames)).done());
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(e->log().Contains(LogLevel::Error, "inactive"));
}

TEST_F(Scheduling, NestedRoutineIsAwaited) {
    std::vector<std::string> log;
    auto h = c->StartRoutine(c->Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    // The child waits 0.5 s: after 0.45 s nothing has moved, and at 0.65 s the child has ended and
    // its parent has gone on.
    e->Advance(0.45);
    EXPECT_EQ(log.size(), 2u);
    e->Advance(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
    EXPECT_TRUE(h.done());
}

TEST_F(Scheduling, StoppedRoutineNeverResumes) {
    double at = -1;
    auto h = c->StartRoutine(c->WaitScaled(0.1, &at));
    c->StopRoutine(h);
    e->Advance(1.0);
    EXPECT_EQ(at, -1);
    EXPECT_TRUE(h.done());
}

TEST_F(Scheduling, InvokeOfAnUnknownOperationIsLogged) {
    c->Invoke("Nope", 0.1f);
    EXPECT_TRUE(e->log().Contains(LogLevel::Error, "Nope"));
    EXPECT_FALSE(c->IsInvoking());
}

}  // namespace

namespace {

// A routine torn down while it waits on a predicate or a load must free what it waits on once.
TEST(RoutineTeardown, WaitsHoldingStateAreFreedOnceWhenTheOwnerGoes) {
    auto e = enginetest::QuietEngine();
    std::weak_ptr<AsyncOperation> watch;
    struct Waiter : Behaviour {
        std::weak_ptr<AsyncOperation>* watch;
        int polls = 0;
        Routine OnPredicate() {
            // The test steps only three frames, so the condition stays false and the routine is
            // still waiting when its owner goes.
            co_await WaitUntil{[this] { return ++polls > 100; }};
        }
        Routine OnLoad() {
            auto op = std::make_shared<AsyncOperation>();
            *watch = op;
            // Moving the pointer leaves the waiting routine as the sole owner of the operation,
            // and nothing here completes it. The weak pointer therefore expires only if tearing
            // the routine down frees what it waits on.
            co_await WaitForLoad{std::move(op)};
        }
    };
    auto* w = e->CreateGameObject("w")->AddComponent<Waiter>();
    w->watch = &watch;
    w->StartRoutine(w->OnPredicate());
    w->StartRoutine(w->OnLoad());
    e->Step(1.0 / 60);
    e->Destroy(w->gameObject());
    e->StepFrames(2);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(e->scheduler().routineCount(), 0u);
}

}  // namespace
