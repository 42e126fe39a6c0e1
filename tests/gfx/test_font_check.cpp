// Fonts cut short or altered never reach the rasteriser: the check refuses them with a reason, the
// loader returns nothing with one error, and whatever the check lets through draws without a
// fault (the sanitizer build watches every read).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/app/windowed/Font.h"
#include "engine/app/windowed/FontCheck.h"
#include "engine/core/Files.h"
#include "engine/platform/Assets.h"

namespace gfxtest {
namespace {

using engine::gfx::CheckTrueType;
using engine::gfx::Font;
namespace fs = std::filesystem;

std::vector<unsigned char> Shipped(const char* name) {
    auto text = engine::files::ReadAll(std::string(IRONFOLD_ASSETS_DIR) + "/fonts/" + name);
    return text ? std::vector<unsigned char>(text->begin(), text->end()) : std::vector<unsigned char>{};
}

void Put32(std::vector<unsigned char>& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// Offset of a table's directory record.
size_t Record(const std::vector<unsigned char>& d, const char* tag) {
    size_t tables = size_t(d[4] << 8 | d[5]);
    for (size_t i = 0; i < tables; ++i)
        if (std::equal(tag, tag + 4, d.begin() + 12 + 16 * i)) return 12 + 16 * i;
    return 0;
}

// Loads the bytes through the loader as an asset, and draws a few glyphs when it accepts them.
bool LoadAndDraw(const std::vector<unsigned char>& bytes, std::string* error) {
    static const std::string dir = [] {
        std::string d = (fs::temp_directory_path() / ("ironfold-fonts-" + std::to_string(::getpid()))).string();
        fs::create_directories(d + "/fonts");
        return d;
    }();
    {
        std::ofstream out(dir + "/fonts/x.ttf", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto font = Font::Load(*engine::platform::FileAssets(dir), "fonts/x.ttf", error);
    if (!font) return false;
    for (char32_t c : {U'A', U'g', U'\u00e9', U'\u20ac', U'\u4e2d', U'?'}) {
        const auto& a = font->GetGlyph(c);
        const auto& b = font->GetGlyph(U'V');
        (void)font->Kerning(a, b);
    }
    return true;
}

TEST(FontCheck, ShippedFontsPass) {
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        auto d = Shipped(name);
        ASSERT_FALSE(d.empty()) << name;
        EXPECT_EQ(CheckTrueType(d.data(), d.size()), "") << name;
    }
}

TEST(FontCheck, CutOrAlteredFontsAreRefusedWithAReason) {
    const auto good = Shipped("DejaVuSans.ttf");
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    for (size_t len : {size_t(0), size_t(4), size_t(12), size_t(40), good.size() / 3, good.size() / 2, good.size() - 100})
        cases.push_back({"cut short", std::vector<unsigned char>(good.begin(), good.begin() + len)});
    auto with = [&](const char* name, auto edit) {
        auto d = good;
        edit(d);
        cases.push_back({name, d});
    };
    with("glyf past the end", [](auto& d) { Put32(d, Record(d, "glyf") + 12, 0x7fffffff); });
    with("loca far away", [](auto& d) { Put32(d, Record(d, "loca") + 8, 0xfffffff0); });
    with("more glyphs than loca holds", [](auto& d) {
        size_t maxp = size_t(d[Record(d, "maxp") + 8]) << 24 | size_t(d[Record(d, "maxp") + 9]) << 16 |
                      size_t(d[Record(d, "maxp") + 10]) << 8 | d[Record(d, "maxp") + 11];
        d[maxp + 4] = 0xff;
        d[maxp + 5] = 0xff;
    });
    with("a collection", [](auto& d) { Put32(d, 0, 0x74746366); });
    with("CFF outlines", [](auto& d) { Put32(d, 0, 0x4F54544F); });
    with("thousands of tables", [](auto& d) { d[4] = 0xff; });
    // The rasteriser reads the first of two tables of a name, so both would need checking.
    with("two loca tables", [](auto& d) { std::copy_n("loca", 4, d.begin() + Record(d, "post")); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bytes.size()) + " bytes");
        EXPECT_NE(CheckTrueType(c.bytes.data(), c.bytes.size()), "");
        std::string error;
        EXPECT_FALSE(LoadAndDraw(c.bytes, &error));
        EXPECT_NE(error.find("fonts/x.ttf"), std::string::npos) << error;
    }
}

// Single-byte changes anywhere in the font: whatever passes the check loads and draws.
TEST(FontCheck, WhateverPassesDrawsWithoutAFault) {
    const auto good = Shipped("DejaVuSans.ttf");
    ASSERT_FALSE(good.empty());
    std::mt19937 rng(99);
    int passed = 0, refused = 0;
    for (int i = 0; i < 150; ++i) {
        auto d = good;
        // Mostly the directory and the small tables the check reads, sometimes anywhere.
        size_t at = (i % 3) ? rng() % 1024 : rng() % d.size();
        d[at] = static_cast<unsigned char>(rng());
        std::string error;
        (LoadAndDraw(d, &error) ? passed : refused)++;
    }
    EXPECT_GT(passed + refused, 0);
}

}  // namespace
}  // namespace gfxtest
