// The one asset reader: the file system backend and the SDL_RWops one (package assets on a phone,
// plain files here) behave the same for whole files, streams and missing names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/TempDir.h"
#include "engine/platform/Assets.h"
#ifdef IRONFOLD_TEST_RWOPS
#include "engine/platform/sdl/RwAssetSource.h"
#endif

namespace {

using engine::platform::AssetSource;
using Factory = std::function<std::shared_ptr<AssetSource>(std::string root)>;

// The name ends up in the reported test name, and make is called with the temporary folder's path
// as the root.
struct Backend {
    const char* name;
    Factory make;
};

class AssetReader : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("levels"));
        // The length 12 counts 7 bytes of JSON, the zero byte and "tail". Without it the string
        // would stop at the zero byte, and a reader that treats data as C text would go unnoticed.
        std::ofstream(dir.file("levels/one.json"), std::ios::binary) << std::string("{\"a\":1}\0tail", 12);
        std::ofstream(dir.file("empty.txt"), std::ios::binary);
        std::string big(200000, 'x');
        // Marks every 997th byte with a changing letter ('a' at 0, 'j' at 997, 's' at 1994), so
        // that pieces joined in the wrong order do not compare equal.
        for (size_t i = 0; i < big.size(); i += 997) big[i] = char('a' + i % 26);
        std::ofstream(dir.file("big.bin"), std::ios::binary) << big;
        bigData = big;
        assets = GetParam().make(dir.path());
    }
    // Declared before the reader, so it is destroyed after it.
    enginetest::TempDir dir;
    std::string bigData;
    std::shared_ptr<AssetSource> assets;
};

TEST_P(AssetReader, WholeFilesComeBackByteForByteAndMissingOnesAsNothing) {
    EXPECT_EQ(assets->ReadAll("levels/one.json"), std::string("{\"a\":1}\0tail", 12));
    // An empty file must give a present but empty string; an empty optional would not compare
    // equal to it.
    EXPECT_EQ(assets->ReadAll("empty.txt"), std::string());
    EXPECT_EQ(assets->ReadAll("big.bin"), bigData) << "longer than one read";
    EXPECT_TRUE(assets->Exists("levels/one.json"));
    // "levels" exists, but as a folder, and must count as missing in all three calls.
    for (const char* missing : {"levels/two.json", "levels", "nothing/at/all.png"}) {
        EXPECT_FALSE(assets->ReadAll(missing).has_value()) << missing;
        EXPECT_EQ(assets->Open(missing), nullptr) << missing;
        EXPECT_FALSE(assets->Exists(missing)) << missing;
    }
    EXPECT_NE(assets->Describe("levels/one.json").find("levels/one.json"), std::string::npos);
}

TEST_P(AssetReader, StreamsReadInPiecesSkipAndKnowTheirSize) {
    auto in = assets->Open("big.bin");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->Size(), int64_t(bigData.size()));
    char buf[10];
    ASSERT_EQ(in->Read(buf, 10), 10u);
    EXPECT_EQ(std::string(buf, 10), bigData.substr(0, 10));
    // Skips count from the current position: 10 read + 990 = 1000.
    ASSERT_TRUE(in->Skip(990));
    ASSERT_EQ(in->Read(buf, 10), 10u);
    EXPECT_EQ(std::string(buf, 10), bigData.substr(1000, 10));
    ASSERT_TRUE(in->Skip(-10));
    ASSERT_EQ(in->Read(buf, 10), 10u);
    EXPECT_EQ(std::string(buf, 10), bigData.substr(1000, 10));
    // Past the end there is nothing more to read, and before the start the stream stays put.
    EXPECT_FALSE(in->Skip(-100000));
    // The refused skip left the stream at 1010, where the previous read ended.
    ASSERT_EQ(in->Read(buf, 10), 10u);
    EXPECT_EQ(std::string(buf, 10), bigData.substr(1010, 10));
    // Unlike the refused skip backwards, this one may not leave the stream where it was: at 1020
    // the next read would still find 10 bytes.
    EXPECT_FALSE(in->Skip(int64_t(bigData.size())));
    EXPECT_EQ(in->Read(buf, 10), 0u);
}

std::vector<Backend> Backends() {
    std::vector<Backend> b{{"Files", [](std::string root) { return engine::platform::FileAssets(std::move(root)); }}};
#ifdef IRONFOLD_TEST_RWOPS
    b.push_back({"RWops", [](std::string root) { return engine::platform::RwAssets(std::move(root)); }});
#endif
    return b;
}

// The suffix must be unique and made of letters, digits or underscores, which a new backend's name
// has to respect.
INSTANTIATE_TEST_SUITE_P(Backends, AssetReader, ::testing::ValuesIn(Backends()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AssetReader, AReaderWithoutAFolderFindsNothing) {
    auto none = engine::platform::NoAssets();
    EXPECT_FALSE(none->ReadAll("levels.json").has_value());
    EXPECT_FALSE(none->Exists("levels.json"));
}

}  // namespace
