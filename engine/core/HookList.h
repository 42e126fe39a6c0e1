#pragma once
// The behaviours that take one per-frame hook (FixedUpdate, Update or LateUpdate): started,
// enabled, on an active object, and whose class has the hook. Kept dense and in creation order
// so a phase is a plain loop of calls. Entries removed during a phase leave a hole that is
// closed between phases; entries added wait in `pending_` until the next phase begins.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class HookList {
public:
    explicit HookList(Hook hook) : hook_(hook) {}
    void Add(Behaviour* b);
    void Remove(Behaviour* b);
    // Folds pending entries in; call only between phases.
    void Merge();
    void Compact();
    size_t size() const { return items_.size(); }
    Behaviour* operator[](size_t i) const { return items_[i]; }

private:
    void Reindex(size_t from);
    Hook hook_;
    std::vector<Behaviour*> items_;
    std::vector<Behaviour*> pending_;
    size_t holes_ = 0;
};

}  // namespace engine
