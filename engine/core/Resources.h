#pragma once
// Read-only game data through the platform's asset reader: data files by their name under the
// assets root ("levels.json", "sounds/ui_click.wav"), and resources by path without extension
// under Resources/ ("CrossPromotion/Developers/Studio" finds Studio.xml or Studio.txt). Absolute
// names and names that climb out with ".." are refused.
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Assets.h"

namespace engine {

class Log;

struct Sprite {
    std::string name;  // file name without extension
    std::string path;  // the image's asset name ("Resources/Store/Coins.png")
};

class Resources {
public:
    explicit Resources(Log& log) : log_(log) {}

    // Reads assets from the folder `dir` on the file system.
    void set_assetsDir(std::string dir);
    // Reads assets through `source` (package assets on a phone); `describedAs` names it in messages.
    void set_assetSource(std::shared_ptr<platform::AssetSource> source, std::string describedAs);
    const std::string& assetsDir() const { return assetsDir_; }
    // The reader behind every asset, for loaders that take names already checked (sprites, clips).
    const platform::AssetSource& assets() const { return *source_; }
    std::shared_ptr<const platform::AssetSource> assetSource() const { return source_; }

    // A data file by its name under the assets root, whole or as a stream; nothing when the name is
    // refused (logged) or the file is missing.
    std::optional<std::string> ReadAsset(const std::string& name) const;
    std::unique_ptr<platform::AssetStream> OpenAsset(const std::string& name) const;
    bool AssetExists(const std::string& name) const;
    // Where a data file is read from, for messages.
    std::string DescribeAsset(const std::string& name) const { return source_->Describe(name); }

    std::optional<std::string> LoadText(const std::string& path) const;
    std::optional<Sprite> LoadSprite(const std::string& path) const;

    static bool IsSafeRelativePath(const std::string& path);

private:
    bool CheckName(const std::string& name, const char* what) const;
    std::optional<std::string> FindWithExtension(const std::string& path,
                                                 std::initializer_list<const char*> exts) const;
    Log& log_;
    std::string assetsDir_;
    std::shared_ptr<platform::AssetSource> source_ = platform::NoAssets();
};

}  // namespace engine
