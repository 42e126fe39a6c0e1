// Where the data folder and the assets are found: the desktop data folder players already have,
// and assets beside the executable in a build tree or an installed game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/support/TempDir.h"
#include "engine/platform/Paths.h"

namespace {

namespace fs = std::filesystem;

// Sets (or clears) an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, DesktopKeepsTheXdgFolderAndFallsBackToTheHomeFolder) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/ironfold"},
        {std::nullopt, "/home/p", "/home/p/.local/share/ironfold"},
        {"", "/home/p", "/home/p/.local/share/ironfold"},
        {"relative/data", "/home/p", "/home/p/.local/share/ironfold"},  // relative XDG folders are ignored
    };
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        std::string error;
        EXPECT_EQ(engine::platform::DefaultDataFolder(&error), c.expected) << c.xdg.value_or("(unset)");
    }
    // Without either the account's home folder is used, never a folder under the working directory.
    EnvVar xdg("XDG_DATA_HOME", std::nullopt);
    EnvVar home("HOME", std::nullopt);
    std::string error;
    const std::string folder = engine::platform::DefaultDataFolder(&error);
    if (folder.empty()) {
        EXPECT_FALSE(error.empty());
    } else {
        EXPECT_TRUE(fs::path(folder).is_absolute()) << folder;
        EXPECT_EQ(fs::path(folder).filename(), "ironfold");
    }
}

TEST(AssetsRoot, FoundBesideTheExecutableElseInTheInstallPrefix) {
    enginetest::TempDir dir;
    fs::create_directories(dir.file("game/bin"));
    fs::create_directories(dir.file("installed/assets"));
    const std::string installed = dir.file("installed/assets");
    using engine::platform::FindAssetsRoot;

    EXPECT_EQ(FindAssetsRoot(dir.file("game/bin"), installed), installed) << "nothing beside it";
    fs::create_directories(dir.file("game/share/ironfold/assets"));
    EXPECT_EQ(FindAssetsRoot(dir.file("game/bin"), installed), dir.file("game/share/ironfold/assets"));
    EXPECT_EQ(FindAssetsRoot(dir.file("elsewhere/bin"), dir.file("missing")), "");
    EXPECT_EQ(FindAssetsRoot("", installed), installed);
}

TEST(AssetsRoot, TheRunningTestKnowsItsOwnFolder) {
    const std::string exe = engine::platform::ExecutableDir();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fs::is_directory(exe)) << exe;
    EXPECT_TRUE(fs::path(exe).is_absolute()) << exe;
}

}  // namespace
