#include "game/session/LevelCatalogue.h"

#include <algorithm>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace game {

namespace {

using json = nlohmann::json;

// A bad value inside one level: caught per level, which is then reported and left empty.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one JSON object, naming every value by its path for the messages.
class Reader {
public:
    Reader(const json& j, std::string path, engine::Log& log, const std::string& source)
        : j_(j), path_(std::move(path)), log_(log), source_(source) {
        if (!j_.is_object()) Fail("must be an object");
    }

    void AllowOnly(std::initializer_list<const char*> keys) const {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) log_.Warning(source_ + ": " + path_ + ": unknown member \"" + it.key() + "\" ignored");
        }
    }

    bool Has(const char* key) const { return j_.contains(key); }
    const json& At(const char* key) const {
        if (!Has(key)) Fail(std::string("\"") + key + "\" is missing");
        return j_.at(key);
    }
    std::string Path(const char* key) const { return path_ + "." + key; }
    Reader Object(const char* key) const { return Reader(At(key), Path(key), log_, source_); }

    bool Bool(const char* key, bool fallback) const {
        if (!Has(key)) return fallback;
        const json& v = j_.at(key);
        if (!v.is_boolean()) Fail(key, "must be true or false");
        return v.get<bool>();
    }
    int Int(const char* key, int fallback, long long lo, long long hi) const {
        if (!Has(key)) return fallback;
        const json& v = j_.at(key);
        if (!v.is_number_integer() && !v.is_number_unsigned()) Fail(key, "must be a whole number");
        if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi))
            Fail(key, "must be at most " + std::to_string(hi));
        long long n = v.get<long long>();
        if (n < lo || n > hi) Fail(key, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        return static_cast<int>(n);
    }
    float Number(const char* key, float fallback) const {
        if (!Has(key)) return fallback;
        const json& v = j_.at(key);
        if (!v.is_number()) Fail(key, "must be a number");
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e6) Fail(key, "is out of range");
        return static_cast<float>(d);
    }
    std::string Text(const char* key) const {
        if (!Has(key)) return {};
        const json& v = j_.at(key);
        if (!v.is_string()) Fail(key, "must be a text");
        return v.get<std::string>();
    }
    glm::vec3 Vec3(const char* key, bool positive) const {
        const json& v = At(key);
        if (!v.is_array() || v.size() != 3) Fail(key, "must be a list of three numbers");
        glm::vec3 out;
        for (int i = 0; i < 3; ++i) {
            if (!v[i].is_number()) Fail(key, "must be a list of three numbers");
            double d = v[i].get<double>();
            if (!std::isfinite(d) || std::fabs(d) > 1e6) Fail(key, "is out of range");
            if (positive && d <= 0) Fail(key, "must hold three positive numbers");
            out[i] = static_cast<float>(d);
        }
        return out;
    }
    // Each element of an array member, with its path; an absent member is an empty list.
    template <class Fn>
    void Each(const char* key, Fn fn) const {
        if (!Has(key)) return;
        const json& v = j_.at(key);
        if (!v.is_array()) Fail(key, "must be a list");
        if (v.size() > LevelCatalogue::kMaxListLength)
            Fail(key, "lists " + std::to_string(v.size()) + " entries, more than " +
                          std::to_string(LevelCatalogue::kMaxListLength));
        for (size_t i = 0; i < v.size(); ++i) fn(v[i], Path(key) + "[" + std::to_string(i) + "]");
    }

    [[noreturn]] void Fail(const std::string& what) const { throw BadValue(path_ + " " + what); }
    [[noreturn]] void Fail(const char* key, const std::string& what) const { throw BadValue(Path(key) + " " + what); }

    engine::Log& log() const { return log_; }
    const std::string& source() const { return source_; }
    const std::string& path() const { return path_; }

private:
    const json& j_;
    std::string path_;
    engine::Log& log_;
    const std::string& source_;
};

LevelCatalogue::Placement ReadPlacement(const Reader& r) {
    r.AllowOnly({"position", "heading"});
    return {r.Vec3("position", false), r.Number("heading", 0.0f)};
}

LevelCatalogue::Box ReadBox(const Reader& r) {
    return {r.Vec3("position", false), r.Vec3("size", true)};
}

