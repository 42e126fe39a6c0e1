/*
 * Turns a UTF-8 label, with optional rich-text tags, into glyph rectangles placed in a box whose y
 * axis points down. LayoutText decodes the text, lets ApplyTag keep a stack of spans, and gives
 * each character left over an Item with its own copy of the current span. The glyphs are baked and
 * measured next, then the items are broken into lines with x counted from the line's start. Only
 * when every line's height and width is known are the lines moved into place by the alignment.
 */
#include "engine/app/windowed/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

namespace engine::gfx {

namespace {

// The look in force at one point of the text. ownColor tells a colour set by a tag from the
// label's base colour.
struct Span {
    glm::vec4 color;
    float size;
    bool bold;
    bool italic;
    bool ownColor = false;
};

// One character on its way through the layout. A newline keeps a null glyph and no advance, and
// ends a line without being stored in it.
struct Item {
    char32_t cp;
    Span span;
    Font* font = nullptr;
    const Font::Glyph* glyph = nullptr;
    float scale = 1.0f;
    float x = 0.0f;
    float advance = 0.0f;
    bool fauxBold = false;
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Takes a colour name in any case, or # with 6 or 8 hex digits, bare or in double quotes.
// "#FF8000" gives red 255/255, green 128/255, blue 0 and alpha 1; with 8 digits the last two are
// alpha. Anything else gives nullopt, which leaves the tag standing as text.
std::optional<glm::vec4> ParseColor(std::string_view v) {
    static const std::pair<const char*, glm::vec4> named[] = {
        {"black", {0, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"fuchsia", {1, 0, 1, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"silver", {0.75f, 0.75f, 0.75f, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"navy", {0, 0, 0.5f, 1}},
        {"teal", {0, 0.5f, 0.5f, 1}},
        {"olive", {0.5f, 0.5f, 0, 1}},
        {"maroon", {0.5f, 0, 0, 1}},
    };
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        std::string hex(v.substr(1));
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // strtoul alone would also accept a sign, leading spaces or a 0x prefix, so each digit is
        // checked first.
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const unsigned long n = std::strtoul(hex.c_str(), nullptr, 16);
        if (hex.size() == 6)
            return glm::vec4(float((n >> 16) & 255) / 255.0f, float((n >> 8) & 255) / 255.0f, float(n & 255) / 255.0f,
                             1.0f);
        return glm::vec4(float((n >> 24) & 255) / 255.0f, float((n >> 16) & 255) / 255.0f,
                         float((n >> 8) & 255) / 255.0f, float(n & 255) / 255.0f);
    }
    std::string lower(v);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (auto& [name, c] : named)
        if (lower == name) return c;
    return std::nullopt;
}

// Reads a tag starting at text[i] == '<'. Applies it to the span stack and returns its length,
// or 0 when it is not a tag we know (then it is shown as written).
size_t ApplyTag(const std::u32string& text, size_t i, float pixelsPerUnit, std::vector<Span>& stack,
                std::vector<char>& kinds) {
    const size_t close = text.find(U'>', i);
    // The limit keeps a stray '<' from reaching for a '>' far off in the text.
    if (close == std::u32string::npos || close - i > 40) return 0;
    std::string tag;
    for (size_t k = i + 1; k < close; ++k) {
        if (text[k] > 127) return 0;
        tag += char(text[k]);
    }
    const size_t length = close - i + 1;
    // A closing tag counts only if it matches the innermost open one: in "<b><i>x</b>" the "</b>"
    // is shown as written, because 'i' is on top. kinds has no entry for the base span, so the
    // stack never runs empty and stack.back() is always valid.
    auto pop = [&](char kind) -> size_t {
        if (kinds.empty() || kinds.back() != kind) return 0;
        kinds.pop_back();
        stack.pop_back();
        return length;
    };
    if (tag == "/b") return pop('b');
    if (tag == "/i") return pop('i');
    if (tag == "/color") return pop('c');
    if (tag == "/size") return pop('s');
    // Starts from the enclosing span, so nested tags add up: a size inside bold stays bold.
    Span s = stack.back();
    char kind = 0;
    if (tag == "b") {
        s.bold = true;
        kind = 'b';
    } else if (tag == "i") {
        s.italic = true;
        kind = 'i';
    } else if (tag.rfind("color=", 0) == 0) {
        auto c = ParseColor(std::string_view(tag).substr(6));
        if (!c) return 0;
        // Alpha is multiplied by the base colour's, not the enclosing tag's, so a faded label
        // fades its coloured parts too. With a base alpha of 0.5, "#FF000080" ends at about 0.25.
        s.color = glm::vec4(glm::vec3(*c), c->a * stack.front().color.a);
        s.ownColor = true;
        kind = 'c';
    } else if (tag.rfind("size=", 0) == 0) {
        char* end = nullptr;
        const double v = std::strtod(tag.c_str() + 5, &end);
        // Refuses a value with no number, with anything after the number (such as "20%"), not
        // above zero, not a number, or over 1000.
        if (end == tag.c_str() + 5 || *end != '\0' || !(v > 0) || v > 1000) return 0;
        s.size = float(v) * pixelsPerUnit;
        kind = 's';
    } else {
        return 0;
    }
    stack.push_back(s);
    kinds.push_back(kind);
    return length;
}

}  // namespace

// Never fails: a malformed byte gives U+FFFD and decoding resumes at the very next byte, so the
// good characters after it survive. E2 82 AC is read as 2, then 0x82, then 0x20AC.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte's top bits give the number of bytes that follow; -1 is a continuation byte
        // on its own or a value that cannot lead.
        const int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra && ok; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each length. A longer form than necessary is refused:
        // C0 80 decodes to 0, below 0x80, and becomes two replacement characters, one for each
        // byte.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

TextLayoutResult LayoutText(std::string_view utf8, const TextStyle& style, FontSet fonts, glm::vec2 box) {
    TextLayoutResult result;
    // The negated comparison also catches a size that is not a number. The bold font may be null,
    // the regular one may not.
    if (!fonts.regular || utf8.empty() || !(style.fontSize > 0)) return result;
    const std::u32string text = DecodeUtf8(utf8);

    // 1. Characters with their span (rich-text tags applied).
    const bool baseBold = style.style == FontStyle::Bold || style.style == FontStyle::BoldAndItalic;
    const bool baseItalic = style.style == FontStyle::Italic || style.style == FontStyle::BoldAndItalic;
    std::vector<Span> stack{{style.color, style.fontSize, baseBold, baseItalic}};
    std::vector<char> kinds;
    std::vector<Item> items;
    items.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (style.richText && text[i] == U'<')
            if (size_t n = ApplyTag(text, i, style.pixelsPerUnit, stack, kinds)) {
                i += n;
                continue;
            }
        Item it{text[i] == U'\t' ? U' ' : text[i], stack.back()};
        // Dropped, so "\r\n" makes one line break.
        if (it.cp == U'\r') {
            ++i;
            continue;
        }
        it.font = it.span.bold && fonts.bold ? fonts.bold : fonts.regular;
        // Without a bold font the regular one is used, and the glyph is flagged for whoever draws
        // it.
        it.fauxBold = it.span.bold && !fonts.bold;
        it.scale = it.span.size / Font::kBakeSize;
        it.advance = text[i] == U'\t' ? 4.0f : 1.0f;  // in advances of the glyph, until it is known
        items.push_back(it);
        ++i;
    }
    // The label's new glyphs are baked together, side by side, rather than one after another.
    std::u32string wanted[2];
    for (const Item& it : items)
        if (it.cp != U'\n') wanted[it.font == fonts.regular ? 0 : 1].push_back(it.cp);
    fonts.regular->Bake(wanted[0]);
    if (fonts.bold) fonts.bold->Bake(wanted[1]);
    for (Item& it : items)
        if (it.cp != U'\n') {
            it.glyph = &it.font->GetGlyph(it.cp);
            // The multiplier set above becomes a width here: a tab over a space glyph 10 wide at
            // scale 0.5 takes 4 * 10 * 0.5 = 20.
            it.advance *= it.glyph->advance * it.scale;
        } else {
            it.advance = 0.0f;
        }

    // 2. Lines: greedy word wrap.
    std::vector<std::vector<Item>> lines(1);
    float x = 0;
    for (Item it : items) {
        auto& line = lines.back();
        if (it.cp == U'\n') {
            lines.emplace_back();
            x = 0;
            continue;
        }
        // Kerning applies only between neighbours on a line from the same font, and moves x before
        // the overflow test.
        if (!line.empty() && line.back().font == it.font && line.back().glyph && it.glyph)
            x += it.font->Kerning(*line.back().glyph, *it.glyph) * it.scale;
        // A space never starts a new line; it hangs past the edge instead. The small margin
        // absorbs rounding, so text exactly as wide as the box still fits.
        const bool overflows = style.wrap && box.x > 0 && x + it.advance > box.x + 0.01f && !IsSpace(it.cp);
        // Breaks after the last space and carries the unfinished word down. With 10 units a
        // character, no kerning and a box of 100, "hello world" overflows at 'd' (100 + 10):
        // "worl" moves to x 0 to 40 and 'd' lands at 40. A word with no space before it is cut
        // where it overflows. A character wider than the box stays on its line when it is the
        // first there.
        if (overflows && !line.empty()) {
            auto lastSpace = std::find_if(line.rbegin(), line.rend(), [](const Item& i) { return IsSpace(i.cp); });
            std::vector<Item> carry;
            if (lastSpace != line.rend()) {
                auto cut = lastSpace.base();  // first item after the space
                carry.assign(cut, line.end());
                line.erase(cut, line.end());
            }
            // Trailing spaces of the finished line stay but do not count for alignment.
            lines.emplace_back();
            x = 0;
            for (Item c : carry) {
                c.x = x;
                x += c.advance;
                lines.back().push_back(c);
            }
        }
        it.x = x;
        x += it.advance;
        lines.back().push_back(it);
    }

    // 3. Line metrics, then alignment.
    struct Metrics {
        float ascent, height, width;
    };
    std::vector<Metrics> metrics;
    float total = 0;
    for (auto& line : lines) {
        float maxSize = 0;
        for (auto& it : line) maxSize = std::max(maxSize, it.span.size);
        // An empty line takes the base size, so blank lines keep their height.
        if (maxSize == 0) maxSize = style.fontSize;
        const float scale = maxSize / Font::kBakeSize;
        float width = 0;
        // The last item that is not a space sets the width; leading spaces count through its x,
        // trailing ones do not.
        for (auto& it : line)
            if (!IsSpace(it.cp)) width = it.x + it.advance;
        Metrics m{fonts.regular->ascent() * scale, fonts.regular->lineHeight() * scale * style.lineSpacing, width};
        metrics.push_back(m);
        total += m.height;
    }
    // The last line needs only its own glyphs' height, not the gap to a line that never comes.
    if (!metrics.empty()) {
        const float scale = std::max(style.fontSize, 1e-3f) / Font::kBakeSize;
        // Swaps the last line's height for one at the base size with the spacing capped at 1. Two
        // lines of height 20 at spacing 1.5 give 60 - 30 + 20 = 50.
        total -= metrics.back().height - fonts.regular->lineHeight() * scale * std::min(style.lineSpacing, 1.0f);
    }
    const int column = int(style.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = int(style.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    // Text taller than the box makes y negative, so middle alignment spills over both edges and
    // lower alignment over the top; `left` does the same sideways. An alignment of 5 is column 2,
    // row 1: right, middle.
    float y = row == 0 ? 0.0f : row == 1 ? (box.y - total) * 0.5f : box.y - total;
    float widest = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Metrics& m = metrics[l];
        widest = std::max(widest, m.width);
        const float left = column == 0 ? 0.0f : column == 1 ? (box.x - m.width) * 0.5f : box.x - m.width;
        const float baseline = y + m.ascent;
        for (const Item& it : lines[l]) {
            // Glyphs with no picture yield no rectangle; their advance is already in the x of what
            // follows.
            if (!it.glyph || it.glyph->atlasSize.x == 0) continue;
            LaidGlyph g;
            g.font = it.font;
            // Copied by value, so the result does not hold the pointer into the font that the
            // items used.
            g.glyph = *it.glyph;
            g.min = {left + it.x + it.glyph->offset.x * it.scale, baseline + it.glyph->offset.y * it.scale};
            g.max = g.min + glm::vec2(it.glyph->atlasSize) * it.scale;
            g.color = it.span.color;
            g.ownColor = it.span.ownColor;
            g.italic = it.span.italic;
            g.fauxBold = it.fauxBold;
            result.glyphs.push_back(g);
        }
        y += m.height;
    }
    result.size = {widest, total};
    result.lines = int(lines.size());
    return result;
}

}  // namespace engine::gfx
