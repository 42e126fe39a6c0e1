/*
 * Works out where the game's writable data, its executable and its assets live, and answers with
 * an empty string when a place cannot be found. The data folder comes from the environment first
 * and from the user's home second. The assets root is searched from the executable's folder, so
 * DefaultAssetsRoot hands the result of ExecutableDir to FindAssetsRoot. Nothing here creates a
 * folder.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#if defined(__ANDROID__)
#include <SDL_system.h>
#elif defined(__linux__)
#include <pwd.h>
#include <unistd.h>
#endif

namespace engine::platform {

namespace fs = std::filesystem;

namespace {

#if !defined(__ANDROID__)
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
#if defined(__linux__)
    // A service started without HOME still has an account with a home folder.
    std::vector<char> buf(16384);
    // The strings in pw point into buf, so the folder is copied into the returned string while buf
    // still exists.
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir && *found->pw_dir)
        return found->pw_dir;
#endif
    return {};
}
#endif

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

std::string DefaultDataFolder(std::string* error) {
#if defined(__ANDROID__)
    if (const char* internal = SDL_AndroidGetInternalStoragePath()) return internal;
    if (error) *error = std::string("the app's internal storage is not available: ") + SDL_GetError();
    return {};
#else
    // A relative XDG_DATA_HOME is passed over, so the folder never depends on the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "ironfold").string();
    const std::string home = HomeFolder();
    if (!home.empty()) return (fs::path(home) / ".local" / "share" / "ironfold").string();
    if (error) *error = "neither XDG_DATA_HOME nor a home folder is set";
    return {};
#endif
}

std::string ExecutableDir() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) return exe.parent_path().string();
#endif
    return {};
}

std::string FindAssetsRoot(const std::string& exeDir, const std::string& installedRoot) {
    if (!exeDir.empty()) {
        // "/opt/game/bin" leads to "/opt/game/share/ironfold/assets". exeDir must not end in a
        // slash, or parent_path would strip only that slash.
        const fs::path beside = fs::path(exeDir).parent_path() / "share" / "ironfold" / "assets";
        if (IsFolder(beside)) return beside.lexically_normal().string();
    }
    if (!installedRoot.empty() && IsFolder(installedRoot)) return installedRoot;
    return {};
}

std::string DefaultAssetsRoot() {
#if defined(__ANDROID__)
    return {};
#else
#ifdef IRONFOLD_INSTALLED_ASSETS_DIR
    return FindAssetsRoot(ExecutableDir(), IRONFOLD_INSTALLED_ASSETS_DIR);
#else
    return FindAssetsRoot(ExecutableDir(), {});
#endif
#endif
}

}  // namespace engine::platform
