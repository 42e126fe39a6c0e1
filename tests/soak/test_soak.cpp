// Reloads the gameplay scene a few hundred times, pausing and resuming each time, as a long
// session would, and fails when resident memory keeps rising once the first loads have warmed up
// the allocator and the caches. Log capture is off, as in the executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "game/Game.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_GameController.h"
#include "game/session/Session.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

// Resident set in kilobytes (Linux); 0 elsewhere.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes handed out by the allocator and not yet freed (glibc); 0 elsewhere.
long HeapInUse() {
#ifdef __GLIBC__
    return static_cast<long>(mallinfo2().uordblks);
#else
    return 0;
#endif
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

}  // namespace

TEST(Soak, GameplayReloadsAndPausesDoNotGrowMemory) {
    if (ResidentKb() == 0) GTEST_SKIP() << "no /proc/self/statm";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's quarantine holds freed memory on purpose";
#endif
    const int reloads = EnvInt("IRONFOLD_SOAK_RELOADS", 200);
    std::string dir = (fs::temp_directory_path() / ("ironfold-soak-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    game::session::ResetSession();
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    e->log().set_capture(false);
    e->application().set_persistentDataPath(dir);
    e->prefs().Open(engine::files::Join(dir, "prefs.json"));
    e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    engine::app::Options options;
    game::MakeGame().install(*e, options);
    game::GameManager::Instance().CurrentLevel = 1;
    game::GameManager::Instance().CurrentPlayer = 1;

    std::vector<long> rss, heap;
    for (int i = 0; i < reloads; ++i) {
        e->scenes().LoadScene("GamePlay");
        for (int f = 0; f < 4; ++f) e->Step(kFrame);
        if (auto* c = e->FindObjectOfType<game::Kiv_GameController>()) {
            c->PauseGame();
            e->Step(kFrame);
            c->ResumeGame();
        }
        e->Step(kFrame);
        rss.push_back(ResidentKb());
        heap.push_back(HeapInUse());
    }
    e.reset();
    game::session::ResetSession();
    fs::remove_all(dir);

    // Compare the lowest resident size of the second quarter with that of the last quarter: a
    // leak raises the floor, allocator noise does not.
    const size_t n = rss.size();
    auto floorOf = [&](const std::vector<long>& v, size_t from, size_t to) {
        long m = v[from];
        for (size_t i = from; i < to; ++i) m = std::min(m, v[i]);
        return m;
    };
    auto growth = [&](const std::vector<long>& v) {
        return double(floorOf(v, 3 * n / 4, n) - floorOf(v, n / 4, n / 2)) / double(n / 2);
    };
    std::printf("figure soak_reloads %zu\nfigure soak_rss_start_kb %ld\nfigure soak_rss_end_kb %ld\n"
                "figure soak_rss_growth_per_reload_kb %.2f\nfigure soak_heap_growth_per_reload_bytes %.1f\n",
                n, rss.front(), rss.back(), growth(rss), growth(heap));
    // The heap in use shows a leak to the byte; the resident size only what the allocator keeps,
    // which creeps by a fraction of a kilobyte a reload as it fragments.
    if (HeapInUse() > 0) {
        EXPECT_LT(growth(heap), 96.0) << "bytes in use per reload";
    }
    // Under the emulator the resident size is the emulator's own, and it keeps memory for every
    // thread a load starts (the navmesh bake, the decoders) after the thread has ended: only the
    // heap, counted by the game's own allocator, says anything there.
    if (std::string(IRONFOLD_EMULATOR).empty()) {
        EXPECT_LT(growth(rss), 3.0) << "resident kilobytes per reload";
    }
}
