#pragma once
// Checks that a TrueType file's tables lie inside the file and agree with each other before the
// rasteriser, which trusts every offset it reads, is let near it. Covers what drawing text reads:
// the table directory, head, maxp, hhea/hmtx, loca/glyf and every glyph's outline, the cmap
// subtables and the kern table. Collections and CFF outlines are refused.
#include <cstddef>
#include <string>

namespace engine::gfx {

// Empty when the font is safe to hand to the rasteriser; otherwise what is wrong.
std::string CheckTrueType(const unsigned char* data, std::size_t size);

}  // namespace engine::gfx
