/*
 * Turns the JSON level index, and the level files it names, into a LevelCatalogue. Load fetches
 * the index text and hands Parse a function that reads further assets; Parse walks the entries,
 * and ReadLevel with its helpers fills one Level from each, through Readers that carry the path
 * for messages, the warning sink and the list limit. A value that breaks a rule ends the reading
 * of its level with a BadValue, which Parse catches and logs, so a bad level does not cost the
 * others. A broken index gives a catalogue without levels.
 */
#include "game/session/LevelCatalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/DataReader.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/core/Engine.h"

namespace game {

namespace {

using engine::data::BadValue;
using engine::data::Json;
using engine::data::Reader;

// Serves the spawn and the test drive, whose objects hold just these two keys. Items also carry a
// name, so ReadLevel reads their position and heading itself.
LevelCatalogue::Placement ReadPlacement(const Reader& r) {
    r.AllowOnly({"position", "heading"});
    return {r.Vec3("position", false), r.Float("heading", 0.0f)};
}

LevelCatalogue::Box ReadBox(const Reader& r) { return {r.Vec3("position", false), r.Vec3("size", true)}; }

Reward_Data ReadBracket(const Reader& r) {
    r.AllowOnly({"minTime", "maxTime", "rewardInfo"});
    Reward_Data d;
    // Both bounds fall back to 0, so an entry that gives only minTime 30 becomes 30 to 0 and draws
    // the warning below.
    d.MinTime = r.Int("minTime", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    d.MaxTime = r.Int("maxTime", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    r.Each("rewardInfo", [&](const Json& j, const std::string& path) {
        // The nested Reader takes over the outer one's warning sink and list limit, so messages
        // and limits stay the same at every depth of a level.
        Reader e(j, path, r.warn(), r.listLimit());
        e.AllowOnly({"type", "amount"});
        Reward_Info info;
        std::string type = e.Text("type");
        if (type == "Coins")
            info.RewardType = RewardTypes::Coins;
        else if (type == "Other")
            info.RewardType = RewardTypes::Other;
        else
            e.Fail("type", "must be \"Coins\" or \"Other\"");
        // A reward takes nothing away: a negative amount is a typing error, not a fine.
        info.RewardAmount = e.Int("amount", 0, 0, std::numeric_limits<int>::max());
        d.RewardInfo.push_back(info);
    });
    // Only a warning: the bracket stays in the list and the level is still read. The sink may be
    // empty, so it is tested before it is called.
    if (d.MinTime > d.MaxTime && r.warn()) r.warn()(r.path() + " can never apply: minTime is above maxTime");
    return d;
}

// Two finite numbers within a million, as Float reads one.
glm::vec2 ReadVec2(const Json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw BadValue(path + " must be a list of two numbers");
    glm::vec2 v(j[0].get<float>(), j[1].get<float>());
    // The finite test is needed beside the range test because a NaN compares false with everything
    // and would pass the second one alone.
    for (int i = 0; i < 2; ++i)
        if (!std::isfinite(v[i]) || std::abs(v[i]) > 1e6f) throw BadValue(path + " must be finite and within a million");
    return v;
}

glm::vec3 ReadColour(const Reader& r, const char* key, glm::vec3 fallback) {
    if (!r.Has(key)) return fallback;
    const Json& j = r.At(key);
    if (!j.is_array() || j.size() != 3) r.Fail(key, "must be a colour of three numbers from 0 to 1");
    glm::vec3 c;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) r.Fail(key, "must be a colour of three numbers from 0 to 1");
        c[i] = j[i].get<float>();
        // Written as a negated "inside the range" so that a NaN is refused too.
        if (!(c[i] >= 0.0f && c[i] <= 1.0f)) r.Fail(key, "must be a colour of three numbers from 0 to 1");
    }
    return c;
}

// Fills the level's scenery from the same object ReadLevel reads. Each section may be left out,
// and most values pass the level's current one as the fallback, so what the data does not mention
// keeps the default of the Level type.
void ReadLayout(const Reader& r, LevelCatalogue::Level& level, const std::string& source) {
    if (r.Has("terrain")) {
        Reader t = r.Object("terrain");
        t.AllowOnly({"centre", "size", "colour", "hills"});
        level.terrain.centre = ReadVec2(t.At("centre"), t.Path("centre"));
        level.terrain.size = ReadVec2(t.At("size"), t.Path("size"));
        if (level.terrain.size.x <= 0.0f || level.terrain.size.y <= 0.0f) t.Fail("size", "must be above zero");
        level.terrain.colour = ReadColour(t, "colour", level.terrain.colour);
        t.EachObject("hills", [&](const Reader& h) {
            h.AllowOnly({"centre", "radius", "height", "top"});
            LevelCatalogue::Hill hill;
            hill.centre = ReadVec2(h.At("centre"), h.Path("centre"));
            hill.radius = static_cast<float>(h.Number("radius", hill.radius, 1.0, 1000.0));
            hill.height = static_cast<float>(h.Number("height", hill.height, 0.0, 200.0));
            hill.top = static_cast<float>(h.Number("top", hill.top, 0.0, 1000.0));
            // Checked after both values are known, so it also covers defaults: a hill that gives
            // only a small radius is refused if the default top reaches it. Equal values are
            // refused as well, so radius 10 with top 10 fails while top 9 passes.
            if (hill.top >= hill.radius) h.Fail("top", "must be less than the radius");
            level.terrain.hills.push_back(hill);
        });
    }
    r.EachObject("roads", [&](const Reader& o) {
        o.AllowOnly({"points", "width"});
        LevelCatalogue::Road road;
        o.Each("points", [&](const Json& j, const std::string& path) { road.points.push_back(ReadVec2(j, path)); });
        if (road.points.size() < 2) o.Fail("points", "must hold at least two points");
        road.width = static_cast<float>(o.Number("width", 8.0, 1.0, 200.0));
        level.roads.push_back(std::move(road));
    });
    if (r.Has("sky")) {
        Reader s = r.Object("sky");
        s.AllowOnly({"colour", "horizon", "clouds", "stars", "ambient", "lightColour", "lightPitch", "lightYaw",
                     "lightIntensity", "fog"});
        LevelCatalogue::Sky& sky = level.sky;
        sky.colour = ReadColour(s, "colour", sky.colour);
        // Without the key the horizon keeps its own default; the sky colour read just above is not
        // copied into it here.
        if (s.Has("horizon")) sky.horizon = ReadColour(s, "horizon", sky.colour);
        sky.clouds = static_cast<float>(s.Number("clouds", sky.clouds, 0.0, 1.0));
        sky.stars = static_cast<float>(s.Number("stars", sky.stars, 0.0, 1.0));
        sky.ambient = ReadColour(s, "ambient", sky.ambient);
        sky.lightColour = ReadColour(s, "lightColour", sky.lightColour);
        sky.lightPitch = static_cast<float>(s.Number("lightPitch", sky.lightPitch, -90.0, 90.0));
        sky.lightYaw = static_cast<float>(s.Number("lightYaw", sky.lightYaw, -360.0, 360.0));
        sky.lightIntensity = static_cast<float>(s.Number("lightIntensity", sky.lightIntensity, 0.0, 8.0));
        if (s.Has("fog")) {
            Reader f = s.Object("fog");
            f.AllowOnly({"colour", "start", "end"});
            sky.fogColour = ReadColour(f, "colour", sky.fogColour);
            sky.fogStart = static_cast<float>(f.Number("start", 0.0, 0.0, 1e5));
            sky.fogEnd = static_cast<float>(f.Number("end", 0.0, 0.0, 1e5));
            // Start and end both fall back to 0, so a fog object that gives only a colour fails
            // here (0 is not beyond 0). A level without fog leaves the section out altogether.
            if (sky.fogEnd <= sky.fogStart) f.Fail("end", "must be beyond start");
        }
    }
    r.EachObject("placements", [&](const Reader& o) {
        o.AllowOnly({"prefab", "name", "position", "heading", "values"});
        LevelCatalogue::PrefabPlacement p;
        p.prefab = o.RequiredText("prefab");
        p.name = o.Text("name");
        p.position = o.Vec3("position", false);
        p.heading = o.Float("heading", 0.0f);
        if (o.Has("values")) {
            // Only the outer shape is checked. The values are kept as raw JSON, so a wrong member
            // inside them does not make this level malformed.
            if (!o.At("values").is_object()) o.Fail("values", "must be an object");
            p.values = o.At("values");
        }
        // Keeps the file and the entry together with the unread values, so the placement can still
        // be traced to its place in the data after the Reader is gone.
        p.path = source + ": " + o.path();
        level.placements.push_back(std::move(p));
    });
}

// Reads one level, whether it stands in the index or in a file of its own; source is the file it
// came from. Nothing is returned when a value is refused, as the BadValue passes straight through
// to Parse.
LevelCatalogue::Level ReadLevel(const Reader& r, const std::string& source) {
    // Also lists terrain, roads, sky and placements, which ReadLayout takes from this same object.
    // A key newly read there has to be added here too.
    r.AllowOnly({"name", "spawn", "isTimeBased", "minutes", "seconds", "giveReward", "rewardLevels", "details",
                 "objectives", "items", "tutorial", "testDrive", "terrain", "roads", "sky",
                 "placements", "navigation"});
    LevelCatalogue::Level level;
    level.name = r.Text("name");
    level.spawn = ReadPlacement(r.Object("spawn"));
    level.isTimeBased = r.Bool("isTimeBased", false);
    level.minutes = r.Int("minutes", 0, 0, LevelCatalogue::kMaxMinutes);
    level.seconds = r.Int("seconds", 0, 0, LevelCatalogue::kMaxSeconds);
    level.giveReward = r.Bool("giveReward", false);
    r.Each("rewardLevels", [&](const Json& j, const std::string& path) {
        level.rewardLevels.push_back(ReadBracket(Reader(j, path, r.warn(), r.listLimit())));
    });
    level.details = r.Text("details");
    r.Each("objectives", [&](const Json& j, const std::string& path) {
        Reader o(j, path, r.warn(), r.listLimit());
        o.AllowOnly({"instruction", "finishPoint"});
        LevelCatalogue::Objective objective;
        objective.instruction = o.Text("instruction");
        // An objective without a finish point still takes its place in the list, so the order of
        // the objectives follows the data.
        if (o.Has("finishPoint")) {
            Reader fp = o.Object("finishPoint");
            fp.AllowOnly({"position", "size"});
            objective.finishPoint = ReadBox(fp);
        }
        level.objectives.push_back(std::move(objective));
    });
    r.Each("items", [&](const Json& j, const std::string& path) {
        Reader o(j, path, r.warn(), r.listLimit());
        o.AllowOnly({"name", "position", "heading"});
        level.items.push_back({o.Text("name"), {o.Vec3("position", false), o.Float("heading", 0.0f)}});
    });
    if (r.Has("testDrive")) level.testDrive = ReadPlacement(r.Object("testDrive"));
    r.Each("tutorial", [&](const Json& j, const std::string& path) {
        if (!j.is_string()) throw BadValue(path + " must be a text");
        level.tutorial.push_back(j.get<std::string>());
    });
    ReadLayout(r, level, source);
    if (r.Has("navigation")) level.navigation = engine::ReadNavMeshSettings(r.Object("navigation"), {});
    level.file = source;
    return level;
}

}  // namespace

// Builds the catalogue with one entry per index entry read, in the same order, because levels are
// chosen by number. Problems are reported in the log under source or the level's own file. The
// readFile function may be empty; then only levels written out in the index can be read.
LevelCatalogue LevelCatalogue::Parse(std::string_view text, engine::Log& log, const std::string& source,
                                     const FileReader& readFile) {
    LevelCatalogue catalogue;
    const Reader::Warn warn = [&](const std::string& w) { log.Warning(source + ": " + w); };
    Json root;
    try {
        root = engine::data::Parse(text);
        Reader r(root, "", warn);
        r.AllowOnly({"levels", "gameOverReasons"});
        if (!r.At("levels").is_array()) r.Fail("levels", "must be a list");
    } catch (const BadValue& e) {
        // Without a usable levels list there is nothing to number, so the game-over reasons are
        // not read either.
        log.Error(engine::data::DataError(source, e, "no level can be played"));
        return catalogue;
    }

    const Json& levels = root["levels"];
    if (levels.size() > kMaxLevels)
        log.Error(source + ": lists " + std::to_string(levels.size()) + " levels; only the first " +
                  std::to_string(kMaxLevels) + " are read");
    for (size_t i = 0; i < std::min(levels.size(), kMaxLevels); ++i) {
        const std::string number = std::to_string(i + 1);
        // A level of its own file is read from it, its messages named after that file.
        std::string levelSource = source;
        std::string levelPath = "level " + number;
        // Declared outside the try block because level may point into it, and the catch block
        // still looks there for the name.
        Json own;
        const Json* level = &levels[i];
        try {
            if (levels[i].is_string()) {
                const std::string file = levels[i].get<std::string>();
                // Only names beside the index: a level file never reaches out of the assets folder.
                if (file.empty() || file.find_first_of("/\\:") != std::string::npos || file[0] == '.' ||
                    file.size() < 6 || file.compare(file.size() - 5, 5, ".json") != 0)
                    throw BadValue("levels[" + std::to_string(i) + "] must be the name of a .json file beside the index");
                levelSource = std::string(kFolder) + file;
                // Messages already begin with the level's own file, so the "level 3" style of
                // prefix is kept only for levels inside the index.
                levelPath.clear();
                std::optional<std::string> text = readFile ? readFile(levelSource) : std::nullopt;
                if (!text) throw BadValue("cannot be read");
                own = engine::data::Parse(*text);
                // Moved only once the file has parsed. If parsing fails, level still points at the
                // index entry, a text, and the catch block finds no name in it.
                level = &own;
            }
            const Reader::Warn levelWarn = [&log, levelSource](const std::string& w) { log.Warning(levelSource + ": " + w); };
            // The entry is added only after ReadLevel has returned, so a refused level adds
            // nothing here and the catch block adds its single replacement.
            catalogue.levels.push_back(ReadLevel(Reader(*level, levelPath, levelWarn, kMaxListLength), levelSource));
        } catch (const BadValue& e) {
            LevelCatalogue::Level empty;
            // The empty level holds the place of the refused one. If the second of three is bad,
            // the third is still level 3 and saved progress still points at the right one.
            empty.malformed = true;
            empty.file = levelSource;
            // Of the refused data only the name is kept, and only when it is a text; the parts
            // read before the fault are dropped.
            if (level->is_object() && level->contains("name") && (*level)["name"].is_string())
                empty.name = (*level)["name"].get<std::string>();
            log.Error(engine::data::DataError(levelSource, e, "level " + number + " is built empty"));
            catalogue.levels.push_back(std::move(empty));
        }
    }

    // Read after the levels and apart from them, so a fault here leaves the levels as they are.
    // Leaving the key out is allowed and gives an empty list without a message.
    if (root.contains("gameOverReasons")) {
        const Json& reasons = root["gameOverReasons"];
        if (!reasons.is_array()) {
            log.Error(source + ": gameOverReasons must be a list; no reason is shown on the failed panel");
        } else {
            for (size_t i = 0; i < reasons.size(); ++i) {
                try {
                    Reader r(reasons[i], "gameOverReasons[" + std::to_string(i) + "]", warn);
                    r.AllowOnly({"reason", "icon"});
                    catalogue.gameOverReasons.push_back({r.Text("reason"), r.Text("icon")});
                } catch (const BadValue& e) {
                    // Kept in place (empty) so the later reasons keep their indices.
                    log.Error(engine::data::DataError(source, e, "that reason is shown empty"));
                    catalogue.gameOverReasons.push_back({});
                }
            }
        }
    }
    return catalogue;
}

LevelCatalogue LevelCatalogue::Load(engine::Engine& engine) {
    engine::Log& log = engine.log();
    auto text = engine.resources().ReadAsset(kFileName);
    if (!text) {
        log.Error(std::string(kFileName) + ": cannot be read from " + engine.resources().DescribeAsset(kFileName) +
                  "; no level can be played");
        return {};
    }
    // Level files go through the same asset reader as the index. The function holds the engine by
    // reference and is used only while Parse runs.
    return Parse(*text, log, kFileName,
                 [&engine](const std::string& name) { return engine.resources().ReadAsset(name); });
}

}  // namespace game
