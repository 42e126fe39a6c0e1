// The `ironfold` executable in a real X window (Xvfb, Mesa's software renderer): the splash, then
// the main menu, and a screenshot of what was on the screen; and the rule for a missing display.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <set>

#include "tests/support/TempDir.h"
#include "Xvfb.h"
#include "engine/core/Files.h"
#include "nlohmann/json.hpp"

namespace gfxtest {
namespace {

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Png ReadPng(const std::string& path) {
    Png p;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (data) p.rgb.assign(data, data + size_t(p.width) * size_t(p.height) * 3);
    stbi_image_free(data);
    return p;
}

// Not blank: many colours, and the brightness varies across the picture.
void ExpectAPicture(const Png& p) {
    ASSERT_FALSE(p.rgb.empty());
    std::set<int> colours;
    double sum = 0, sum2 = 0;
    const size_t n = p.rgb.size() / 3;
    for (size_t i = 0; i < n; ++i) {
        const int r = p.rgb[i * 3], g = p.rgb[i * 3 + 1], b = p.rgb[i * 3 + 2];
        colours.insert((r << 16) | (g << 8) | b);
        const double y = 0.3 * r + 0.59 * g + 0.11 * b;
        sum += y;
        sum2 += y * y;
    }
    const double mean = sum / double(n), spread = std::sqrt(std::max(0.0, sum2 / double(n) - mean * mean));
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(spread, 10.0);
}

// A sanitizer build of the executable would report what the GL driver and D-Bus hold at exit
// (SDL unloads them first, so the reports cannot be told apart); leaks are checked in-process by
// the other tests of this folder, so the child runs without.
const std::optional<std::string> kNoLeakCheck = std::string("detect_leaks=0");

std::map<std::string, std::optional<std::string>> Env(const std::string& display) {
    return {{"DISPLAY", display},
            {"SDL_AUDIODRIVER", std::string("dummy")},
            {"SDL_VIDEODRIVER", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"ASAN_OPTIONS", kNoLeakCheck}};
}

TEST(WindowedRun, ShowsTheSplashThenTheMainMenuAndSavesTheLastFrame) {
    if (std::string(IRONFOLD_EMULATOR) != "")
        GTEST_SKIP() << "real-clock window test: under the emulator (" IRONFOLD_EMULATOR
                        ") frames are too slow for the 6 s the splash and menu need";
    std::string why;
    auto x = Xvfb::Start(&why);
    if (!x) GTEST_SKIP() << why;
    enginetest::TempDir dir;
    const std::string shot = dir.file("menu.png"), state = dir.file("state.json"), frames = dir.file("frames.txt");
    auto r = RunProcess({IRONFOLD_EXE, "--seconds", "6", "--data-dir", dir.file("data"), "--screenshot", shot,
                         "--state-out", state, "--frame-log", frames},
                        Env(x->display()));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto report = nlohmann::json::parse(*engine::files::ReadAll(state));
    EXPECT_EQ(report["scene"], "MainMenu");
    EXPECT_GT(report["frames"].get<long>(), 60);  // it ran on the real clock, not flat out
    // Real frame times: one per frame, in order of size, the worst one's scene named; the log
    // has a line for each frame.
    const auto& times = report["frameTimes"];
    ASSERT_TRUE(times.is_object()) << report.dump();
    EXPECT_EQ(times["frames"].get<long>(), report["frames"].get<long>());
    const double median = times["median"], p95 = times["p95"], p99 = times["p99"], worst = times["worst"];
    // The run stops after the first frame that ends at or past 6 s, so it overshoots by at most
    // one frame: the bound follows the worst frame rather than a guess at the machine's load.
    const double realtime = report["realtime"];
    EXPECT_GE(realtime, 6.0 - 0.001);
    EXPECT_LE(realtime, 6.0 + worst / 1000.0 + 0.01);
    EXPECT_GT(median, 0.0);
    EXPECT_LE(median, p95);
    EXPECT_LE(p95, p99);
    EXPECT_LE(p99, worst);
    const std::string worstScene = times["worstScene"];
    EXPECT_TRUE(worstScene == "SplashScreen" || worstScene == "MainMenu") << worstScene;
    const std::string log = *engine::files::ReadAll(frames);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), report["frames"].get<long>());
    EXPECT_EQ(log.rfind("0 ", 0), 0u) << log.substr(0, 80);
    const Png p = ReadPng(shot);
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    ExpectAPicture(p);
}

TEST(WindowedRun, WithoutADisplayItSaysSoInOneLineUnlessAskedToRenderOffscreen) {
    enginetest::TempDir dir;
    std::map<std::string, std::optional<std::string>> none = {{"DISPLAY", std::nullopt},
                                                              {"WAYLAND_DISPLAY", std::nullopt},
                                                              {"SDL_VIDEODRIVER", std::nullopt},
                                                              {"SDL_AUDIODRIVER", std::string("dummy")},
                                                              {"ASAN_OPTIONS", kNoLeakCheck}};
    auto r = RunProcess({IRONFOLD_EXE, "--frames", "5", "--data-dir", dir.file("data")}, none);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;

    // --offscreen renders all the same, and --headless needs no display at all.
    const std::string shot = dir.file("offscreen.png");
    r = RunProcess(
        {IRONFOLD_EXE, "--offscreen", "--frames", "30", "--data-dir", dir.file("data"), "--screenshot", shot}, none);
    if (r.status != 0 && r.output.find("context") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.status, 0) << r.output;
    const Png p = ReadPng(shot);
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    r = RunProcess({IRONFOLD_EXE, "--headless", "--frames", "30", "--data-dir", dir.file("data")}, none);
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
}  // namespace gfxtest
