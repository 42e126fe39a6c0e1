/*
 * Turns the robot catalogue's JSON into a list of entries for the game. Load reads the asset and
 * hands its text to Parse, which checks the outer shape and passes each list element to ReadRobot.
 * Faults travel as BadValue and are caught at the level they spoil: a bad colour costs the colour,
 * a bad robot that robot, a bad root the whole file. An empty list from Parse is the signal for
 * Load to use BuiltIn.
 */
#include "game/menus/CharacterCatalogue.h"

#include <algorithm>
#include <limits>

#include "engine/core/DataReader.h"
#include "engine/core/Engine.h"

namespace game {

namespace {

using engine::data::BadValue;
using engine::data::Reader;

constexpr long long kIntMin = std::numeric_limits<int>::min();
constexpr long long kIntMax = std::numeric_limits<int>::max();

CharacterCatalogue::Entry ReadRobot(const Reader& r, const Reader::Warn& warn) {
    r.AllowOnly({"name", "locked", "model", "colour", "speed", "handling", "acceleration", "aiming", "power",
                 "cashPrice", "rewardedVideoPrice"});
    CharacterCatalogue::Entry entry;
    PlayerAttributes& p = entry.attributes;
    p.Name = r.RequiredText("name");
    if (!r.At("locked").is_boolean()) r.Fail("locked", "must be true or false");
    p.Locked = r.Bool("locked", true);
    struct Field {
        const char* key;
        int PlayerAttributes::*member;
    };
    // Pairs each key with the int member it fills. A new number needs a row here, its key in the
    // list of allowed keys above, and a place in one of the two range loops below.
    for (const Field& f :
         {Field{"speed", &PlayerAttributes::Speed}, Field{"handling", &PlayerAttributes::Handling},
          Field{"acceleration", &PlayerAttributes::Acceleration}, Field{"aiming", &PlayerAttributes::Aiming},
          Field{"power", &PlayerAttributes::Power}, Field{"cashPrice", &PlayerAttributes::cashPrice},
          Field{"rewardedVideoPrice", &PlayerAttributes::rewardedVideoPrice}}) {
        r.At(f.key);
        p.*f.member = r.Int(f.key, 0, kIntMin, kIntMax);
    }
    entry.model = r.Text("model", p.Name);
    if (r.Has("colour")) {
        // Caught here rather than in Parse, so that an unreadable colour does not lose the robot;
        // the entry keeps its default colour.
        try {
            entry.colour = r.Vec3("colour", false);
        } catch (const BadValue& e) {
            if (warn) warn(std::string(e.what()) + "; it is painted grey");
        }
    }
    // Out-of-range attributes are corrected, not refused: a speed of 130 becomes 100 and one of -5
    // becomes 0, each with its own warning.
    for (int* attr : {&p.Speed, &p.Handling, &p.Acceleration, &p.Aiming, &p.Power}) {
        int clamped = std::clamp(*attr, 0, 100);
        if (clamped != *attr && warn)
            warn(r.path() + " (" + p.Name + ") has an attribute outside 0..100; it is clamped");
        *attr = clamped;
    }
    for (int* price : {&p.cashPrice, &p.rewardedVideoPrice}) {
        if (*price < 0) {
            if (warn) warn(r.path() + " (" + p.Name + ") has a negative price; it is taken as 0");
            *price = 0;
        }
    }
    return entry;
}

}  // namespace

// Gives back either an empty list or between kMinimumRobots and kMaximumRobots entries, in file
// order.
std::vector<CharacterCatalogue::Entry> CharacterCatalogue::Parse(std::string_view text, engine::Log& log) {
    const std::string source = std::string("Robot catalogue ") + kFileName;
    const Reader::Warn warn = [&](const std::string& w) { log.Warning(source + ": " + w); };
    std::vector<Entry> out;
    engine::data::Json j;
    try {
        j = engine::data::Parse(text);
        Reader root(j, "", warn);
        root.AllowOnly({"players"});
        if (!root.At("players").is_array()) root.Fail("players", "must be a list");
    } catch (const BadValue& e) {
        log.Error(engine::data::DataError(source, e, "no robot is read from it"));
        return {};
    }
    const auto& players = j["players"];
    if (players.size() > kMaximumRobots)
        log.Error(source + ": lists " + std::to_string(players.size()) + " robots; only the first " +
                  std::to_string(kMaximumRobots) + " are read");
    // The limit counts the elements looked at, not those accepted, so a robot left out is not
    // replaced by one from beyond the limit. Later robots move up: if players[1] is bad,
    // players[2] lands at index 1 of the result.
    for (size_t i = 0; i < std::min(players.size(), kMaximumRobots); ++i) {
        try {
            out.push_back(ReadRobot(Reader(players[i], "players[" + std::to_string(i) + "]", warn), warn));
        } catch (const BadValue& e) {
            log.Error(engine::data::DataError(source, e, "that robot is left out"));
        }
    }
    // Counted after the bad robots are dropped, so a list that is long enough in the file can
    // still be refused here.
    if (out.size() < kMinimumRobots) {
        log.Error(source + ": needs at least " + std::to_string(kMinimumRobots) + " robots, found " +
                  std::to_string(out.size()));
        return {};
    }
    return out;
}

// These entries skip ReadRobot and its clamping, so the numbers written here must themselves stay
// within 0..100 and the prices at 0 or more. The seven ints go by position; two swapped would
// still compile.
std::vector<CharacterCatalogue::Entry> CharacterCatalogue::BuiltIn() {
    auto robot = [](const char* name, const char* model, glm::vec3 colour, int speed, int handling, int accel, int aiming, int power,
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
        e.model = model;
        e.colour = colour;
        return e;
    };
    return {robot("Vanguard", "robot_1", {0.20f, 0.45f, 0.85f}, 60, 70, 55, 65, 50, 0, 0, false),
            robot("Striker", "robot_2", {0.85f, 0.20f, 0.18f}, 80, 65, 75, 70, 65, 5000, 3, true),
            robot("Titan", "robot_3", {0.30f, 0.65f, 0.30f}, 70, 60, 70, 85, 95, 10000, 5, true)};
}

std::vector<CharacterCatalogue::Entry> CharacterCatalogue::Load(engine::Engine& engine) {
    auto text = engine.resources().ReadAsset(kFileName);
    std::vector<Entry> entries;
    if (!text)
        engine.log().Error(std::string("Robot catalogue ") + kFileName + " could not be read");
    else
        entries = Parse(*text, engine.log());
    // A missing file and a refused one both end here. The built-in robots replace the whole list
    // and are never mixed with entries from the file.
    if (entries.empty()) {
        engine.log().Error("Robot catalogue: using the built-in robots");
        return BuiltIn();
    }
    return entries;
}

}  // namespace game
