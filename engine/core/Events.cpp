/*
 * Finds the handlers stored under an event's type; Dispatch prunes that list, then calls from a
 * copy, so a subscription made by a handler first counts at the next send.
 */
#include "engine/core/Events.h"

#include "engine/core/Engine.h"

namespace engine {

void Events::Unsubscribe(const Behaviour& owner) {
    for (auto& [type, list] : handlers_)
        std::erase_if(list, [&](const Handler& h) { return !h.owner || h.owner.get() == &owner; });
}

void Events::PruneDestroyed(std::vector<Handler>& list) {
    std::erase_if(list, [](const Handler& h) { return !h.owner || h.owner.get()->destroyed(); });
}

int Events::Dispatch(std::type_index type, const void* e) {
    auto it = handlers_.find(type);
    if (it == handlers_.end()) return 0;
    PruneDestroyed(it->second);
    const std::vector<Handler> handlers = it->second;  // a handler may subscribe or unsubscribe
    int n = 0;
    for (const Handler& h : handlers) {
        Behaviour* owner = h.owner.get();
        // An earlier handler in this send may have destroyed this owner; one merely unsubscribed
        // meanwhile is still called.
        if (!owner || owner->destroyed()) continue;
        try {
            h.fn(e);
        } catch (...) {
            owner->engine().ReportException("event handler", owner);
        }
        // A handler that threw is counted too.
        ++n;
    }
    return n;
}

}  // namespace engine
