#pragma once
// Where the game keeps its files and finds its data, decided in one place for every platform.
#include <string>

namespace engine::platform {

// The per-application data folder (progress, preferences). Desktop: $XDG_DATA_HOME/ironfold, else
// ~/.local/share/ironfold (the folder SDL's pref path names for this game, so files players already
// have are found); Android: the app's internal storage. Empty, with `error` filled, when the
// system names none; the caller then needs --data-dir.
std::string DefaultDataFolder(std::string* error = nullptr);

// The folder holding the running executable, or empty when the system cannot tell.
std::string ExecutableDir();

// The assets root of a build or an installed game: `share/ironfold/assets` beside the folder of
// the executable (bin/ in both layouts), else the install prefix's copy. Empty when none exists.
// On Android the assets are inside the package and this returns empty: read them by plain names.
std::string DefaultAssetsRoot();

// The assets root found from an executable folder, without looking at the running process; the
// install prefix's folder is the fallback (empty: none).
std::string FindAssetsRoot(const std::string& exeDir, const std::string& installedRoot);

}  // namespace engine::platform
