#pragma once
// Operations callable by name (widget bindings, timed calls, messages, scripted `invoke`): one
// table per class, built once, listed in the class body next to the class's name:
//
//     class Kiv_MainMenu : public engine::Behaviour {
//         ENGINE_TYPE(Kiv_MainMenu)
//         ENGINE_OPERATIONS(Kiv_MainMenu, PlayBtn, Exit, ShowRateUs)
//     ...
//
// Each name is a member `void Name()` or `void Name(A)`, A one of bool, int, float, std::string
// or an enumeration (sent as its number). A class without a list of its own has its base's.
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class Behaviour;

class OperationTable {
public:
    // False when the argument cannot be converted to the operation's parameter.
    using Call = std::function<bool(Behaviour&, const Value&)>;
    struct Entry {
        std::string_view name;
        Call call;
    };

    OperationTable() = default;
    explicit OperationTable(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    const Entry* Find(std::string_view name) const {
        for (const Entry& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    const std::vector<Entry>& entries() const { return entries_; }

    template <class Self, class C>
    static Entry Of(std::string_view name, void (C::*fn)()) {
        return {name, [fn](Behaviour& b, const Value&) {
                    (static_cast<Self&>(b).*fn)();
                    return true;
                }};
    }
    template <class Self, class C, class A>
    static Entry Of(std::string_view name, void (C::*fn)(A)) {
        return {name, [fn](Behaviour& b, const Value& v) {
                    using T = std::remove_cvref_t<A>;
                    if constexpr (std::is_enum_v<T>) {
                        auto n = ConvertValue<std::underlying_type_t<T>>(v);
                        if (!n) return false;
                        (static_cast<Self&>(b).*fn)(static_cast<T>(*n));
                    } else {
                        auto a = ConvertValue<T>(v);
                        if (!a) return false;
                        (static_cast<Self&>(b).*fn)(*a);
                    }
                    return true;
                }};
    }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine

// Expands `op` for each name of the list (up to 256 names).
#define ENGINE_OPS_PARENS ()
#define ENGINE_OPS_EXPAND(...) \
    ENGINE_OPS_EXPAND3(ENGINE_OPS_EXPAND3(ENGINE_OPS_EXPAND3(ENGINE_OPS_EXPAND3(__VA_ARGS__))))
#define ENGINE_OPS_EXPAND3(...) \
    ENGINE_OPS_EXPAND2(ENGINE_OPS_EXPAND2(ENGINE_OPS_EXPAND2(ENGINE_OPS_EXPAND2(__VA_ARGS__))))
#define ENGINE_OPS_EXPAND2(...) \
    ENGINE_OPS_EXPAND1(ENGINE_OPS_EXPAND1(ENGINE_OPS_EXPAND1(ENGINE_OPS_EXPAND1(__VA_ARGS__))))
#define ENGINE_OPS_EXPAND1(...) __VA_ARGS__
#define ENGINE_OPS_LIST(Class, ...) __VA_OPT__(ENGINE_OPS_EXPAND(ENGINE_OPS_STEP(Class, __VA_ARGS__)))
#define ENGINE_OPS_STEP(Class, op, ...)                   \
    ::engine::OperationTable::Of<Class>(#op, &Class::op), \
        __VA_OPT__(ENGINE_OPS_AGAIN ENGINE_OPS_PARENS(Class, __VA_ARGS__))
#define ENGINE_OPS_AGAIN() ENGINE_OPS_STEP

#define ENGINE_OPERATIONS(Class, ...)                                                       \
public:                                                                                     \
    const ::engine::OperationTable& operations() const override {                           \
        static const ::engine::OperationTable table({ENGINE_OPS_LIST(Class, __VA_ARGS__)}); \
        return table;                                                                       \
    }                                                                                       \
                                                                                            \
private:
