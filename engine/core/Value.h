#pragma once
// The one argument that a message, a timed call, a button binding or a script line carries to an
// operation called by name. Numbers convert to the handler's parameter type; float to int rounds
// half away from zero.
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace engine {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

// Converts a value to a handler's parameter type; nullopt when it cannot (a text to a number).
template <class A>
std::optional<A> ConvertValue(const Value& v) {
    using T = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<T, std::string>) {
        if (auto s = std::get_if<std::string>(&v)) return *s;
        if (std::holds_alternative<std::monostate>(v)) return std::string();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (auto b = std::get_if<bool>(&v)) return *b;
        if (auto i = std::get_if<int>(&v)) return *i != 0;
        if (auto f = std::get_if<float>(&v)) return *f != 0.0f;
        if (std::holds_alternative<std::monostate>(v)) return false;
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        if (auto i = std::get_if<int>(&v)) return static_cast<T>(*i);
        if (auto f = std::get_if<float>(&v)) {
            if (!std::isfinite(*f)) return std::nullopt;
            double r = std::round(static_cast<double>(*f));  // half away from zero
            if (r > 2147483647.0 || r < -2147483648.0) return std::nullopt;
            return static_cast<T>(r);
        }
        if (auto b = std::get_if<bool>(&v)) return static_cast<T>(*b ? 1 : 0);
        if (std::holds_alternative<std::monostate>(v)) return T{};
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (auto f = std::get_if<float>(&v)) return static_cast<T>(*f);
        if (auto i = std::get_if<int>(&v)) return static_cast<T>(*i);
        if (auto b = std::get_if<bool>(&v)) return static_cast<T>(*b ? 1 : 0);
        if (std::holds_alternative<std::monostate>(v)) return T{};
        return std::nullopt;
    } else {
        static_assert(sizeof(T) == 0, "unsupported operation parameter type");
    }
}

std::string ValueToString(const Value& v);

// Parses a script or binding argument: "true"/"false", an integer, a number, else text.
Value ParseValue(const std::string& text);

}  // namespace engine
