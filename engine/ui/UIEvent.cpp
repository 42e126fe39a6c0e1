#include "engine/ui/UIEvent.h"

#include "engine/core/Engine.h"

namespace engine::ui_detail {

void ReportListenerFailure(Component& owner) { owner.engine().ReportException("UI event handler", &owner); }

void ReportMissingTarget(Component& owner, const std::string& operation) {
    owner.engine().log().Warning("UI event of " + owner.name() + ": the behaviour bound to " + operation + " is gone");
}

}  // namespace engine::ui_detail