Reward_Data ReadBracket(const Reader& r) {
    r.AllowOnly({"minTime", "maxTime", "rewardInfo"});
    Reward_Data d;
    d.MinTime = r.Int("minTime", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    d.MaxTime = r.Int("maxTime", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    r.Each("rewardInfo", [&](const json& j, const std::string& path) {
        Reader e(j, path, r.log(), r.source());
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
    if (d.MinTime > d.MaxTime)
        r.log().Warning(r.source() + ": " + r.path() + " can never apply: minTime is above maxTime");
    return d;
}

LevelCatalogue::Level ReadLevel(const Reader& r) {
    r.AllowOnly({"name", "spawn", "isTimeBased", "minutes", "seconds", "giveReward", "rewardLevels", "details",
                 "objectives", "objects", "items", "tutorial"});
    LevelCatalogue::Level level;
    level.name = r.Text("name");
    level.spawn = ReadPlacement(r.Object("spawn"));
    level.isTimeBased = r.Bool("isTimeBased", false);
    level.minutes = r.Int("minutes", 0, 0, LevelCatalogue::kMaxMinutes);
    level.seconds = r.Int("seconds", 0, 0, LevelCatalogue::kMaxSeconds);
    level.giveReward = r.Bool("giveReward", false);
    r.Each("rewardLevels", [&](const json& j, const std::string& path) {
        level.rewardLevels.push_back(ReadBracket(Reader(j, path, r.log(), r.source())));
    });
    level.details = r.Text("details");
    r.Each("objectives", [&](const json& j, const std::string& path) {
        Reader o(j, path, r.log(), r.source());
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
    r.Each("objects", [&](const json& j, const std::string& path) {
        Reader o(j, path, r.log(), r.source());
        o.AllowOnly({"name", "position", "size"});
        level.objects.push_back({o.Text("name"), ReadBox(o)});
    });
    r.Each("items", [&](const json& j, const std::string& path) {
        Reader o(j, path, r.log(), r.source());
        o.AllowOnly({"name", "position", "heading"});
        level.items.push_back({o.Text("name"), {o.Vec3("position", false), o.Number("heading", 0.0f)}});
    });
    r.Each("tutorial", [&](const json& j, const std::string& path) {
        if (!j.is_string()) throw BadValue(path + " must be a text");
        level.tutorial.push_back(j.get<std::string>());
    });
    return level;
}

}  // namespace

LevelCatalogue LevelCatalogue::Parse(std::string_view text, engine::Log& log, const std::string& source) {
    LevelCatalogue catalogue;
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        log.Error(source + ": not valid JSON; no level can be played");
        return catalogue;
    }
    if (!root.is_object() || !root.contains("levels") || !root["levels"].is_array()) {
        log.Error(source + ": expected an object with a \"levels\" list; no level can be played");
        return catalogue;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "levels" && it.key() != "gameOverReasons")
            log.Warning(source + ": unknown member \"" + it.key() + "\" ignored");

    const json& levels = root["levels"];
    if (levels.size() > kMaxLevels)
        log.Error(source + ": lists " + std::to_string(levels.size()) + " levels; only the first " +
                  std::to_string(kMaxLevels) + " are read");
    for (size_t i = 0; i < std::min(levels.size(), kMaxLevels); ++i) {
        const std::string number = std::to_string(i + 1);
        try {
            catalogue.levels.push_back(ReadLevel(Reader(levels[i], "level " + number, log, source)));
        } catch (const BadValue& e) {
            LevelCatalogue::Level empty;
            empty.malformed = true;
            if (levels[i].is_object() && levels[i].contains("name") && levels[i]["name"].is_string())
                empty.name = levels[i]["name"].get<std::string>();
            log.Error(source + ": " + e.what() + "; level " + number + " is built empty");
            catalogue.levels.push_back(std::move(empty));
        }
    }

    if (root.contains("gameOverReasons")) {
        const json& reasons = root["gameOverReasons"];
        if (!reasons.is_array()) {
            log.Error(source + ": \"gameOverReasons\" must be a list; no reason is shown on the failed panel");
        } else {
            for (size_t i = 0; i < reasons.size(); ++i) {
                try {
                    Reader r(reasons[i], "gameOverReasons[" + std::to_string(i) + "]", log, source);
                    r.AllowOnly({"reason", "icon"});
                    catalogue.gameOverReasons.push_back({r.Text("reason"), r.Text("icon")});
                } catch (const BadValue& e) {
                    // Kept in place (empty) so the later reasons keep their indices.
                    log.Error(source + ": " + e.what() + "; that reason is shown empty");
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
