/*
 * Connects a behaviour to the engine's activation, its class's operation table and the scheduler.
 * Timed calls and routines are handed to the scheduler with this behaviour as owner, and
 * operations are looked up by name in the table that operations() returns.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

namespace engine {

void Behaviour::set_enabled(bool on) {
    // Setting the same value again must not activate or deactivate twice.
    if (enabled_ == on) return;
    enabled_ = on;
    // A destroyed behaviour only has its flag changed; the engine is not asked to run its hooks.
    if (destroyed()) return;
    if (on)
        engine().ActivateBehaviour(this);
    else
        engine().DeactivateBehaviour(this, false);  // routines go on while merely disabled
}

const OperationTable& Behaviour::operations() const {
    // One empty table serves every class that does not override this, so each lookup there finds
    // nothing.
    static const OperationTable none;
    return none;
}

bool Behaviour::CallOperation(std::string_view name, const Value& arg) {
    const OperationTable::Entry* op = operations().Find(name);
    if (!op) {
        engine().log().Error(std::string(TypeName()) + "." + std::string(name) + " is not an operation of " +
                             gameObject()->name);
        return false;
    }
    try {
        if (!op->call(*this, arg)) ReportBadArgument(std::string(name), arg);
    } catch (...) {
        engine().ReportException(std::string(name).c_str(), this);
    }
    return true;
}

void Behaviour::ReportBadArgument(const std::string& op, const Value& v) const {
    engine().log().Error(std::string(TypeName()) + "." + op + " cannot take the argument '" + ValueToString(v) +
                         "'");
}

// The period of -1 marks a call that does not repeat; InvokeRepeating passes it too when its own
// period is 0 or less.
void Behaviour::Invoke(const std::string& op, float delay) { engine().scheduler().Invoke(*this, op, delay, -1); }
void Behaviour::InvokeRepeating(const std::string& op, float delay, float period) {
    if (period <= 0) {
        engine().log().Error("InvokeRepeating of " + op + " needs a period above 0; called once instead");
        engine().scheduler().Invoke(*this, op, delay, -1);
        return;
    }
    engine().scheduler().Invoke(*this, op, delay, period);
}
// A null name stands for all of this behaviour's timed calls; the overloads with a name pass its
// address instead.
void Behaviour::CancelInvoke() { engine().scheduler().Cancel(*this, nullptr); }
void Behaviour::CancelInvoke(const std::string& op) { engine().scheduler().Cancel(*this, &op); }
bool Behaviour::IsInvoking() const { return engine().scheduler().IsInvoking(*this, nullptr); }
bool Behaviour::IsInvoking(const std::string& op) const { return engine().scheduler().IsInvoking(*this, &op); }

RoutineHandle Behaviour::StartRoutine(Routine routine) { return engine().scheduler().Start(*this, std::move(routine)); }
void Behaviour::StopRoutine(const RoutineHandle& h) { engine().scheduler().Stop(h); }
void Behaviour::StopAllRoutines() { engine().scheduler().StopAll(*this); }

}  // namespace engine
