#pragma once
// A TrueType font turned into signed-distance glyphs (stb_truetype) on first use, packed into one
// single-channel atlas image. Distance glyphs baked once at kBakeSize stay sharp from small labels
// to full-screen titles, so one atlas serves every font size the UI asks for. The atlas grows
// when it fills. Baking a distance glyph takes most of a millisecond, so the glyphs of a whole
// screen are baked together (Bake), their bitmaps side by side on several threads, and a whole
// scene's on background threads while its frames go on (BakeInBackground), taken into the atlas a
// frame at a time (Collect). A glyph asked for before its background bitmap is ready is made (or
// waited for) there and then, so a label never shows without its text. The renderer uploads what
// changed (TakeChange) once a frame, as one rectangle.
#include <cstdint>
#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/Assets.h"

namespace engine {
class BackgroundBatch;
}

namespace engine::gfx {

class Font {
public:
    static constexpr float kBakeSize = 40.0f;  // pixel height the glyphs are baked at
    static constexpr int kPadding = 6;         // distance field reach around each glyph, in atlas pixels

    struct Glyph {
        glm::ivec2 atlasPos{0};   // top-left in the atlas, pixels
        glm::ivec2 atlasSize{0};  // 0 for blank glyphs (space)
        glm::vec2 offset{0.0f};   // from the pen on the baseline to the bitmap's top-left, y down, bake pixels
        float advance = 0.0f;     // bake pixels
        int index = 0;            // the font's glyph index (kerning)
    };

    // Null with a one-line reason when the file cannot be read or is not a font.
    // `name`: the font file's asset name, read through `assets`.
    static std::unique_ptr<Font> Load(const platform::AssetSource& assets, const std::string& name, std::string* error);
    ~Font();

    // Baked on first use (one at a time: prefer Bake for many).
    const Glyph& GetGlyph(char32_t codepoint);
    // Bakes every code point of `codepoints` that is not baked yet. The atlas gets them in code
    // point order, so it is the same whatever the threads' timing.
    void Bake(std::u32string_view codepoints);
    bool Baked(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
    // Starts making the bitmaps of these code points (those neither baked nor already under way)
    // on background threads; Collect takes the finished ones into the atlas.
    void BakeInBackground(std::u32string_view codepoints);
    // Adds the background bitmaps finished so far to the atlas; at most `limit` of them.
    void Collect(size_t limit = SIZE_MAX);
    // Code points under way in the background, not yet in the atlas.
    size_t pending() const { return pending_.size(); }

    // The part of the atlas changed since the last call: nothing, a rectangle, or all of it
    // (after it grew, or before the first call).
    struct AtlasChange {
        bool any = false;
        bool whole = false;
        glm::ivec2 min{0}, max{0};  // pixels, max exclusive
    };
    AtlasChange TakeChange();
    // Extra advance between two glyphs, bake pixels.
    float Kerning(const Glyph& a, const Glyph& b) const;
    // Bake pixels; descent is negative (below the baseline).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    int atlasSize() const { return atlasSize_; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    // Changes whenever glyphs are added or the atlas grows.
    int revision() const { return revision_; }
    const std::string& path() const { return path_; }

private:
    struct Bitmap;
    struct Job;
    Font();
    Bitmap Render(char32_t codepoint) const;
    const Glyph& Add(char32_t codepoint, Bitmap& bitmap);
    // Takes a finished background bitmap into the atlas.
    const Glyph& AddPiece(Job& job, size_t i);
    void DropFinishedJobs();
    bool Place(int w, int h, glm::ivec2* at);
    void Grow();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::vector<unsigned char> data_;
    float scale_ = 1.0f;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    int atlasSize_ = 512;
    glm::ivec2 shelf_{1, 1};  // next free spot on the current shelf
    int shelfHeight_ = 0;
    int revision_ = 0;
    AtlasChange change_{true, true, {0, 0}, {0, 0}};
    // Background bakes, last so that they stop before the font data they read goes away.
    std::vector<std::unique_ptr<Job>> jobs_;
    std::unordered_map<char32_t, std::pair<Job*, size_t>> pending_;  // code point -> its job and piece
};

}  // namespace engine::gfx
