// Every resource and data file the game reads goes through the asset reader it was given (on a
// phone, the package's assets), and names that try to leave the assets never reach it.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

using namespace engine;

// Assets held in memory, as a package's would be: no folder on disk at all.
class MemoryAssets final : public platform::AssetSource {
public:
    std::map<std::string, std::string> files;
    // Names passed to Open and Exists, found or not; Describe leaves no trace here. Mutable
    // because both calls are const.
    mutable std::vector<std::string> asked;

    std::unique_ptr<platform::AssetStream> Open(const std::string& name) const override {
        asked.push_back(name);
        auto it = files.find(name);
        if (it == files.end()) return nullptr;
        // Each stream owns a copy of the bytes and its own position, so it does not depend on the
        // map after Open returns.
        struct Stream : platform::AssetStream {
            std::string data;
            size_t at = 0;
            size_t Read(void* into, size_t n) override {
                // Skip keeps the position within the data, so this subtraction cannot wrap; at the
                // end it gives 0 and the read returns 0.
                n = std::min(n, data.size() - at);
                data.copy(static_cast<char*>(into), n, at);
                at += n;
                return n;
            }
            bool Skip(int64_t d) override {
                // Signed arithmetic lets a skip go backwards: from 3, a skip of -5 gives -2 and is
                // refused with the position unchanged. Landing exactly on the end is allowed.
                if (int64_t(at) + d < 0 || int64_t(at) + d > int64_t(data.size())) return false;
                at = size_t(int64_t(at) + d);
                return true;
            }
            int64_t Size() const override { return int64_t(data.size()); }
        };
        auto s = std::make_unique<Stream>();
        s->data = it->second;
        return s;
    }
    bool Exists(const std::string& name) const override {
        asked.push_back(name);
        return files.count(name) > 0;
    }
    std::string Describe(const std::string& name) const override { return "package:" + name; }
};

TEST(ResourcesThroughTheAssetReader, TextSpritesAndDataFilesComeFromTheGivenSource) {
    Log log;
    log.set_echo(false);
    auto package = std::make_shared<MemoryAssets>();
    package->files = {{"levels.json", "{\"levels\":[]}"},
                      {"Resources/CrossPromotion/Developers/Studio.xml", "<games/>"},
                      {"Resources/Store/Coins.png", "png bytes"}};
    Resources r(log);
    // The second argument is only a label here, not a folder that exists; assetsDir() hands it
    // back below.
    r.set_assetSource(package, "package assets");

    EXPECT_EQ(r.ReadAsset("levels.json"), "{\"levels\":[]}");
    // Callers leave out the "Resources/" prefix and the extension: this name has to reach the
    // entry ending in "Studio.xml", and the sprite below the one ending in "Coins.png".
    EXPECT_EQ(r.LoadText("CrossPromotion/Developers/Studio"), "<games/>");
    auto sprite = r.LoadSprite("Store/Coins");
    ASSERT_TRUE(sprite.has_value());
    EXPECT_EQ(sprite->name, "Coins");
    EXPECT_EQ(r.assets().ReadAll(sprite->path), "png bytes") << "a sprite's path is read through the same reader";
    EXPECT_EQ(r.DescribeAsset("levels.json"), "package:levels.json");
    EXPECT_FALSE(r.ReadAsset("missing.json").has_value());
    EXPECT_FALSE(r.LoadSprite("Store/Missing").has_value());
    EXPECT_EQ(r.assetsDir(), "package assets");
}

TEST(ResourcesThroughTheAssetReader, EscapingNamesAreRefusedBeforeTheReaderSeesThem) {
    Log log;
    log.set_echo(false);
    auto package = std::make_shared<MemoryAssets>();
    Resources r(log);
    r.set_assetSource(package, "package assets");
    // In order: a leading parent step, an absolute path, a path that climbs out only at its second
    // "..", a backslash, and an empty name.
    for (const char* bad : {"../secret.json", "/etc/passwd", "levels/../../x", "a\\b", ""}) {
        EXPECT_FALSE(r.ReadAsset(bad).has_value()) << bad;
        EXPECT_EQ(r.OpenAsset(bad), nullptr) << bad;
        EXPECT_FALSE(r.AssetExists(bad)) << bad;
        EXPECT_FALSE(r.LoadText(bad).has_value()) << bad;
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(package->asked.empty()) << package->asked.front();
    // Five names through four calls each make 20 refusals, and each has to be logged.
    EXPECT_GE(log.Count("Refused"), 20);
}

}  // namespace
