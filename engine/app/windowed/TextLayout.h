#pragma once
// Places the glyphs of a label inside its rectangle: UTF-8 text, rich-text tags (<b>, <i>,
// <color=#RRGGBB[AA]> or a colour name, <size=N>; anything else stays literal text), word
// wrapping at the rectangle's width (a word longer than a line is broken), explicit line breaks,
// line spacing and the nine alignments. Text that does not fit vertically overflows, as labels
// in a game UI are expected to (a clipped score is worse than one drawn past its box).
//
// Coordinates are pixels from the rectangle's top-left corner, x right and y down.
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/app/windowed/Font.h"
#include "engine/ui/Text.h"

namespace engine::gfx {

struct TextStyle {
    float fontSize = 14.0f;      // pixels
    float pixelsPerUnit = 1.0f;  // for <size=N>, given in canvas units
    FontStyle style = FontStyle::Normal;
    glm::vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool richText = true;
    bool wrap = true;
};

struct FontSet {
    Font* regular = nullptr;
    Font* bold = nullptr;  // null: regular drawn heavier
};

struct LaidGlyph {
    Font* font = nullptr;
    Font::Glyph glyph;
    glm::vec2 min{0.0f};  // top-left of the glyph's bitmap
    glm::vec2 max{0.0f};
    glm::vec4 color{1.0f};
    bool ownColor = false;  // from a <color> tag rather than the label's colour
    bool italic = false;
    bool fauxBold = false;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    glm::vec2 size{0.0f};  // the laid-out text's extent
    int lines = 0;
};

TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, FontSet fonts, glm::vec2 box);

// A glyph's colour for a label of colour `base`, from a layout made with a white label colour:
// the places of the glyphs do not depend on the colour, so a fading or tinted label keeps its
// layout and is only coloured anew.
inline glm::vec4 Recolor(const LaidGlyph& g, glm::vec4 base) {
    return g.ownColor ? glm::vec4(glm::vec3(g.color), g.color.a * base.a) : base;
}

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine::gfx
