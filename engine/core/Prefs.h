#pragma once
// Key-value preference store: int, float and string by key, kept as a JSON object in the data
// folder ("prefs.json") and rewritten atomically after each change so nothing set is lost (by a
// worker thread while the game is on a screen: files::Save). Setting a value to what it already is
// leaves the file alone.
#include <map>
#include <string>
#include <variant>

namespace engine {

class Log;

class Prefs {
public:
    Prefs(Log& log) : log_(log) {}
    // Binds the store to a file and loads it; a missing or unreadable file gives an empty store.
    void Open(const std::string& path);

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    bool Save();

private:
    using Entry = std::variant<int, float, std::string>;
    void Set(const std::string& key, Entry v);
    Log& log_;
    std::string path_;
    std::map<std::string, Entry> values_;
    bool unsaved_ = false;  // the last save failed: the file lags the store
};

}  // namespace engine
