#include "engine/core/TypeId.h"

#include <atomic>

namespace engine::detail {

TypeId NextTypeId() {
    // Ids are type facts shared by every engine in the process, never engine state.
    static std::atomic<TypeId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine::detail
