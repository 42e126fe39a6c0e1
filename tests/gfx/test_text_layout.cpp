// Placing text: wrapping, line breaks, alignment, rich-text tags and UTF-8, measured in the
// shipped font (no GL needed).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/windowed/Font.h"
#include "engine/app/windowed/TextLayout.h"

namespace gfxtest {
namespace {

using engine::gfx::DecodeUtf8;
using engine::gfx::Font;
using engine::gfx::LayoutText;
using engine::gfx::TextStyle;

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const auto assets = engine::platform::FileAssets(IRONFOLD_ASSETS_DIR);
        regular = Font::Load(*assets, "fonts/DejaVuSans.ttf", &error);
        bold = Font::Load(*assets, "fonts/DejaVuSans-Bold.ttf", &error);
        ASSERT_TRUE(regular && bold) << error;
        style.fontSize = 20;
    }
    engine::gfx::TextLayoutResult Lay(const std::string& text, glm::vec2 box) {
        return LayoutText(text, style, {regular.get(), bold.get()}, box);
    }
    std::unique_ptr<Font> regular, bold;
    TextStyle style;
};

TEST_F(TextLayout, WordsWrapAtTheBoxWidthAndLongWordsBreak) {
    auto one = Lay("alpha beta gamma delta", {10000, 100});
    EXPECT_EQ(one.lines, 1);
    auto wrapped = Lay("alpha beta gamma delta", {one.size.x * 0.55f, 100});
    EXPECT_EQ(wrapped.lines, 2);
    for (auto& g : wrapped.glyphs) EXPECT_LE(g.max.x, one.size.x * 0.55f + Font::kPadding);
    // The second line starts at the left again, below the first.
    EXPECT_NEAR(wrapped.glyphs.front().min.x, wrapped.glyphs[std::string("alphabeta").size()].min.x, 3.0f);

    auto word = Lay("incomprehensibilities", {60, 100});
    EXPECT_GT(word.lines, 2);
    EXPECT_EQ(word.glyphs.size(), 21u);  // nothing lost

    auto breaks = Lay("one\ntwo\n\nfour", {10000, 100});
    EXPECT_EQ(breaks.lines, 4);
}

TEST_F(TextLayout, AlignmentPlacesTheLinesInsideTheBox) {
    const glm::vec2 box{400, 200};
    auto extent = [](const engine::gfx::TextLayoutResult& r) {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (auto& g : r.glyphs) {
            lo = glm::min(lo, g.min);
            hi = glm::max(hi, g.max);
        }
        return std::pair{lo, hi};
    };
    style.alignment = engine::TextAnchor::UpperLeft;
    auto [l0, h0] = extent(Lay("Sample", box));
    style.alignment = engine::TextAnchor::MiddleCenter;
    auto [l1, h1] = extent(Lay("Sample", box));
    style.alignment = engine::TextAnchor::LowerRight;
    auto [l2, h2] = extent(Lay("Sample", box));
    const float w = h0.x - l0.x;
    EXPECT_LT(l0.x, 4);
    EXPECT_NEAR((l1.x + h1.x) * 0.5f, box.x * 0.5f, 2.0f);
    EXPECT_NEAR(h2.x, box.x, 4.0f + Font::kPadding);
    EXPECT_NEAR(h1.x - l1.x, w, 0.01f);
    EXPECT_LT(l0.y, l1.y);
    EXPECT_LT(l1.y, l2.y);
    EXPECT_LT(h2.y, box.y + 8);

    // Trailing spaces do not push right-aligned text off its edge.
    style.alignment = engine::TextAnchor::UpperRight;
    auto [l3, h3] = extent(Lay("Sample   ", box));
    EXPECT_NEAR(h3.x, h2.x, 0.01f);
}

