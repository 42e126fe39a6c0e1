/*
 * Writes a Value as text and reads one back, trying empty, bool, int and float before settling for
 * text.
 */
#include "engine/core/Value.h"

#include <charconv>
#include <cstdlib>

namespace engine {

std::string ValueToString(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buf[32];
            // Gives the shortest digits that read back as the same float, such as 0.1.
            auto r = std::to_chars(buf, buf + sizeof buf, f);
            return std::string(buf, r.ptr);
        }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, v);
}

Value ParseValue(const std::string& text) {
    if (text.empty()) return std::monostate{};
    if (text == "true") return true;
    if (text == "false") return false;
    int i = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
    // The whole text must be used up: "1.5" stops at the point and goes on to the float attempt.
    if (ec == std::errc() && p == text.data() + text.size()) return i;
    char* end = nullptr;
    float f = std::strtof(text.c_str(), &end);
    if (end == text.c_str() + text.size()) return f;
    return text;
}

}  // namespace engine
