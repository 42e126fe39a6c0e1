/*
 * Turns the progress record into JSON text and back. Writing adds the members one after another to
 * an ordered object, so the text follows the order of the statements. Reading parses the text,
 * then runs a Reader over a copy of the caller's record, one typed call per known member. The
 * first member that does not fit stops the chain and leaves its message in the error, and the copy
 * replaces the caller's record only when every call succeeded.
 */
#include "game/session/SaveDataJson.h"

#include <cstdint>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

namespace game {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// ordered_json keeps insertion order, where plain json would sort the keys, so moving a line here
// changes the written text and any digest taken over it.
ordered_json PlayerJson(const PlayerSaveableAttributes& p) {
    ordered_json j = ordered_json::object();
    j["Name"] = p.Name;
    j["rewardedVideoPrice"] = p.rewardedVideoPrice;
    j["Locked"] = p.Locked;
    return j;
}

// Leaves `out` alone on failure. Only JSON integers pass: 3.0 is stored as a float and refused,
// even though its value is whole.
bool ToInt(const json& v, int& out) {
    // Tested first because is_number_integer is also true for unsigned values, and a huge one read
    // as int64 would wrap. 2147483647 passes here, 2147483648 does not.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    // Reached by negative numbers from parsed text; -2147483648 is the lowest that fits.
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

// Each reader fills its field from the member when it is present; false when it has the wrong shape.
class Reader {
public:
    Reader(const json& object, std::string* error) : object_(object), error_(error) {}

    bool Int(const char* key, int& field) {
        const json* v = Member(key);
        if (!v) return true;
        return ToInt(*v, field) || Fail(key, "is not a 32-bit integer");
    }
    bool Bool(const char* key, bool& field) {
        const json* v = Member(key);
        if (!v) return true;
        if (!v->is_boolean()) return Fail(key, "is not a boolean");
        field = v->get<bool>();
        return true;
    }
    bool Text(const char* key, std::string& field) {
        const json* v = Member(key);
        if (!v) return true;
        if (!v->is_string()) return Fail(key, "is not a string");
        field = v->get<std::string>();
        return true;
    }
    bool OptionalText(const char* key, std::optional<std::string>& field) {
        // Checked apart from Text, which also returns true for an absent key; without this an
        // absent member would overwrite the field with an empty string.
        if (!Member(key)) return true;
        std::string s;
        if (!Text(key, s)) return false;
        field = std::move(s);
        return true;
    }
    bool Ints(const char* key, std::vector<int>& field) {
        const json* v = Member(key);
        if (!v) return true;
        if (!v->is_array()) return Fail(key, "is not a list");
        // Collected aside, so a bad element late in the list leaves the field as it was.
        std::vector<int> out;
        out.reserve(v->size());
        for (const json& e : *v) {
            int i = 0;
            if (!ToInt(e, i)) return Fail(key, "holds an element that is not a 32-bit integer");
            out.push_back(i);
        }
        field = std::move(out);
        return true;
    }
    bool Players(const char* key, std::optional<std::vector<PlayerSaveableAttributes>>& field) {
        const json* v = Member(key);
        if (!v) return true;
        if (!v->is_array()) return Fail(key, "is not a list");
        std::vector<PlayerSaveableAttributes> out;
        out.reserve(v->size());
        for (const json& e : *v) {
            if (!e.is_object()) return Fail(key, "holds an element that is not an object");
            PlayerSaveableAttributes p;
            // Shares the error target, so a failure names the member inside the element, such as
            // "Locked". Calling Fail again for the list would overwrite that message.
            Reader r(e, error_);
            if (!r.Text("Name", p.Name) || !r.Int("rewardedVideoPrice", p.rewardedVideoPrice) ||
                !r.Bool("Locked", p.Locked))
                return false;
            out.push_back(std::move(p));
        }
        field = std::move(out);
        return true;
    }

private:
    // Null means the key is absent. A member whose value is JSON null is still found, so the type
    // checks refuse it.
    const json* Member(const char* key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    bool Fail(const char* key, const char* what) const {
        if (error_) *error_ = std::string("member \"") + key + "\" " + what;
        return false;
    }

    // Held by reference: the parsed JSON must outlive the Reader.
    const json& object_;
    std::string* error_;
};

}  // namespace

std::string WriteSaveDataJson(const SaveData& d) {
    ordered_json j = ordered_json::object();
    j["Level"] = d.Level;
    j["Coins"] = d.Coins;
    j["LeaderPoints"] = d.LeaderPoints;
    j["Sound"] = d.Sound;
    j["GDPR"] = d.GDPR;
    j["RateUsNumber"] = d.RateUsNumber;
    j["RateOkay"] = d.RateOkay;
    j["hashOfSaveData"] = d.hashOfSaveData.value_or("");
    j["LevelPlayed"] = d.LevelPlayed;
    ordered_json players = ordered_json::array();
    if (d.players)
        for (const auto& p : *d.players) players.push_back(PlayerJson(p));
    j["players"] = std::move(players);
    // A name that is not valid UTF-8 is written with replacement characters rather than failing the save.
    return j.dump(4, ' ', false, ordered_json::error_handler_t::replace);
}

bool ReadSaveDataJson(std::string_view text, SaveData& into, std::string* error) {
    json j;
    try {
        // With exceptions off, a syntax error comes back as a discarded value, tested below; the
        // catch covers whatever else is thrown while parsing.
        j = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    // Starts from the caller's values, so a key the text lacks keeps what the record already held.
    SaveData d = into;
    Reader r(j, error);
    bool ok = r.Int("Level", d.Level) && r.Int("Coins", d.Coins) && r.Int("LeaderPoints", d.LeaderPoints) &&
              r.Bool("Sound", d.Sound) && r.Bool("GDPR", d.GDPR) && r.Int("RateUsNumber", d.RateUsNumber) &&
              r.Bool("RateOkay", d.RateOkay) && r.OptionalText("hashOfSaveData", d.hashOfSaveData) &&
              r.Ints("LevelPlayed", d.LevelPlayed) && r.Players("players", d.players);
    if (!ok) return false;
    into = std::move(d);
    return true;
}

}  // namespace game
