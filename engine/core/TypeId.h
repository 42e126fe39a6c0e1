#pragma once
// A small number per C++ type, handed out the first time the type is asked for. Component
// lookups compare these instead of walking RTTI, which is far too slow for a per-frame call.
#include <cstdint>

namespace engine {

using TypeId = std::uint32_t;

namespace detail {
TypeId NextTypeId();
}

template <class T>
TypeId TypeIdOf() {
    static const TypeId id = detail::NextTypeId();
    return id;
}

}  // namespace engine
