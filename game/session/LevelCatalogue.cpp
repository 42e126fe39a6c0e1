#include "game/session/LevelCatalogue.h"

#include <algorithm>
#include <limits>

#include "engine/core/DataReader.h"
#include "engine/core/Engine.h"

namespace game {

namespace {

using engine::data::BadValue;
using engine::data::Json;
using engine::data::Reader;

LevelCatalogue::Placement ReadPlacement(const Reader& r) {
    r.AllowOnly({"position", "heading"});
    return {r.Vec3("position", false), r.Float("heading", 0.0f)};
}

LevelCatalogue::Box ReadBox(const Reader& r) { return {r.Vec3("position", false), r.Vec3("size", true)}; }

Reward_Data ReadBracket(const Reader& r) {
    r.AllowOnly({"minTime", "maxTime", "rewardInfo"});
    Reward_Data d;
    d.MinTime = r.Int("minTime", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    d.MaxTime = r.Int("maxTime", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    r.Each("rewardInfo", [&](const Json& j, const std::string& path) {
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
    if (d.MinTime > d.MaxTime && r.warn()) r.warn()(r.path() + " can never apply: minTime is above maxTime");
    return d;
}

LevelCatalogue::Level ReadLevel(const Reader& r) {
    r.AllowOnly({"name", "spawn", "isTimeBased", "minutes", "seconds", "giveReward", "rewardLevels", "details",
                 "objectives", "objects", "items", "tutorial", "testDrive"});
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
        if (o.Has("finishPoint")) {
            Reader fp = o.Object("finishPoint");
            fp.AllowOnly({"position", "size"});
            objective.finishPoint = ReadBox(fp);
        }
        level.objectives.push_back(std::move(objective));
    });
    r.Each("objects", [&](const Json& j, const std::string& path) {
        Reader o(j, path, r.warn(), r.listLimit());
        o.AllowOnly({"name", "position", "size"});
        level.objects.push_back({o.Text("name"), ReadBox(o)});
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
    return level;
}

}  // namespace

LevelCatalogue LevelCatalogue::Parse(std::string_view text, engine::Log& log, const std::string& source) {
    LevelCatalogue catalogue;
    const Reader::Warn warn = [&](const std::string& w) { log.Warning(source + ": " + w); };
    Json root;
    try {
        root = engine::data::Parse(text);
        Reader r(root, "", warn);
        r.AllowOnly({"levels", "gameOverReasons"});
        if (!r.At("levels").is_array()) r.Fail("levels", "must be a list");
    } catch (const BadValue& e) {
        log.Error(engine::data::DataError(source, e, "no level can be played"));
        return catalogue;
    }

    const Json& levels = root["levels"];
    if (levels.size() > kMaxLevels)
        log.Error(source + ": lists " + std::to_string(levels.size()) + " levels; only the first " +
                  std::to_string(kMaxLevels) + " are read");
    for (size_t i = 0; i < std::min(levels.size(), kMaxLevels); ++i) {
        const std::string number = std::to_string(i + 1);
        try {
            catalogue.levels.push_back(ReadLevel(Reader(levels[i], "level " + number, warn, kMaxListLength)));
        } catch (const BadValue& e) {
            LevelCatalogue::Level empty;
            empty.malformed = true;
            if (levels[i].is_object() && levels[i].contains("name") && levels[i]["name"].is_string())
                empty.name = levels[i]["name"].get<std::string>();
            log.Error(engine::data::DataError(source, e, "level " + number + " is built empty"));
            catalogue.levels.push_back(std::move(empty));
        }
    }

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
    return Parse(*text, log);
}

}  // namespace game
