/*
 * Reads typed members out of a JSON object and throws BadValue at the first one that breaks its
 * rule. The getters check presence, then kind, then range, and report through Fail, which puts the
 * member's path before the reason. Optional getters return the caller's fallback unchecked when
 * the member is absent; At and the getters built on it throw instead.
 */
#include "engine/core/DataReader.h"

#include <cmath>

namespace engine::data {

namespace {

// Bounds both Float and Vec3, on either side of zero.
constexpr double kMaxCoordinate = 1e6;

// The root has an empty path, so its message reads "the file must be an object".
std::string Named(const std::string& path) { return path.empty() ? std::string("the file") : path; }

}  // namespace

Json Parse(std::string_view text) {
    // The last argument turns off the library's own exceptions; bad text gives a discarded value,
    // which becomes a BadValue below.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) throw BadValue("not valid JSON");
    return j;
}

std::string DataError(const std::string& source, const BadValue& bad, const std::string& consequence) {
    return source + ": " + bad.what() + (consequence.empty() ? "" : "; " + consequence);
}

// Keeps a reference to j, not a copy, so the parsed document must outlive this reader and those
// made from it.
Reader::Reader(const Json& j, std::string path, Warn warn, size_t listLimit)
    : j_(j), path_(std::move(path)), warn_(std::move(warn)), listLimit_(listLimit) {
    if (!j_.is_object()) Fail("must be an object");
}

void Reader::AllowOnly(std::initializer_list<const char*> keys) const {
    for (auto it = j_.begin(); it != j_.end(); ++it) {
        bool known = it.key() == "comment";
        for (const char* k : keys) known = known || it.key() == k;
        // Without a warn callback, unknown members are passed over silently.
        if (!known && warn_) warn_(Path(it.key().c_str()) + " is not a known member; ignored");
    }
}

const Json& Reader::At(const char* key) const {
    if (!Has(key)) Fail(key, "is missing");
    return j_.at(key);
}

bool Reader::Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    const Json& v = j_.at(key);
    if (!v.is_boolean()) Fail(key, "must be true or false");
    return v.get<bool>();
}

long long Reader::Integer(const char* key, long long fallback, long long lo, long long hi) const {
    if (!Has(key)) return fallback;
    const Json& v = j_.at(key);
    const std::string range = "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    // The kind is checked before get, which would throw the library's own exception, not BadValue,
    // for a text or list.
    if (!v.is_number_integer() && !v.is_number_unsigned()) Fail(key, range);
    // An unsigned value such as 2^63 would turn negative in get<long long>, so it is compared with
    // hi while still unsigned.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi)) Fail(key, range);
    const long long n = v.get<long long>();
    if (n < lo || n > hi) Fail(key, range);
    return n;
}

int Reader::Int(const char* key, int fallback, long long lo, long long hi) const {
    // The cast keeps the value only if the caller's lo and hi fit in an int.
    return static_cast<int>(Integer(key, fallback, lo, hi));
}

double Reader::Number(const char* key, double fallback, double lo, double hi) const {
    if (!Has(key)) return fallback;
    const Json& v = j_.at(key);
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
        auto text = [](double d) {
            std::string s = std::to_string(d);
            // Trims the six decimals of to_string: "0.500000" becomes "0.5", and "10.000000"
            // becomes "10." and then "10". The point stops the trimming before the zeros of the
            // whole part.
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') s.pop_back();
            return s;
        };
        Fail(key, "must be a number from " + text(lo) + " to " + text(hi));
    }
    return v.get<double>();
}

float Reader::Float(const char* key, float fallback) const {
    return static_cast<float>(Number(key, fallback, -kMaxCoordinate, kMaxCoordinate));
}

std::string Reader::Text(const char* key, const std::string& fallback) const {
    if (!Has(key)) return fallback;
    const Json& v = j_.at(key);
    if (!v.is_string()) Fail(key, "must be a text");
    return v.get<std::string>();
}

std::string Reader::RequiredText(const char* key) const {
    const Json& v = At(key);
    if (!v.is_string() || v.get<std::string>().empty()) Fail(key, "must be a text that is not empty");
    return v.get<std::string>();
}

glm::vec3 Reader::Vec3(const char* key, bool positive) const {
    const Json& v = At(key);
    const char* why = positive ? "must be a list of three positive numbers" : "must be a list of three numbers";
    if (!v.is_array() || v.size() != 3) Fail(key, why);
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) Fail(key, why);
        const double d = v[i].get<double>();
        // Checked as a double, before narrowing to float.
        if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) Fail(key, "is out of range");
        if (positive && d <= 0) Fail(key, why);
        out[i] = static_cast<float>(d);
    }
    return out;
}

void Reader::CheckLength(const char* key, size_t size, size_t most) const {
    if (size > most) Fail(key, "lists " + std::to_string(size) + " entries, more than " + std::to_string(most));
}

std::vector<std::string> Reader::TextList(const char* key, size_t most) const {
    std::vector<std::string> out;
    // Checks the caller's own limit before anything is copied; a member that is not a list is left
    // for Each to refuse, and Each applies listLimit_ as well.
    if (Has(key) && j_.at(key).is_array()) CheckLength(key, j_.at(key).size(), most);
    Each(key, [&](const Json& v, const std::string& path) {
        // The path from Each is already complete, such as "names[2]", so BadValue is thrown
        // directly; Fail would put the reader's path in front again.
        if (!v.is_string() || v.get<std::string>().empty()) throw BadValue(path + " must be a text that is not empty");
        out.push_back(v.get<std::string>());
    });
    return out;
}

void Reader::Fail(const std::string& why) const { throw BadValue(Named(path_) + " " + why); }
void Reader::Fail(const char* key, const std::string& why) const { throw BadValue(Path(key) + " " + why); }

}  // namespace engine::data
