#pragma once
// Events declared once, with their values, that one part of the game sends and others subscribe
// to, so the sender need not know who listens (the coin balance reaching every screen that shows
// it). An event is a plain struct; a subscription belongs to a behaviour and ends with it.
// Handlers run at once, in the order they subscribed; one that throws is logged and the rest run.
//
//     struct CoinBalanceChanged { int coins; };           // declared beside its sender
//     engine.events().Subscribe<CoinBalanceChanged>(*this, [this](const CoinBalanceChanged& e) {...});
//     engine.events().Send(CoinBalanceChanged{coins});
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

class Events {
public:
    template <class E>
    void Subscribe(Behaviour& owner, std::function<void(const E&)> fn) {
        auto& list = handlers_[std::type_index(typeid(E))];
        // Handlers of destroyed owners go here too, not only when the event is sent: a scene that
        // subscribes on every load would otherwise pile them up until the event first comes.
        PruneDestroyed(list);
        list.push_back(
            {Ref<Behaviour>(&owner), [fn = std::move(fn)](const void* e) { fn(*static_cast<const E*>(e)); }});
    }
    // Ends every subscription of `owner` (they also end when it is destroyed).
    void Unsubscribe(const Behaviour& owner);
    // Returns how many handlers received it.
    template <class E>
    int Send(const E& e) {
        return Dispatch(std::type_index(typeid(E)), &e);
    }

private:
    struct Handler {
        Ref<Behaviour> owner;
        std::function<void(const void*)> fn;
    };
    int Dispatch(std::type_index type, const void* e);
    static void PruneDestroyed(std::vector<Handler>& list);
    std::unordered_map<std::type_index, std::vector<Handler>> handlers_;
};

}  // namespace engine
