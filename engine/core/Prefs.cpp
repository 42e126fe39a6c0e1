#include "engine/core/Prefs.h"

#include "engine/core/DataReader.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Durable.h"

namespace engine {

using nlohmann::json;

void Prefs::Open(const std::string& path) {
    path_ = path;
    values_.clear();
    unsaved_ = false;
    // Left by a write cut short between writing and renaming.
    platform::RemoveStaleTemporaries(path);
    auto text = files::ReadAll(path);
    if (!text) return;
    json doc;
    try {
        doc = data::Parse(*text);
        data::Reader root(doc, "");
    } catch (const data::BadValue& e) {
        log_.Warning(data::DataError("Preferences file " + path, e, "it is unreadable; starting with empty preferences"));
        return;
    }
    for (auto& [key, v] : doc.items()) {
        if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX)
            values_[key] = v.get<int>();
        else if (v.is_number())
            values_[key] = v.get<float>();
        else if (v.is_string())
            values_[key] = v.get<std::string>();
        else
            log_.Warning("Preferences file " + path + ": " + key + " must be a whole number, a number or a text; it is dropped");
    }
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

void Prefs::SetInt(const std::string& key, int v) { Set(key, v); }
void Prefs::SetFloat(const std::string& key, float v) { Set(key, v); }
void Prefs::SetString(const std::string& key, const std::string& v) { Set(key, v); }

void Prefs::Set(const std::string& key, Entry v) {
    // Menus set the same values again and again (every scene load, every toggle redraw): a value
    // that is already stored, and already on disk, is not worth a file write. After a failed save
    // the file is behind the store, so any set retries it.
    auto it = values_.find(key);
    if (it != values_.end() && it->second == v && !unsaved_) return;
    values_[key] = std::move(v);
    Save();
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }
void Prefs::DeleteKey(const std::string& key) {
    if (values_.erase(key)) Save();
}
void Prefs::DeleteAll() {
    values_.clear();
    Save();
}

bool Prefs::Save() {
    if (path_.empty()) return true;  // in-memory store (tests, or no data folder)
    json doc = json::object();
    for (auto& kv : values_) std::visit([&](auto&& x) { doc[kv.first] = x; }, kv.second);
    std::string error;
    Log* log = &log_;  // the engine's, which outlives the writes (they finish before the screen closes)
    if (!files::Save(path_, doc.dump(2) + "\n", &error,
                     [log](const std::string& why) { log->Error("Preferences could not be saved: " + why); })) {
        log_.Error("Preferences could not be saved: " + error);
        unsaved_ = true;
        return false;
    }
    unsaved_ = false;
    return true;
}

}  // namespace engine
