#include "engine/core/Resources.h"

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

bool Resources::IsSafeRelativePath(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
    fs::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<std::string> Resources::AssetPath(const std::string& relative) const {
    if (!IsSafeRelativePath(relative)) {
        log_.Error("Refused asset path '" + relative + "'");
        return std::nullopt;
    }
    return (fs::path(assetsDir_) / relative).string();
}

std::optional<std::string> Resources::FindWithExtension(const std::string& path,
                                                        std::initializer_list<const char*> exts) const {
    if (!IsSafeRelativePath(path)) {
        log_.Error("Refused resource path '" + path + "'");
        return std::nullopt;
    }
    fs::path base = fs::path(resourcesDir()) / path;
    for (const char* ext : exts) {
        fs::path candidate = base;
        candidate += ext;
        if (files::Exists(candidate.string())) return candidate.string();
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) const {
    auto found = FindWithExtension(path, {".txt", ".xml", ".json", ".csv", ".md", ""});
    if (!found) return std::nullopt;
    return files::ReadAll(*found);
}

std::optional<Sprite> Resources::LoadSprite(const std::string& path) const {
    auto found = FindWithExtension(path, {".png", ".jpg"});
    if (!found) return std::nullopt;
    return Sprite{fs::path(*found).stem().string(), *found};
}

}  // namespace engine
