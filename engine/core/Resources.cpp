/*
 * Resolves asset names and reads them through one replaceable source. Names given by callers go
 * through CheckName before the source is asked for anything, so a refused name is logged and comes
 * back as an empty result. Text and sprite lookups share FindWithExtension, which settles on one
 * existing file.
 */
#include "engine/core/Resources.h"

#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

bool Resources::IsSafeRelativePath(const std::string& path) {
    // A backslash is an ordinary character to POSIX paths, so "..\x" would be a single part there
    // and slip past the ".." test below.
    if (path.empty() || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
    fs::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole parts are compared: "a..b.txt" passes, while "a/../b" is refused even though it stays
    // under the root.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

void Resources::set_assetsDir(std::string dir) {
    // Must come before the move below, which leaves dir unspecified.
    source_ = platform::FileAssets(dir);
    assetsDir_ = std::move(dir);
}

void Resources::set_assetSource(std::shared_ptr<platform::AssetSource> source, std::string describedAs) {
    if (!source) return;
    source_ = std::move(source);
    assetsDir_ = std::move(describedAs);
}

bool Resources::CheckName(const std::string& name, const char* what) const {
    if (IsSafeRelativePath(name)) return true;
    log_.Error(std::string("Refused ") + what + " path '" + name + "'");
    return false;
}

std::optional<std::string> Resources::ReadAsset(const std::string& name) const {
    if (!CheckName(name, "asset")) return std::nullopt;
    return source_->ReadAll(name);
}

std::unique_ptr<platform::AssetStream> Resources::OpenAsset(const std::string& name) const {
    if (!CheckName(name, "asset")) return nullptr;
    return source_->Open(name);
}

bool Resources::AssetExists(const std::string& name) const {
    return CheckName(name, "asset") && source_->Exists(name);
}

std::optional<std::string> Resources::FindWithExtension(const std::string& path,
                                                        std::initializer_list<const char*> exts) const {
    if (!CheckName(path, "resource")) return std::nullopt;
    const std::string base = "Resources/" + path;
    // List order is priority: with both a.txt and a.xml present, LoadText("a") gets a.txt. Its
    // final "" accepts a path that already has its extension.
    for (const char* ext : exts)
        if (source_->Exists(base + ext)) return base + ext;
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) const {
    auto found = FindWithExtension(path, {".txt", ".xml", ".json", ".csv", ".md", ""});
    if (!found) return std::nullopt;
    return source_->ReadAll(*found);
}

std::optional<Sprite> Resources::LoadSprite(const std::string& path) const {
    auto found = FindWithExtension(path, {".png", ".jpg"});
    if (!found) return std::nullopt;
    return Sprite{fs::path(*found).stem().string(), *found};
}

}  // namespace engine
