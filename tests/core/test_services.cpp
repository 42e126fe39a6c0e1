/*
 * Exercises the engine's basic services: atomic file writes, the log, stored preferences, link
 * opening, text resources, scene singletons and work posted to the main thread. Tests that need
 * files use their own temporary directory and read results back from disk, often through a second
 * store, so that values held in memory cannot hide a missing save. Failed writes are provoked by a
 * scoped limit on file size. That limit holds for the whole process, so it should enclose only the
 * write that is meant to fail.
 */
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "Recorder.h"
#include "tests/support/TempDir.h"
#include "engine/core/Files.h"
#include "engine/core/SceneSingleton.h"

using namespace engine;

namespace {

// Lowers the file-size limit so a write fails like a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // By default this signal ends the process when a write passes the limit. Once it is
        // ignored, the write returns an error that the code under test can handle.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    // The limit goes back before the signal handler, the reverse of the constructor, so the small
    // limit is never in force with the previous handler installed.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int);
};

TEST(Files, AtomicWriteReplacesWholeAndAFailedWriteKeepsTheOldFile) {
    enginetest::TempDir dir;
    std::string path = dir.file("state.json");
    ASSERT_TRUE(files::WriteAtomic(path, "old contents"));
    EXPECT_EQ(*files::ReadAll(path), "old contents");
    {
        // The new text has 28 characters, so it cannot fit in 4 bytes. The scope closes before the
        // later writes, which need the normal limit.
        FileSizeLimit limit(4);
        std::string error;
        EXPECT_FALSE(files::WriteAtomic(path, "new contents that do not fit", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(*files::ReadAll(path), "old contents");
    // No temporary files are left behind.
    int count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) ++count;
    // The one entry is state.json itself, so the failed write has removed its temporary file as
    // well.
    EXPECT_EQ(count, 1);
    // A missing parent directory is a failure; the write does not create it.
    EXPECT_FALSE(files::WriteAtomic(dir.file("missing/x.json"), "x"));
}

// Each case: the lines logged, and what standard output shows.
TEST(Log, RepeatsAreFoldedOnTheOutputButAllCaptured) {
    struct Case {
        std::vector<std::pair<engine::LogLevel, std::string>> lines;
        std::string printed;
    };
    using L = engine::LogLevel;
    // In the second case the first "w" is printed at once and the next two are only counted. The
    // arrival of "x" ends the run and prints "repeated 2 times" ahead of it.
    const Case cases[] = {
        {{{L::Info, "a"}, {L::Info, "b"}}, "info: a\ninfo: b\n"},
        {{{L::Warning, "w"}, {L::Warning, "w"}, {L::Warning, "w"}, {L::Info, "x"}},
         "warning: w\nwarning: \u2026 repeated 2 times\ninfo: x\n"},
        {{{L::Warning, "w"}, {L::Error, "w"}, {L::Error, "w"}},  // the level is part of the line
         "warning: w\nerror: w\nerror: \u2026 repeated 1 times\n"},
        {{{L::Info, "a"}, {L::Info, "b"}, {L::Info, "a"}}, "info: a\ninfo: b\ninfo: a\n"},
    };
    for (const Case& c : cases) {
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        {
            // The log lives in its own scope because the third case ends in the middle of a run:
            // no later line arrives to print the count, so the log must be destroyed before the
            // file is read.
            engine::Log log;
            log.set_echo_file(out);
            for (auto& [level, text] : c.lines) log.Write(level, text);
            EXPECT_EQ(log.entries().size(), c.lines.size());
        }  // the log's end prints a pending fold
        std::rewind(out);
        std::string printed;
        for (int ch; (ch = std::fgetc(out)) != EOF;) printed.push_back(static_cast<char>(ch));
        std::fclose(out);
        EXPECT_EQ(printed, c.printed);
    }
    // 200,000 repeats are two lines.
    std::FILE* out = std::tmpfile();
    engine::Log log;
    log.set_echo_file(out);
    // Capturing is off so that the 200,000 entries are not kept in memory.
    log.set_capture(false);
    for (int i = 0; i < 200000; ++i) log.Warning("Ad placement not found");
    // This log is still alive when the file is read, so the pending count has to be flushed first.
    // The output is then the first warning and one line for the other 199,999.
    log.Flush();
    std::rewind(out);
    int lines = 0;
    for (int ch; (ch = std::fgetc(out)) != EOF;) lines += ch == '\n';
    std::fclose(out);
    EXPECT_EQ(lines, 2);
}

TEST(Prefs, ValuesPersistAcrossStoresAndABadFileStartsEmpty) {
    enginetest::TempDir dir;
    Log log;
    log.set_echo(false);
    {
        Prefs p(log);
        p.Open(dir.file("prefs.json"));
        p.SetInt("firstShowFile", 3);
        p.SetFloat("volume", 0.5f);
        p.SetString("name", "Bolt");
    }
    // The first store is gone by now, so these values can only come from the file.
    Prefs p(log);
    p.Open(dir.file("prefs.json"));
    EXPECT_EQ(p.GetInt("firstShowFile"), 3);
    EXPECT_FLOAT_EQ(p.GetFloat("volume"), 0.5f);
    EXPECT_EQ(p.GetString("name"), "Bolt");
    EXPECT_EQ(p.GetInt("absent", 7), 7);
    EXPECT_EQ(p.GetInt("name", 9), 9);  // wrong type reads as the fallback
    p.DeleteKey("name");
    EXPECT_FALSE(p.HasKey("name"));

    ASSERT_TRUE(files::WriteAtomic(dir.file("prefs.json"), "[1, 2"));
    // The text "[1, 2" is cut off and does not parse. The store then opens empty and logs a
    // warning, and none of the earlier keys survive.
    Prefs broken(log);
    broken.Open(dir.file("prefs.json"));
    EXPECT_FALSE(broken.HasKey("firstShowFile"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unreadable"));
}

// The file is replaced by a marker after the first write: a set that changes nothing must leave
// the marker, one that changes the value or its type must write the store again.
TEST(Prefs, SettingAValueToWhatItIsLeavesTheFileAlone) {
    struct Case {
        const char* what;
        std::function<void(Prefs&)> set;
        bool writes;
    };
    // Two rows guard against too loose a comparison: 3 stored as a whole number differs from 3.0
    // set as a float, and a new key set to 0 must be written although an absent key might read as
    // 0.
    const Case cases[] = {
        {"same whole number", [](Prefs& p) { p.SetInt("level", 3); }, false},
        {"same number", [](Prefs& p) { p.SetFloat("volume", 0.5f); }, false},
        {"same text", [](Prefs& p) { p.SetString("name", "Bolt"); }, false},
        {"other whole number", [](Prefs& p) { p.SetInt("level", 4); }, true},
        {"same digits as a number", [](Prefs& p) { p.SetFloat("level", 3.0f); }, true},
        {"other text", [](Prefs& p) { p.SetString("name", "Zip"); }, true},
        {"new key", [](Prefs& p) { p.SetInt("coins", 0); }, true},
        {"absent key deleted", [](Prefs& p) { p.DeleteKey("absent"); }, false},
    };
    const std::string marker = "{\"marker\": 1}\n";
    for (const Case& c : cases) {
        enginetest::TempDir dir;
        Log log;
        log.set_echo(false);
        Prefs p(log);
        p.Open(dir.file("prefs.json"));
        p.SetInt("level", 3);
        p.SetFloat("volume", 0.5f);
        p.SetString("name", "Bolt");
        ASSERT_TRUE(files::WriteAtomic(dir.file("prefs.json"), marker));
        c.set(p);
        EXPECT_EQ(*files::ReadAll(dir.file("prefs.json")) != marker, c.writes) << c.what;
    }
}

TEST(Prefs, ASetAfterAFailedSaveWritesEvenTheSameValue) {
    enginetest::TempDir dir;
    Log log;
    log.set_echo(false);
    Prefs p(log);
    p.Open(dir.file("prefs.json"));
    {
        // The save fails but the value 5 has already been set. The next SetInt brings the same
        // value, so a store that compared values alone would skip the write and the file would
        // never receive it.
        FileSizeLimit limit(4);
        p.SetInt("level", 5);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be saved"));
    p.SetInt("level", 5);
    // A fresh store is needed here, since p could answer from memory.
    Prefs reread(log);
    reread.Open(dir.file("prefs.json"));
    EXPECT_EQ(reread.GetInt("level"), 5);
}

TEST(Prefs, EveryTestSuiteDocumentLoadsWithoutCrashing) {
    std::filesystem::path suite = std::filesystem::path(IRONFOLD_SOURCE_DIR) / "../shared/testdata/json-test-suite/test_parsing";
    if (!std::filesystem::is_directory(suite)) GTEST_SKIP() << "shared test data not present";
    enginetest::TempDir dir;
    Log log;
    log.set_echo(false);
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator(suite)) {
        // Overwriting is required because the SetInt of the previous round has left its own
        // prefs.json in place.
        std::filesystem::copy_file(entry.path(), dir.file("prefs.json"),
                                   std::filesystem::copy_options::overwrite_existing);
        Prefs p(log);
        p.Open(dir.file("prefs.json"));
        p.SetInt("k", 1);  // and the store still writes
        ++n;
    }
    // Keeps the test from passing on an empty or partial folder.
    EXPECT_GT(n, 300);
}

TEST(Application, OnlyWebAndStoreLinksAreOpened) {
    Log log;
    log.set_echo(false);
    Application app(log);
    std::vector<std::string> handed;
    app.set_linkOpener([&](const std::string& u) { handed.push_back(u); });
    EXPECT_TRUE(app.OpenURL("https://example.org/privacy"));
    EXPECT_TRUE(app.OpenURL("market://details?id=com.studio.game"));
    // These cover a local file, a script, a space inside an otherwise allowed link, empty text,
    // and text that begins like a command-line option.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.org/a b", "", "-e https://x"})
        EXPECT_FALSE(app.OpenURL(bad)) << bad;
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_EQ(app.openedLinks(), handed);
}

TEST(Resources, FindsByPathWithoutExtensionAndRefusesEscapes) {
    enginetest::TempDir dir;
    std::filesystem::create_directories(dir.file("Resources/CrossPromotion/Developers"));
    ASSERT_TRUE(files::WriteAtomic(dir.file("Resources/CrossPromotion/Developers/Studio.xml"), "<games/>"));
    // The file really exists one level above Resources, so "../secret" is turned down for leaving
    // the folder and not merely for naming nothing.
    ASSERT_TRUE(files::WriteAtomic(dir.file("secret.txt"), "no"));
    Log log;
    log.set_echo(false);
    Resources r(log);
    r.set_assetsDir(dir.path());
    EXPECT_EQ(r.LoadText("CrossPromotion/Developers/Studio").value_or(""), "<games/>");
    EXPECT_FALSE(r.LoadText("CrossPromotion/Developers/Nobody"));
    for (const char* bad : {"../secret", "/etc/passwd", "CrossPromotion/../../secret", ""})
        EXPECT_FALSE(r.LoadText(bad)) << bad;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Refused"));
}

class Pool : public Behaviour {
    ENGINE_TYPE(Pool)
};
using PoolDirectory = SceneSingleton<Pool, service_rank::Game + 990>;

// The scene's one pool: made on first use, the same while it lives, one already in the scene
// taken up, and another made once it has gone or been switched off.
TEST(SceneSingleton, GivesTheScenesOneObjectOfAKindAndMakesAnotherOnceItIsGone) {
    auto e = enginetest::QuietEngine();
    auto& directory = e->service<PoolDirectory>();
    // Asking for the current object does not make one; Get does.
    EXPECT_EQ(directory.current(), nullptr);
    Pool& first = directory.Get("Pool");
    EXPECT_EQ(&directory.Get("Pool"), &first);
    EXPECT_EQ(first.gameObject()->name, "Pool");
    EXPECT_EQ(first.gameObject()->layer, layers::IgnoreRaycast);
    EXPECT_EQ(e->FindObjectsOfType<Pool>().size(), 1u);

    // A frame passes between Destroy and the next Get, which must then find the pool placed in the
    // scene instead of making its own.
    e->Destroy(first.gameObject());
    GameObject* own = e->CreateGameObject("OwnPool");
    Pool* placed = own->AddComponent<Pool>();
    e->Step(1.0 / 60);
    EXPECT_EQ(&directory.Get("Pool"), placed) << "the one the scene has";

    // The switched-off pool still exists, yet Get passes over it. The name "Pool" rather than
    // "OwnPool" shows that the result is newly made.
    own->SetActive(false);
    Pool& made = directory.Get("Pool");
    EXPECT_NE(&made, placed);
    EXPECT_EQ(made.gameObject()->name, "Pool");
    EXPECT_EQ(directory.current(), &made);
}

TEST(MainThread, WorkPostedFromAnotherThreadRunsInTheNextFrame) {
    auto e = enginetest::QuietEngine();
    std::thread::id ranOn;
    std::thread poster([&] { e->mainThread().Post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first means the read of ranOn cannot race with the poster, and the still empty id
    // shows that posting alone runs nothing.
    poster.join();
    EXPECT_EQ(ranOn, std::thread::id());
    e->Step(1.0 / 60);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