TEST_F(TextLayout, RichTextTagsStyleTheirSpanAndUnknownTagsStayText) {
    style.color = {1, 1, 1, 1};
    auto r = Lay("<color=#ff0000>ab</color>c<b>d</b><size=40>e</size>", {1000, 100});
    ASSERT_EQ(r.glyphs.size(), 5u);
    EXPECT_EQ(r.glyphs[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(r.glyphs[1].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(r.glyphs[2].color, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(r.glyphs[3].font, bold.get());
    EXPECT_EQ(r.glyphs[2].font, regular.get());
    EXPECT_GT(r.glyphs[4].max.y - r.glyphs[4].min.y, 1.6f * (r.glyphs[2].max.y - r.glyphs[2].min.y));

    EXPECT_EQ(Lay("<color=blue>x</color>", {1000, 100}).glyphs[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(Lay("a<x>b", {1000, 100}).glyphs.size(), 5u);               // not a tag we know
    EXPECT_EQ(Lay("<color=nonsense>a", {1000, 100}).glyphs.size(), 17u);  // bad value: literal
    EXPECT_EQ(Lay("<b>never closed", {1000, 100}).glyphs.size(), 11u);    // spaces draw nothing
    EXPECT_EQ(Lay("</b>stray", {1000, 100}).glyphs.size(), 9u);
    style.richText = false;
    EXPECT_EQ(Lay("<b>x</b>", {1000, 100}).glyphs.size(), 8u);
}

// Laying out once in white and colouring at draw time gives what laying out in each colour
// gives, places and colours alike, nested and translucent tags included.
TEST_F(TextLayout, AWhiteLayoutRecolouredMatchesALayoutInThatColour) {
    const std::string text = "a<color=#00ff0080>b<b>c</b><color=red>d</color></color><size=30>e</size>";
    style.color = glm::vec4(1.0f);
    const auto white = Lay(text, {1000, 100});
    ASSERT_EQ(white.glyphs.size(), 5u);
    for (glm::vec4 base : {glm::vec4(1, 1, 1, 1), glm::vec4(0.2f, 0.4f, 0.6f, 1), glm::vec4(1, 0.5f, 0, 0.3f),
                           glm::vec4(0, 0, 0, 0)}) {
        style.color = base;
        const auto coloured = Lay(text, {1000, 100});
        ASSERT_EQ(coloured.glyphs.size(), white.glyphs.size());
        for (size_t i = 0; i < white.glyphs.size(); ++i) {
            EXPECT_EQ(coloured.glyphs[i].min, white.glyphs[i].min) << i;
            EXPECT_EQ(coloured.glyphs[i].max, white.glyphs[i].max) << i;
            EXPECT_EQ(engine::gfx::Recolor(white.glyphs[i], base), coloured.glyphs[i].color) << i;
        }
    }
}

TEST(Utf8, DecodesCodePointsAndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xc3\xa9t\xc3\xa9", U"\u00e9t\u00e9"},
        {"\xe2\x82\xac", U"\u20ac"},
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
        {"a\xffz", U"a\uFFFDz"},
        {"\xc3", U"\uFFFD"},                      // cut short
        {"\xe2\x28\xa1", U"\uFFFD(\uFFFD"},       // bad continuation
        {"\xc0\xaf", U"\uFFFD\uFFFD"},            // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST_F(TextLayout, TheAtlasGrowsAndKeepsEveryGlyph) {
    const int before = regular->atlasSize();
    std::string many;
    for (char32_t cp = 0x20; cp < 0x2FF; ++cp) {
        // UTF-8 by hand: up to two bytes here.
        if (cp < 0x80)
            many += char(cp);
        else {
            many += char(0xC0 | (cp >> 6));
            many += char(0x80 | (cp & 0x3F));
        }
    }
    style.fontSize = 12;
    Lay(many, {100000, 100});
    EXPECT_GT(regular->atlasSize(), before);
    const Font::Glyph& a = regular->GetGlyph(U'A');
    EXPECT_GT(a.atlasSize.x, 0);
    EXPECT_LE(a.atlasPos.x + a.atlasSize.x, regular->atlasSize());
}

// A screen's glyphs baked together land where one-by-one baking puts them (code point order),
// and the atlas reports only the rectangle they went into, or all of it after it grew.
TEST_F(TextLayout, GlyphsBakedTogetherMatchOneByOneAndReportTheirRectangle) {
    std::string error;
    const auto assets = engine::platform::FileAssets(IRONFOLD_ASSETS_DIR);
    auto single = Font::Load(*assets, "fonts/DejaVuSans.ttf", &error);
    ASSERT_TRUE(single) << error;
    const std::u32string text = U"PLAY SETTINGS 0123456789";
    std::u32string sorted = text;
    std::sort(sorted.begin(), sorted.end());
    for (char32_t c : sorted) single->GetGlyph(c);

    Font::AtlasChange first = regular->TakeChange();
    EXPECT_TRUE(first.any && first.whole);  // nothing is on the GPU yet
    EXPECT_EQ(first.max, glm::ivec2(regular->atlasSize()));
    EXPECT_FALSE(regular->TakeChange().any);
    regular->Bake(text);
    for (char32_t c : text) {
        ASSERT_TRUE(regular->Baked(c));
        const Font::Glyph& a = regular->GetGlyph(c);
        const Font::Glyph& b = single->GetGlyph(c);
        EXPECT_EQ(a.atlasPos, b.atlasPos) << char(c);
        EXPECT_EQ(a.atlasSize, b.atlasSize) << char(c);
        EXPECT_EQ(a.offset, b.offset) << char(c);
        EXPECT_EQ(a.advance, b.advance) << char(c);
    }
    EXPECT_EQ(regular->atlas(), single->atlas());

    const Font::AtlasChange change = regular->TakeChange();
    ASSERT_TRUE(change.any);
    EXPECT_FALSE(change.whole);
    glm::ivec2 lo(1 << 20), hi(0);
    for (char32_t c : text) {
        const Font::Glyph& g = regular->GetGlyph(c);
        if (g.atlasSize.x == 0) continue;  // the blank
        lo = glm::min(lo, g.atlasPos);
        hi = glm::max(hi, g.atlasPos + g.atlasSize);
    }
    EXPECT_EQ(change.min, lo);
    EXPECT_EQ(change.max, hi);
    regular->Bake(text);  // nothing new
    EXPECT_FALSE(regular->TakeChange().any);

    std::u32string many;
    for (char32_t cp = 0x100; cp < 0x2FF; ++cp) many += cp;
    regular->Bake(many);
    const Font::AtlasChange grown = regular->TakeChange();
    EXPECT_TRUE(grown.any && grown.whole);
    EXPECT_EQ(grown.max, glm::ivec2(regular->atlasSize()));
}

// A scene's glyphs baked in the background arrive in the atlas exactly as baked on the spot,
// whichever way a label asks for them: taken as they finish, baked with a label's batch, or one
// at a time before their thread got to them.
TEST_F(TextLayout, GlyphsBakedInTheBackgroundAreTheGlyphsBakedOnTheSpot) {
    std::string error;
    const auto assets = engine::platform::FileAssets(IRONFOLD_ASSETS_DIR);
    auto spot = Font::Load(*assets, "fonts/DejaVuSans.ttf", &error);
    ASSERT_TRUE(spot) << error;
    const std::u32string scene = U"PLAY SETTINGS STORE 0123456789 Quit? abcdefghijklmnopqrstuvwxyz";
    regular->BakeInBackground(scene);
    regular->BakeInBackground(scene);  // already under way: nothing more
    EXPECT_GT(regular->pending(), 0u);
    regular->Bake(U"PLAY");             // a label's batch
    for (char32_t c : std::u32string_view(U"z?Q")) regular->GetGlyph(c);  // one at a time
    for (char32_t c : std::u32string_view(U"PLAYz?Q")) EXPECT_TRUE(regular->Baked(c));
    regular->Collect(3);  // a frame takes what is finished, a few at most
    for (char32_t c : scene) regular->GetGlyph(c);
    EXPECT_EQ(regular->pending(), 0u);
    EXPECT_FALSE(regular->Baked(U'%'));
    for (char32_t c : scene) {
        ASSERT_TRUE(regular->Baked(c));
        const Font::Glyph& a = regular->GetGlyph(c);
        const Font::Glyph& b = spot->GetGlyph(c);
        ASSERT_EQ(a.atlasSize, b.atlasSize) << char(c);
        EXPECT_EQ(a.offset, b.offset) << char(c);
        EXPECT_EQ(a.advance, b.advance) << char(c);
        for (int y = 0; y < a.atlasSize.y; ++y)
            for (int x = 0; x < a.atlasSize.x; ++x)
                ASSERT_EQ(regular->atlas()[size_t(a.atlasPos.y + y) * size_t(regular->atlasSize()) + size_t(a.atlasPos.x + x)],
                          spot->atlas()[size_t(b.atlasPos.y + y) * size_t(spot->atlasSize()) + size_t(b.atlasPos.x + x)])
                    << char(c) << " at " << x << "," << y;
    }
    // A font dropped while its bake is under way waits for the pieces begun and frees the rest.
    auto dropped = Font::Load(*assets, "fonts/DejaVuSans.ttf", &error);
    ASSERT_TRUE(dropped);
    dropped->BakeInBackground(scene);
    dropped.reset();
}

}  // namespace
}  // namespace gfxtest
