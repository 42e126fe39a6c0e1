/*
 * Logs what can go wrong with a widget's handlers, outside the template so its header needs no
 * Engine.h. Invoke() reports failures and missing targets, CheckBindings() unknown operations.
 */
#include "engine/ui/UIEvent.h"

#include "engine/core/Engine.h"

namespace engine::ui_detail {

// Called from Invoke()'s catch block, while the exception is still being handled.
void ReportListenerFailure(Component& owner) { owner.engine().ReportException("UI event handler", &owner); }

void ReportMissingTarget(Component& owner, const std::string& operation) {
    owner.engine().log().Warning("UI event of " + owner.name() + ": the behaviour bound to " + operation + " is gone");
}

void ReportUnknownOperation(const Component& owner, const char* event, const Behaviour& target,
                            const std::string& operation) {
    owner.engine().log().Error(std::string(owner.TypeName()) + "." + event + " of " + owner.name() + " names " +
                               operation + ", which is not an operation of " + target.TypeName() + " on " +
                               target.name());
}

}  // namespace engine::ui_detail
