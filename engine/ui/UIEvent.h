#pragma once
// What a widget calls when it is used (a button's onClick, a toggle's onValueChanged): handlers in
// the order they were added, each either code (a std::function) or an editor-style binding to a
// named operation of a target behaviour, with a fixed argument or, when none is given, the
// event's own value. A handler that throws, or a target that is gone, is logged and the
// remaining handlers still run. Bindings belong to the scene: RemoveAllListeners takes away the
// code listeners only.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {

namespace ui_detail {
void ReportListenerFailure(Component& owner);
void ReportMissingTarget(Component& owner, const std::string& operation);
void ReportUnknownOperation(const Component& owner, const char* event, const Behaviour& target,
                            const std::string& operation);
}  // namespace ui_detail

template <class... Args>
class UIEvent {
    static_assert(sizeof...(Args) <= 1, "a widget event carries at most one value");

public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        entries_.push_back({++lastId_, std::move(fn), {}, {}, std::nullopt});
        return lastId_;
    }
    int AddBinding(Behaviour* target, std::string operation) {
        entries_.push_back({++lastId_, nullptr, Ref<Behaviour>(target), std::move(operation), std::nullopt});
        return lastId_;
    }
    int AddBinding(Behaviour* target, std::string operation, Value argument) {
        entries_.push_back({++lastId_, nullptr, Ref<Behaviour>(target), std::move(operation), std::move(argument)});
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() {
        std::erase_if(entries_, [](const Entry& e) { return static_cast<bool>(e.fn); });
    }
    void RemoveAllBindings() {
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
    }
    int handlerCount() const { return static_cast<int>(entries_.size()); }

    // Logs each binding naming an operation its target does not have; `owner` is the widget and
    // `event` its field name, for the log.
    void CheckBindings(const Component& owner, const char* event) const {
        for (const Entry& e : entries_)
            if (const Behaviour* target = e.target.get(); !e.fn && target && !target->HasOperation(e.operation))
                ui_detail::ReportUnknownOperation(owner, event, *target, e.operation);
    }

    // `owner` is the widget, for the log.
    void Invoke(Component& owner, Args... args) const {
        const auto entries = entries_;  // a handler may add or remove handlers
        for (const Entry& e : entries) {
            if (e.fn) {
                try {
                    e.fn(args...);
                } catch (...) {
                    ui_detail::ReportListenerFailure(owner);
                }
                continue;
            }
            Behaviour* target = e.target.get();
            if (!target || target->destroyed()) {
                ui_detail::ReportMissingTarget(owner, e.operation);
                continue;
            }
            target->CallOperation(e.operation, e.argument ? *e.argument : AsValue(args...));
        }
    }

private:
    struct Entry {
        int id;
        Listener fn;
        Ref<Behaviour> target;
        std::string operation;
        std::optional<Value> argument;
    };
    static Value AsValue() { return {}; }
    template <class A>
    static Value AsValue(A a) {
        return Value(a);
    }

    std::vector<Entry> entries_;
    int lastId_ = 0;
};

}  // namespace engine
