#pragma once
// GL textures made from image files (PNG, JPEG, ... through stb_image) read through the asset
// reader, one per file, kept for the life of the renderer. A file that cannot be read is reported once and drawn as plain white, so
// a missing sprite shows its widget's colour instead of stopping the game.
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Log;
class Resources;
}

namespace engine::gfx {

struct GlTexture {
    GLuint id = 0;
    glm::ivec2 size{1, 1};
    bool loaded = false;  // false: the white stand-in
};

class TextureCache {
public:
    // Larger than any texture a phone takes.
    static constexpr int kMaxImageSide = 8192;
    // True for a PNG whose every chunk fits in the file: the decoder would reserve what a chunk
    // claims before reading it. The game's images are all PNG, so no other decoder is exposed.
    static bool PngChunksFit(const unsigned char* data, size_t size);
    TextureCache(Log& log, const Resources& resources) : log_(log), resources_(resources) {}
    ~TextureCache() { Release(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // `path`: the image's asset name (a sprite's path). `repeat`: material textures tile; sprites
    // clamp at their edges.
    const GlTexture& Get(const std::string& path, bool repeat);
    // Reads and decodes these images (path, repeat) side by side on a few threads and uploads
    // them, so that the frames that show them later find them ready.
    void Preload(const std::vector<std::pair<std::string, bool>>& images);
    const GlTexture& white();
    void Release();

private:
    Log& log_;
    const Resources& resources_;
    std::map<std::string, GlTexture> textures_;
    GlTexture white_;
};

}  // namespace engine::gfx
