#pragma once
// One run of the game as a test sees it: NewProcess ends the current engine and starts another on
// the same data folder, as quitting and starting the game again would (the session's singletons
// reset, preferences read from the folder, assets from `assetsDir`); EndProcess ends it for good.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "game/session/Session.h"

namespace enginetest {

inline void NewProcess(std::unique_ptr<engine::Engine>& e, const std::string& dataDir,
                       const std::string& assetsDir = IRONFOLD_ASSETS_DIR, bool echo = false) {
    e.reset();
    game::session::ResetSession();
    e = std::make_unique<engine::Engine>();
    e->log().set_echo(echo);
    e->application().set_persistentDataPath(dataDir);
    e->prefs().Open(engine::files::Join(dataDir, "prefs.json"));
    e->resources().set_assetsDir(assetsDir);
    game::session::BindEngine(*e);
}

inline void EndProcess(std::unique_ptr<engine::Engine>& e) {
    e.reset();
    game::session::ResetSession();
}

}  // namespace enginetest
