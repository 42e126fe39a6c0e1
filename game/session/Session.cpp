/*
 * Ties the game's process-wide state to one engine at a time. Binding sets a shared pointer that
 * the log functions write through, with stderr as the fallback while nothing is bound.
 * Initialization binds, replaces the record, loads progress and then raises the flag that
 * EnsureInitialized tests.
 */
#include "game/session/Session.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"

namespace game::session {

namespace {

engine::Engine* bound = nullptr;

// Lives among the bound engine's services, so the binding ends when that engine is destroyed.
class SessionBinding : public engine::Service {
public:
    static constexpr int kRank = engine::service_rank::Game + 10;
    using Service::Service;
    ~SessionBinding() override {
        // Compared first, so destroying an engine that is no longer bound does not cut off its
        // successor.
        if (bound == &engine()) bound = nullptr;
    }
    // Before the next scene is built, so it starts on the player's progress if it can be read now.
    void OnSceneUnloaded() override {
        if (bound == &engine()) Kiv_SaveLoad::RetryPendingRead();
    }
};

void Write(engine::LogLevel level, std::string_view text) {
    if (bound) {
        bound->log().Write(level, text);
        return;
    }
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "%s: %.*s\n", engine::Log::LevelName(level), static_cast<int>(text.size()), text.data());
}

}  // namespace

void BindEngine(engine::Engine& engine) {
    engine.service<SessionBinding>();
    bound = &engine;
}

void UnbindEngine() { bound = nullptr; }

engine::Engine* BoundEngine() { return bound; }

void LogInfo(std::string_view text) { Write(engine::LogLevel::Info, text); }
void LogWarning(std::string_view text) { Write(engine::LogLevel::Warning, text); }
void LogError(std::string_view text) { Write(engine::LogLevel::Error, text); }

void InitializeGame(engine::Engine& engine) {
    BindEngine(engine);
    // Replaced before loading, so no value of an earlier session survives where the file lacks a
    // key.
    SaveData::Instance = std::make_unique<SaveData>();
    Kiv_SaveLoad::LoadProgress();
    GameManager::Instance().Initialized = true;
}

bool EnsureInitialized(engine::Engine& engine) {
    // Binds even when already initialized, so a later engine takes over while the progress in
    // memory stays.
    BindEngine(engine);
    if (GameManager::Instance().Initialized) return false;
    InitializeGame(engine);
    return true;
}

void ResetSession() {
    UnbindEngine();
    Kiv_SaveLoad::ForgetPendingRead();
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::ResetInstance();
}

}  // namespace game::session
