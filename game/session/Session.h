#pragma once
// The session's link to the running engine, and the start-up every scene controller shares.
//
// The game's static singletons (SaveData::Instance, GameManager::Instance()) and the static
// Kiv_SaveLoad operations have no object of their own, yet they need an engine: the log, the
// persistent data folder, FindWithTag. They reach it through one process-wide binding:
//
//   * BindEngine(engine) makes `engine` the session's engine. MakeGame's install binds the
//     executable's engine before the first frame; EnsureInitialized and InitializeGame bind the
//     engine they are given, so a scene controller's call keeps the binding right.
//   * BoundEngine() returns it, or null when none is bound (or it has been destroyed: the binding
//     lives as a service of the engine and lets go when the engine goes, so it never dangles).
//   * Static game code logs through LogInfo/LogWarning/LogError below, which write to the bound
//     engine's log and fall back to standard error when there is none.
//
// Every scene controller calls EnsureInitialized(engine()) first thing in its Start; it runs the
// start-up (fresh SaveData::Instance, Kiv_SaveLoad::LoadProgress(), GameManager initialised) once
// per process, so any scene may be started directly. Any behaviour that reads progress before its
// scene controller has started (in Awake, say) may call it too: it is idempotent. The splash is the
// exception: it runs the start-up itself so it can count the game start.
//
// Tests call ResetSession() in their fixture (a fresh "process": default records, no engine bound).
#include <string_view>

namespace engine {
class Engine;
}

namespace game::session {

void BindEngine(engine::Engine& engine);
void UnbindEngine();
engine::Engine* BoundEngine();

void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

// The start-up steps: SaveData::Instance = a new SaveData, Kiv_SaveLoad::LoadProgress(),
// GameManager::Instance().Initialized = true. Runs them whether or not they ran before.
void InitializeGame(engine::Engine& engine);
// Binds the engine and runs InitializeGame when GameManager is not yet initialised; returns
// whether it ran.
bool EnsureInitialized(engine::Engine& engine);

// Back to the state of a fresh process: a default SaveData::Instance, a new GameManager, no engine.
void ResetSession();

}  // namespace game::session
