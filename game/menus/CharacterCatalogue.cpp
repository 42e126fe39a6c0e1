#include "game/menus/CharacterCatalogue.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace game {

namespace {

using nlohmann::json;

// False (with the reason in `why`) when the member is missing or not a 32-bit whole number.
bool ReadInt(const json& e, const char* key, int& into, std::string& why) {
    auto it = e.find(key);
    if (it == e.end() || !it->is_number_integer()) {
        why = std::string("\"") + key + "\" is missing or not a whole number";
        return false;
    }
    auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        why = std::string("\"") + key + "\" is out of range";
        return false;
    }
    into = static_cast<int>(v);
    return true;
}

}  // namespace

std::vector<CharacterCatalogue::Entry> CharacterCatalogue::Parse(std::string_view text, engine::Log& log) {
    const std::string where = std::string("Robot catalogue ") + kFileName + ": ";
    json j = json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("players") || !j["players"].is_array()) {
        log.Error(where + "there is no \"players\" list");
        return {};
    }
    std::vector<Entry> out;
    int index = 0;
    if (j["players"].size() > kMaximumRobots)
        log.Error(where + "lists " + std::to_string(j["players"].size()) + " robots; only the first " +
                  std::to_string(kMaximumRobots) + " are read");
    for (const json& e : j["players"]) {
        if (static_cast<size_t>(index) >= kMaximumRobots) break;
        ++index;
        const std::string at = where + "robot " + std::to_string(index) + " ";
        if (!e.is_object()) {
            log.Error(at + "is not an object and is left out");
            continue;
        }
        Entry entry;
        PlayerAttributes& p = entry.attributes;
        std::string why;
        bool ok = e.contains("name") && e["name"].is_string() && e.contains("locked") && e["locked"].is_boolean();
        if (!ok) why = "needs a \"name\" text and a \"locked\" flag";
        ok = ok && ReadInt(e, "speed", p.Speed, why) && ReadInt(e, "handling", p.Handling, why) &&
             ReadInt(e, "acceleration", p.Acceleration, why) && ReadInt(e, "aiming", p.Aiming, why) &&
             ReadInt(e, "power", p.Power, why) && ReadInt(e, "cashPrice", p.cashPrice, why) &&
             ReadInt(e, "rewardedVideoPrice", p.rewardedVideoPrice, why);
        if (!ok) {
            log.Error(at + "is left out: " + why);
            continue;
        }
        p.Name = e["name"].get<std::string>();
        p.Locked = e["locked"].get<bool>();
        entry.model = e.contains("model") && e["model"].is_string() ? e["model"].get<std::string>() : p.Name;
        if (auto c = e.find("colour"); c != e.end()) {
            if (c->is_array() && c->size() == 3 &&
                std::all_of(c->begin(), c->end(), [](const json& v) { return v.is_number(); }))
                entry.colour = glm::vec3((*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>());
            else
                log.Warning(at + "(" + p.Name + ") has a colour that is not three numbers; it is painted grey");
        }
        for (int* attr : {&p.Speed, &p.Handling, &p.Acceleration, &p.Aiming, &p.Power}) {
            int clamped = std::clamp(*attr, 0, 100);
            if (clamped != *attr) log.Warning(at + "(" + p.Name + ") has an attribute outside 0..100; it is clamped");
            *attr = clamped;
        }
        for (int* price : {&p.cashPrice, &p.rewardedVideoPrice}) {
            if (*price < 0) {
                log.Warning(at + "(" + p.Name + ") has a negative price; it is taken as 0");
                *price = 0;
            }
        }
        out.push_back(std::move(entry));
    }
    if (out.size() < kMinimumRobots) {
        log.Error(where + "needs at least " + std::to_string(kMinimumRobots) + " robots, found " +
                  std::to_string(out.size()));
        return {};
    }
    return out;
}

std::vector<CharacterCatalogue::Entry> CharacterCatalogue::BuiltIn() {
    auto robot = [](const char* name, glm::vec3 colour, int speed, int handling, int accel, int aiming, int power,
                    int cash, int videos, bool locked) {
        Entry e;
        PlayerAttributes& p = e.attributes;
        p.Name = name;
        p.Speed = speed;
        p.Handling = handling;
        p.Acceleration = accel;
        p.Aiming = aiming;
        p.Power = power;
        p.cashPrice = cash;
        p.rewardedVideoPrice = videos;
        p.Locked = locked;
        e.model = std::string("Robots/") + name;
        e.colour = colour;
        return e;
    };
    return {robot("Vanguard", {0.20f, 0.45f, 0.85f}, 60, 70, 55, 65, 50, 0, 0, false),
            robot("Striker", {0.85f, 0.20f, 0.18f}, 80, 65, 75, 70, 65, 5000, 3, true),
            robot("Titan", {0.30f, 0.65f, 0.30f}, 70, 60, 70, 85, 95, 10000, 5, true)};
}

std::vector<CharacterCatalogue::Entry> CharacterCatalogue::Load(engine::Engine& engine) {
    auto text = engine.resources().ReadAsset(kFileName);
    std::vector<Entry> entries;
    if (!text)
        engine.log().Error(std::string("Robot catalogue ") + kFileName + " could not be read");
    else
        entries = Parse(*text, engine.log());
    if (entries.empty()) {
        engine.log().Error("Robot catalogue: using the built-in robots");
        return BuiltIn();
    }
    return entries;
}

}  // namespace game
