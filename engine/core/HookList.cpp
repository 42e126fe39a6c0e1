/*
 * Keeps the behaviours of one hook sorted by order_, and stores in each its slot, so taking one
 * out of items_ needs no search. Remove leaves a null in the slot, which keeps the other indexes
 * valid during a phase; Merge later closes such holes and sorts in what Add queued.
 */
#include "engine/core/HookList.h"

#include <algorithm>

#include "engine/core/Behaviour.h"

namespace engine {

void HookList::Add(Behaviour* b) {
    auto& s = b->hooks_[hook_];
    // A behaviour already listed or queued is left as it is, so adding it twice does no harm.
    if (!s.has || s.slot >= 0 || s.pending) return;
    s.pending = true;
    pending_.push_back(b);
}

void HookList::Remove(Behaviour* b) {
    auto& s = b->hooks_[hook_];
    if (s.slot >= 0) {
        items_[static_cast<size_t>(s.slot)] = nullptr;
        ++holes_;
        s.slot = -1;
    }
    if (s.pending) {
        pending_.erase(std::remove(pending_.begin(), pending_.end(), b), pending_.end());
        s.pending = false;
    }
}

void HookList::Reindex(size_t from) {
    for (size_t i = from; i < items_.size(); ++i) items_[i]->hooks_[hook_].slot = static_cast<int32_t>(i);
}

void HookList::Compact() {
    if (holes_ == 0) return;
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    holes_ = 0;
    Reindex(0);
}

void HookList::Merge() {
    if (pending_.empty()) return;
    // Holes must go first: the comparisons below read order_ through the entries.
    Compact();
    auto byOrder = [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; };
    std::sort(pending_.begin(), pending_.end(), byOrder);
    for (Behaviour* b : pending_) {
        b->hooks_[hook_].pending = false;
        if (items_.empty() || items_.back()->order_ < b->order_) {
            b->hooks_[hook_].slot = static_cast<int32_t>(items_.size());
            items_.push_back(b);
        } else {
            // Re-enabled behaviour: back to its place in creation order.
            auto at = std::lower_bound(items_.begin(), items_.end(), b, byOrder);
            size_t index = static_cast<size_t>(at - items_.begin());
            items_.insert(at, b);
            // Putting order 7 into 2, 5, 9 gives it slot 2 and moves 9 to slot 3, so slots from 2
            // on are rewritten.
            Reindex(index);
        }
    }
    pending_.clear();
}

}  // namespace engine
