#pragma once
// The one reader of the game's data files (levels, robots, ad settings, links, preferences): a
// JSON object read member by member, each value named by its path ("level 3.spawn.position",
// "sequences[1].failOver"). The first bad value stops the read with BadValue, whose text is the
// path and why ("level 3.minutes must be between 0 and 59"); the caller logs it once, with what
// happens instead, as DataError does. A member the reader does not know is a warning, not an
// error, so a newer file still loads.
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::data {

using Json = nlohmann::json;

struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole document; BadValue "not valid JSON" when it is not.
Json Parse(std::string_view text);

// The one error line: "SOURCE: PATH WHY; CONSEQUENCE".
std::string DataError(const std::string& source, const BadValue& bad, const std::string& consequence);

class Reader {
public:
    // Receives "PATH is not a known member; ignored" for each unknown member.
    using Warn = std::function<void(const std::string&)>;

    static constexpr size_t kNoLimit = static_cast<size_t>(-1);

    // `path` names the value in messages (empty for a document's root). Not an object: BadValue.
    // A list longer than `listLimit`, here or in the objects read from this one, is a bad value:
    // a file that large is broken and would only stall the load.
    Reader(const Json& j, std::string path, Warn warn = {}, size_t listLimit = kNoLimit);

    // Members other than these (and "comment", free text for the file's authors) are warned of.
    void AllowOnly(std::initializer_list<const char*> keys) const;

    bool Has(const char* key) const { return j_.contains(key); }
    // A member that must be there.
    const Json& At(const char* key) const;
    std::string Path(const char* key) const { return path_.empty() ? std::string(key) : path_ + "." + key; }
    Reader Object(const char* key) const { return Reader(At(key), Path(key), warn_, listLimit_); }

    // Absent members read as the fallback; present ones must have the right kind and range.
    bool Bool(const char* key, bool fallback) const;
    int Int(const char* key, int fallback, long long lo, long long hi) const;
    long long Integer(const char* key, long long fallback, long long lo, long long hi) const;
    double Number(const char* key, double fallback, double lo, double hi) const;
    // A position, size or heading: finite and within a million.
    float Float(const char* key, float fallback) const;
    std::string Text(const char* key, const std::string& fallback = {}) const;
    // A text that must be there and not be empty.
    std::string RequiredText(const char* key) const;
    // A text that must be one of the names; `names` pairs each with its value.
    template <class E>
    E Choice(const char* key, E fallback, std::initializer_list<std::pair<const char*, E>> names) const {
        if (!Has(key)) return fallback;
        const Json& v = j_.at(key);
        if (v.is_string())
            for (auto& [name, value] : names)
                if (v.get<std::string>() == name) return value;
        std::string list;
        for (auto& [name, value] : names) list += std::string(list.empty() ? "" : ", ") + "\"" + name + "\"";
        Fail(key, "must be one of " + list);
    }
    // Three numbers (each above zero when `positive`); must be there.
    glm::vec3 Vec3(const char* key, bool positive) const;
    // A list of non-empty texts, at most `most` of them; absent is an empty list.
    std::vector<std::string> TextList(const char* key, size_t most = kNoLimit) const;

    // Each element of a list member with its path; absent is an empty list.
    template <class Fn>
    void Each(const char* key, Fn fn) const {
        if (!Has(key)) return;
        const Json& v = j_.at(key);
        if (!v.is_array()) Fail(key, "must be a list");
        CheckLength(key, v.size(), listLimit_);
        for (size_t i = 0; i < v.size(); ++i) fn(v[i], Path(key) + "[" + std::to_string(i) + "]");
    }
    // Each element of a list member, read as an object.
    template <class Fn>
    void EachObject(const char* key, Fn fn) const {
        Each(key, [&](const Json& j, const std::string& path) { fn(Reader(j, path, warn_, listLimit_)); });
    }

    [[noreturn]] void Fail(const std::string& why) const;
    [[noreturn]] void Fail(const char* key, const std::string& why) const;

    const std::string& path() const { return path_; }
    const Json& json() const { return j_; }
    const Warn& warn() const { return warn_; }
    size_t listLimit() const { return listLimit_; }

private:
    void CheckLength(const char* key, size_t size, size_t most) const;
    const Json& j_;
    std::string path_;
    Warn warn_;
    size_t listLimit_;
};

}  // namespace engine::data
