#pragma once
// Read-only game resources by path without extension under assets/Resources/ ("CrossPromotion/
// Developers/Studio" finds Studio.xml or Studio.txt). Absolute paths and paths that climb out with
// ".." are refused.
#include <optional>
#include <string>

namespace engine {

class Log;

struct Sprite {
    std::string name;  // file name without extension
    std::string path;  // full path of the image file
};

class Resources {
public:
    explicit Resources(Log& log) : log_(log) {}

    void set_assetsDir(std::string dir) { assetsDir_ = std::move(dir); }
    const std::string& assetsDir() const { return assetsDir_; }
    std::string resourcesDir() const { return assetsDir_ + "/Resources"; }
    // Full path of a data file in assets/ (e.g. "levels.json"), same path checks.
    std::optional<std::string> AssetPath(const std::string& relative) const;

    std::optional<std::string> LoadText(const std::string& path) const;
    std::optional<Sprite> LoadSprite(const std::string& path) const;

    static bool IsSafeRelativePath(const std::string& path);

private:
    std::optional<std::string> FindWithExtension(const std::string& path,
                                                 std::initializer_list<const char*> exts) const;
    Log& log_;
    std::string assetsDir_;
};

}  // namespace engine
