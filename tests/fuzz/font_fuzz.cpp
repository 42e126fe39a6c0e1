// Arbitrary bytes as a font: the check refuses what it cannot vouch for, and whatever it lets
// through loads and draws glyphs without a fault.
#include <cstdint>
#include <string>

#include "engine/app/windowed/Font.h"
#include "tests/fuzz/MemoryAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzztest::MemoryAssets assets(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    auto font = engine::gfx::Font::Load(assets, "fonts/fuzz.ttf", &error);
    if (!font) return 0;
    for (char32_t c : {U'A', U'g', U'\u00e9', U'\u4e2d'}) {
        const auto& a = font->GetGlyph(c);
        (void)font->Kerning(a, font->GetGlyph(U'V'));
    }
    return 0;
}
