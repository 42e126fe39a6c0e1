#pragma once
// Timed calls by name and routines, both run in the frame's timed-call phase (timed calls first,
// then routines, each in scheduling order).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
class Engine;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();

    void Invoke(Behaviour& owner, const std::string& op, double delay, double period);
    void Cancel(const Behaviour& owner, const std::string* op);
    bool IsInvoking(const Behaviour& owner, const std::string* op) const;

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(const RoutineHandle& h);
    void StopAll(const Behaviour& owner);
    // Routines waiting on a scene load, or others of owner, are resumed by the frame only.
    void RunTimedPhase();
    // Destroyed behaviours lose their timed calls and routines.
    void Forget(const Behaviour& owner);

    size_t timedCallCount() const { return calls_.size(); }
    size_t routineCount() const { return routines_.size(); }

    void SuspendCurrent(Routine::Handle h, RoutineWait wait);

private:
    struct TimedCall {
        std::shared_ptr<ObjectLife> life;
        Behaviour* owner;
        std::string op;
        double due;
        double period;  // < 0: once
        uint64_t armedAt;
        bool cancelled = false;
    };
    struct Entry {
        std::shared_ptr<ObjectLife> life;
        Behaviour* owner;
        Routine::Handle handle;
        std::shared_ptr<RoutineState> state;
        bool finished = false;
    };
    bool Due(const Entry& e) const;
    void Resume(Entry& e);
    void Finish(Entry& e);

    Engine& engine_;
    std::vector<TimedCall> calls_;
    std::vector<std::unique_ptr<Entry>> routines_;
    uint64_t timedPhase_ = 0;
};

}  // namespace engine
