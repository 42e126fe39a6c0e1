/*
 * Walks a font file from its directory down to single glyphs and returns the first problem as
 * text, or an empty string when all checks pass. CheckTrueType first collects the tables as Spans,
 * then checks the fixed headers, whose counts and formats size the later arrays. With those known
 * it runs CheckGlyph on every outline and CheckCmapSubtable on every listed character map, and
 * ends with the optional kern table. Each step relies on the bounds established before it, so the
 * order matters.
 */
#include "engine/app/windowed/FontCheck.h"

#include <cstdint>
#include <map>

namespace engine::gfx {

namespace {

// A view of bytes it does not own. The readers and Sub do no bounds check, so a successful Has
// covering the same bytes must come first. Numbers are big-endian.
struct Span {
    const unsigned char* p = nullptr;
    std::size_t n = 0;
    // Comparing len with the space left, instead of adding at and len, cannot overflow for huge
    // offsets read from the file.
    bool Has(std::size_t at, std::size_t len) const { return at <= n && len <= n - at; }
    std::uint16_t U16(std::size_t at) const { return std::uint16_t(p[at] << 8 | p[at + 1]); }
    std::int16_t S16(std::size_t at) const { return std::int16_t(U16(at)); }
    std::uint32_t U32(std::size_t at) const {
        return std::uint32_t(p[at]) << 24 | std::uint32_t(p[at + 1]) << 16 | std::uint32_t(p[at + 2]) << 8 | p[at + 3];
    }
    Span Sub(std::size_t at, std::size_t len) const { return {p + at, len}; }
};

std::string CheckGlyph(const Span& g, std::uint16_t numGlyphs) {
    // A glyph without data is valid: it has no outline, as with a space.
    if (g.n == 0) return {};
    if (!g.Has(0, 10)) return "a glyph is shorter than its header";
    // A negative count marks a composite glyph, handled by the loop at the end.
    int contours = g.S16(0);
    std::size_t at = 10;
    if (contours >= 0) {
        // Two bytes per contour end, plus the two of the instruction length read further down.
        if (!g.Has(at, 2 * std::size_t(contours) + 2)) return "a glyph's contour list runs past it";
        int points = 0, last = -1;
        for (int c = 0; c < contours; ++c) {
            int end = g.U16(at + 2 * c);
            // The point count is taken from the last end index, so the indices must rise strictly.
            if (end <= last && c > 0) return "a glyph's contours are out of order";
            last = end;
        }
        points = contours > 0 ? last + 1 : 0;
        at += 2 * std::size_t(contours);
        std::size_t instructions = g.U16(at);
        at += 2 + instructions;
        if (!g.Has(at, 0)) return "a glyph's instructions run past it";
        // Flags come first and decide how many coordinate bytes follow, so both sizes are summed
        // before one check. A flag byte of 8 with repeat 3 stands for four points at 2 bytes per
        // axis, adding 8 to each sum.
        std::size_t xBytes = 0, yBytes = 0;
        for (int i = 0; i < points;) {
            if (!g.Has(at, 1)) return "a glyph's flags run past it";
            unsigned char flags = g.p[at++];
            int repeat = 1;
            if (flags & 8) {
                if (!g.Has(at, 1)) return "a glyph's flags run past it";
                repeat += g.p[at++];
            }
            // A repeat may run beyond the last point; the surplus adds no coordinate bytes.
            int count = std::min(repeat, points - i);
            xBytes += std::size_t(count) * ((flags & 2) ? 1 : (flags & 16) ? 0 : 2);
            yBytes += std::size_t(count) * ((flags & 4) ? 1 : (flags & 32) ? 0 : 2);
            i += repeat;
        }
        if (!g.Has(at, xBytes + yBytes)) return "a glyph's points run past it";
        return {};
    }
    for (int components = 0;; ++components) {
        if (components > 256) return "a composite glyph has too many parts";
        if (!g.Has(at, 4)) return "a composite glyph runs past its end";
        std::uint16_t flags = g.U16(at), index = g.U16(at + 2);
        if (index >= numGlyphs) return "a composite glyph names a glyph the font does not have";
        // The record's length depends on its flags: 4 bytes of flags and index, 2 or 4 of
        // arguments, then 0, 2, 4 or 8 of scale. Flags 0x29 give 4 + 4 + 2 = 10 bytes, with
        // another part following because 0x20 is set.
        at += 4 + ((flags & 1) ? 4 : 2);
        at += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
        if (!g.Has(at, 0)) return "a composite glyph runs past its end";
        if (!(flags & 0x20)) return {};
    }
}

std::string CheckCmapSubtable(const Span& cmap, std::size_t off) {
    if (!cmap.Has(off, 4)) return "a character map lies outside its table";
    std::uint16_t format = cmap.U16(off);
    auto need = [&](std::size_t len) { return cmap.Has(off, len); };
    switch (format) {
        case 0: return need(262) ? "" : "a byte character map is cut short";
        case 6: {
            if (!need(10)) return "a trimmed character map is cut short";
            return need(10 + 2 * std::size_t(cmap.U16(off + 8))) ? "" : "a trimmed character map is cut short";
        }
        case 4: {
            if (!need(14)) return "a segment character map is cut short";
            // The file stores twice the segment count, which is also the byte length of each of
            // the four arrays.
            std::size_t segX2 = cmap.U16(off + 6);
            if (segX2 == 0 || segX2 % 2) return "a segment character map has a bad segment count";
            // The extra 2 skips a padding word after the end codes. With off 0 and segX2 4, the
            // arrays start at 14, 20, 24 and 28.
            std::size_t ends = off + 14, starts = ends + segX2 + 2, deltas = starts + segX2, ranges = deltas + segX2;
            std::size_t length = cmap.U16(off + 2);
            if (!cmap.Has(ranges, segX2) || !cmap.Has(off, length) || ranges + segX2 > off + length)
                return "a segment character map's arrays run past it";
            // stb_truetype's search reads these too.
            if (!need(14)) return "a segment character map is cut short";
            for (std::size_t s = 0; s < segX2; s += 2) {
                std::uint16_t end = cmap.U16(ends + s), start = cmap.U16(starts + s), range = cmap.U16(ranges + s);
                // A zero range means the glyph comes from the delta alone, with no glyph array to
                // check.
                if (range == 0 || start > end) continue;
                // The range offset counts from its own slot, and the end code reaches furthest. A
                // slot at 28 with range 4 and codes 65 to 70 gives 28 + 4 + 10 = 42, so bytes 42
                // and 43 must exist.
                std::size_t last = ranges + s + range + 2 * std::size_t(end - start);
                if (!cmap.Has(last, 2) || last + 2 > off + length) return "a segment character map points past it";
            }
            return {};
        }
        case 12:
        case 13: {
            if (!need(16)) return "a group character map is cut short";
            std::size_t groups = cmap.U32(off + 12);
            // Bounding the group count first keeps 12 * groups from overflowing where size_t has
            // 32 bits.
            if (groups > cmap.n / 12 || !need(16 + 12 * groups)) return "a group character map is cut short";
            return {};
        }
        default: return {};  // formats the rasteriser does not read
    }
}

}  // namespace

std::string CheckTrueType(const unsigned char* data, std::size_t size) {
    Span file{data, size};
    if (!file.Has(0, 12)) return "too short to be a font";
    std::uint32_t version = file.U32(0);
    if (version == 0x4F54544F) return "CFF outlines are not supported";
    if (version == 0x74746366) return "font collections are not supported";
    if (version != 0x00010000 && version != 0x74727565) return "not a TrueType font";
    std::size_t tables = file.U16(4);
    if (!file.Has(12, 16 * tables)) return "the table directory runs past the file";
    std::map<std::string, Span> found;
    for (std::size_t i = 0; i < tables; ++i) {
        std::size_t rec = 12 + 16 * i;
        std::string tag(reinterpret_cast<const char*>(data + rec), 4);
        std::size_t off = file.U32(rec + 8), len = file.U32(rec + 12);
        if (!file.Has(off, len)) return "table " + tag + " lies outside the file";
        // The renderer reads the first table of a name: a second one would go unchecked.
        if (!found.emplace(tag, file.Sub(off, len)).second) return "table " + tag + " appears twice";
    }
    // Once these are known to exist, the lookups by found[...] below cannot insert empty Spans.
    for (const char* tag : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
        if (!found.count(tag)) return std::string("table ") + tag + " is missing";
    const Span head = found["head"], maxp = found["maxp"], hhea = found["hhea"], hmtx = found["hmtx"];
    const Span loca = found["loca"], glyf = found["glyf"], cmap = found["cmap"];
    if (head.n < 54) return "table head is cut short";
    if (maxp.n < 6) return "table maxp is cut short";
    if (hhea.n < 36) return "table hhea is cut short";
    const int locFormat = head.S16(50);
    if (locFormat != 0 && locFormat != 1) return "table head has an unknown glyph index format";
    const std::uint16_t numGlyphs = maxp.U16(4);
    if (numGlyphs == 0) return "the font has no glyphs";
    const std::size_t longMetrics = hhea.U16(34);
    if (longMetrics == 0 || longMetrics > numGlyphs) return "table hhea has a bad metrics count";
    // The first longMetrics glyphs take 4 bytes each and the rest 2: 10 glyphs with 4 long ones
    // need 16 + 12 = 28. The check above keeps the subtraction from going negative.
    if (!hmtx.Has(0, 4 * longMetrics + 2 * (numGlyphs - longMetrics))) return "table hmtx is cut short";
    const std::size_t entry = locFormat ? 4 : 2;
    // One entry more than there are glyphs, since a glyph ends where the next begins.
    if (!loca.Has(0, entry * (std::size_t(numGlyphs) + 1))) return "table loca is cut short";
    // The short format stores half the offset, so a stored 50 means byte 100.
    auto locaAt = [&](std::size_t i) { return locFormat ? std::size_t(loca.U32(4 * i)) : 2 * std::size_t(loca.U16(2 * i)); };
    for (std::size_t i = 0; i < numGlyphs; ++i) {
        std::size_t from = locaAt(i), to = locaAt(i + 1);
        // Must come before Sub: with from beyond to, the length would wrap to a huge value.
        if (from > to || to > glyf.n) return "glyph " + std::to_string(i) + " lies outside table glyf";
        if (std::string why = CheckGlyph(glyf.Sub(from, to - from), numGlyphs); !why.empty())
            return why + " (glyph " + std::to_string(i) + ")";
    }
    if (!cmap.Has(0, 4)) return "table cmap is cut short";
    const std::size_t maps = cmap.U16(2);
    if (!cmap.Has(4, 8 * maps)) return "table cmap's list runs past it";
    bool usable = false;
    for (std::size_t i = 0; i < maps; ++i) {
        std::size_t rec = 4 + 8 * i;
        std::uint16_t platform = cmap.U16(rec), encoding = cmap.U16(rec + 2);
        if (std::string why = CheckCmapSubtable(cmap, cmap.U32(rec + 4)); !why.empty()) return why;
        // One Unicode map is enough, but the others must still pass their checks.
        usable = usable || platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    }
    if (!usable) return "no Unicode character map";
    if (auto k = found.find("kern"); k != found.end()) {
        // The two headers take 18 bytes and each pair 6, so 100 pairs need 618.
        const Span kern = k->second;
        // The rasteriser reads the first subtable's pairs when it is a horizontal format 0 one.
        if (kern.Has(0, 4) && kern.U16(2) >= 1 && kern.Has(0, 18) && kern.U16(8) == 1 &&
            !kern.Has(18, 6 * std::size_t(kern.U16(10))))
            return "table kern is cut short";
        if (kern.Has(0, 4) && kern.U16(2) >= 1 && !kern.Has(0, 18)) return "table kern is cut short";
    }
    return {};
}

}  // namespace engine::gfx
