#pragma once
// Assets read through SDL_RWops: on Android a relative name opens a file inside the app's package
// (SDL reaches the package's asset manager); elsewhere it opens files under `root` like any other
// file, which is how the desktop tests check this backend.
#include <memory>
#include <string>

#include "engine/platform/Assets.h"

namespace engine::platform {

std::shared_ptr<AssetSource> RwAssets(std::string root = {});

}  // namespace engine::platform
