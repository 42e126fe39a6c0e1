#include "engine/app/windowed/Font.h"

#include "engine/app/windowed/FontCheck.h"
#include "engine/core/BackgroundBatch.h"
#include "engine/core/ParallelFor.h"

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

// A glyph's metrics and distance bitmap, made from the font alone (no atlas), so that several
// can be made at once on different threads.
struct Font::Bitmap {
    Glyph glyph;
    unsigned char* sdf = nullptr;  // stb's allocation
    int w = 0, h = 0, xoff = 0, yoff = 0;
    Bitmap() = default;
    Bitmap(Bitmap&& o) noexcept : glyph(o.glyph), sdf(o.sdf), w(o.w), h(o.h), xoff(o.xoff), yoff(o.yoff) {
        o.sdf = nullptr;
    }
    Bitmap& operator=(Bitmap&& o) noexcept {
        std::swap(glyph, o.glyph), std::swap(sdf, o.sdf), std::swap(w, o.w), std::swap(h, o.h);
        std::swap(xoff, o.xoff), std::swap(yoff, o.yoff);
        return *this;
    }
    ~Bitmap() {
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
    }
};

// Bitmaps made in the background, in code point order.
struct Font::Job {
    std::vector<char32_t> codepoints;
    std::vector<Bitmap> bitmaps;
    std::vector<char> added;  // taken into the atlas
    size_t left = 0;          // not yet taken
    std::unique_ptr<BackgroundBatch> batch;  // last: its threads stop before the bitmaps go
};

Font::Font() = default;

Font::~Font() = default;

const Font::Glyph& Font::GetGlyph(char32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
    if (auto p = pending_.find(codepoint); p != pending_.end()) {
        auto [job, i] = p->second;
        job->batch->Need(i);
        const Glyph& g = AddPiece(*job, i);
        DropFinishedJobs();
        return g;
    }
    Bitmap b = Render(codepoint);
    return Add(codepoint, b);
}

void Font::Bake(std::u32string_view codepoints) {
    std::vector<char32_t> missing;
    for (char32_t c : codepoints)
        if (!glyphs_.count(c)) missing.push_back(c);
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    // A glyph already under way in the background is taken from there (made here if its thread
    // has not begun it), never made twice.
    std::vector<std::pair<Job*, size_t>> from(missing.size(), {nullptr, 0});
    for (size_t i = 0; i < missing.size(); ++i)
        if (auto p = pending_.find(missing[i]); p != pending_.end()) from[i] = p->second;
    std::vector<Bitmap> bitmaps(missing.size());
    constexpr size_t kGlyphsPerThread = 6;
    ParallelFor(missing.size(), kGlyphsPerThread, [&](size_t i) {
        if (from[i].first)
            from[i].first->batch->Need(from[i].second);
        else
            bitmaps[i] = Render(missing[i]);
    });
    for (size_t i = 0; i < missing.size(); ++i)
        from[i].first ? AddPiece(*from[i].first, from[i].second) : Add(missing[i], bitmaps[i]);
    DropFinishedJobs();
}

void Font::BakeInBackground(std::u32string_view codepoints) {
    std::vector<char32_t> missing;
    for (char32_t c : codepoints)
        if (!glyphs_.count(c) && !pending_.count(c)) missing.push_back(c);
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    if (missing.empty()) return;
    auto job = std::make_unique<Job>();
    job->codepoints = std::move(missing);
    const size_t n = job->codepoints.size();
    job->bitmaps.resize(n);
    job->added.assign(n, 0);
    job->left = n;
    for (size_t i = 0; i < n; ++i) pending_[job->codepoints[i]] = {job.get(), i};
    Job* j = job.get();
    job->batch = std::make_unique<BackgroundBatch>(
        n, [this, j](size_t i) { j->bitmaps[i] = Render(j->codepoints[i]); }, BackgroundBatch::DefaultThreads());
    jobs_.push_back(std::move(job));
}

void Font::Collect(size_t limit) {
    size_t taken = 0;
    for (auto& job : jobs_)
        for (size_t i = 0; i < job->codepoints.size() && taken < limit; ++i)
            if (!job->added[i] && job->batch->Done(i)) {
                AddPiece(*job, i);
                ++taken;
            }
    DropFinishedJobs();
}

const Font::Glyph& Font::AddPiece(Job& job, size_t i) {
    const char32_t c = job.codepoints[i];
    const Glyph& g = Add(c, job.bitmaps[i]);
    job.bitmaps[i] = Bitmap();
    job.added[i] = 1;
    --job.left;
    pending_.erase(c);
    return g;
}

void Font::DropFinishedJobs() {
    std::erase_if(jobs_, [](const std::unique_ptr<Job>& j) { return j->left == 0; });
}

Font::Bitmap Font::Render(char32_t codepoint) const {
    Bitmap b;
    Glyph& g = b.glyph;
    const stbtt_fontinfo& info = impl_->info;
    g.index = stbtt_FindGlyphIndex(&info, int(codepoint));  // 0: the font's "missing" box
    if (g.index < 0 || g.index >= info.numGlyphs) g.index = 0;  // a character map may name any number
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, g.index, &advance, &bearing);
    g.advance = float(advance) * scale_;
    // A damaged outline can claim an inverted or enormous box, which the distance-field baker
    // would turn into a wild allocation: such a glyph is drawn as blank space.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, g.index, scale_, scale_, &x0, &y0, &x1, &y1);
    const int limit = 8 * int(kBakeSize);
    if (x1 >= x0 && y1 >= y0 && x1 - x0 <= limit && y1 - y0 <= limit)
        b.sdf = stbtt_GetGlyphSDF(&info, scale_, g.index, kPadding, kOnEdge, float(kOnEdge) / kPadding, &b.w, &b.h,
                                  &b.xoff, &b.yoff);
    return b;
}

const Font::Glyph& Font::Add(char32_t codepoint, Bitmap& b) {
    Glyph g = b.glyph;
    const int w = b.w, h = b.h;
    if (b.sdf && w > 0 && h > 0) {
        glm::ivec2 at;
        bool placed = Place(w, h, &at);
        while (!placed && atlasSize_ < kMaxAtlas) {
            Grow();
            placed = Place(w, h, &at);
        }
        if (placed) {
            for (int row = 0; row < h; ++row)
                std::memcpy(&atlas_[size_t(at.y + row) * size_t(atlasSize_) + size_t(at.x)], b.sdf + row * w,
                            size_t(w));
            g.atlasPos = at;
            g.atlasSize = {w, h};
            g.offset = {float(b.xoff), float(b.yoff)};
            ++revision_;
            if (!change_.any) change_ = {true, false, at, at + glm::ivec2(w, h)};
            change_.min = glm::min(change_.min, at);
            change_.max = glm::max(change_.max, at + glm::ivec2(w, h));
        }
    }
    return glyphs_.emplace(codepoint, g).first->second;
}

Font::AtlasChange Font::TakeChange() {
    AtlasChange c = change_;
    if (c.whole) c.min = {0, 0}, c.max = {atlasSize_, atlasSize_};
    change_ = {};
    return c;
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
    change_.any = change_.whole = true;
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
    return float(stbtt_GetGlyphKernAdvance(&impl_->info, a.index, b.index)) * scale_;
}

}  // namespace engine::gfx
