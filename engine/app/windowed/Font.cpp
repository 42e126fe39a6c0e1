#include "engine/app/windowed/Font.h"

#include "engine/app/windowed/FontCheck.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>

namespace engine::gfx {

struct Font::Impl {
    stbtt_fontinfo info;
};

namespace {
constexpr int kMaxAtlas = 4096;
constexpr unsigned char kOnEdge = 128;
}  // namespace

std::unique_ptr<Font> Font::Load(const platform::AssetSource& assets, const std::string& name, std::string* error) {
    const std::string path = assets.Describe(name);
    auto bytes = assets.ReadAll(name);
    if (!bytes) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->data_.assign(bytes->begin(), bytes->end());
    f->impl_ = std::make_unique<Impl>();
    // The rasteriser trusts every offset in the file: a cut or hostile font is refused here.
    if (std::string why = CheckTrueType(f->data_.data(), f->data_.size()); !why.empty()) {
        if (error) *error = path + ": " + why;
        return nullptr;
    }
    const int offset = f->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->data_.data(), offset)) {
        if (error) *error = path + " is not a TrueType font";
        return nullptr;
    }
    // Its lookups are not checked; kerning comes from the checked kern table.
    f->impl_->info.gpos = 0;
    f->path_ = path;
    f->scale_ = stbtt_ScaleForPixelHeight(&f->impl_->info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->impl_->info, &ascent, &descent, &gap);
    f->ascent_ = float(ascent) * f->scale_;
    f->descent_ = float(descent) * f->scale_;
    f->lineGap_ = float(gap) * f->scale_;
    f->atlas_.assign(size_t(f->atlasSize_) * size_t(f->atlasSize_), 0);
    return f;
}

Font::~Font() = default;

const Font::Glyph& Font::GetGlyph(char32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
    Glyph g;
    stbtt_fontinfo& info = impl_->info;
    g.index = stbtt_FindGlyphIndex(&info, int(codepoint));  // 0: the font's "missing" box
    if (g.index < 0 || g.index >= info.numGlyphs) g.index = 0;  // a character map may name any number
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, g.index, &advance, &bearing);
    g.advance = float(advance) * scale_;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = nullptr;
    // A damaged outline can claim an inverted or enormous box, which the distance-field baker
    // would turn into a wild allocation: such a glyph is drawn as blank space.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, g.index, scale_, scale_, &x0, &y0, &x1, &y1);
    const int limit = 8 * int(kBakeSize);
    if (x1 >= x0 && y1 >= y0 && x1 - x0 <= limit && y1 - y0 <= limit)
        sdf = stbtt_GetGlyphSDF(&info, scale_, g.index, kPadding, kOnEdge, float(kOnEdge) / kPadding, &w, &h, &xoff,
                                &yoff);
    if (sdf && w > 0 && h > 0) {
        glm::ivec2 at;
        bool placed = Place(w, h, &at);
        while (!placed && atlasSize_ < kMaxAtlas) {
            Grow();
            placed = Place(w, h, &at);
        }
        if (placed) {
            for (int row = 0; row < h; ++row)
                std::memcpy(&atlas_[size_t(at.y + row) * size_t(atlasSize_) + size_t(at.x)], sdf + row * w, size_t(w));
            g.atlasPos = at;
            g.atlasSize = {w, h};
            g.offset = {float(xoff), float(yoff)};
            ++revision_;
        }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return glyphs_.emplace(codepoint, g).first->second;
}

// Shelf packing: glyphs side by side in rows as high as the tallest glyph of the row.
bool Font::Place(int w, int h, glm::ivec2* at) {
    at->x = -1;
    if (w + 2 > atlasSize_) return false;
    if (shelf_.x + w + 1 > atlasSize_) {
        shelf_ = {1, shelf_.y + shelfHeight_ + 1};
        shelfHeight_ = 0;
    }
    if (shelf_.y + h + 1 > atlasSize_) return false;
    *at = shelf_;
    shelf_.x += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void Font::Grow() {
    const int old = atlasSize_;
    atlasSize_ *= 2;
    std::vector<uint8_t> bigger(size_t(atlasSize_) * size_t(atlasSize_), 0);
    for (int row = 0; row < old; ++row)
        std::memcpy(&bigger[size_t(row) * size_t(atlasSize_)], &atlas_[size_t(row) * size_t(old)], size_t(old));
    atlas_.swap(bigger);
    // Glyphs keep their pixel positions; the shelf simply continues with more room to the right.
    ++revision_;
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
    return float(stbtt_GetGlyphKernAdvance(&impl_->info, a.index, b.index)) * scale_;
}

}  // namespace engine::gfx
