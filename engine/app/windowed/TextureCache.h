#pragma once
// GL textures made from image files (PNG through stb_image) read through the asset reader, one
// per file, kept for the life of the renderer. A file that cannot be read is reported once and
// drawn as plain white, so a missing sprite shows its widget's colour instead of stopping the game.
// A scene's images are read and decoded on background threads as it loads (Preload) and go to the
// GPU a few a frame (UploadSome); one drawn before that is finished (or waited for) when drawn.
#include <epoxy/gl.h>

#include <cstddef>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/windowed/ShaderForm.h"

namespace engine {
namespace platform {
class AssetSource;
}
class BackgroundBatch;
class Log;
class Resources;
}

namespace engine::gfx {

struct GlTexture {
    GLuint id = 0;
    glm::ivec2 size{1, 1};
    bool loaded = false;  // false: the white stand-in
    bool mipmapped = false;
    bool repeat = false;
    // What a shader that samples it is compiled for.
    TextureKind kind() const { return TextureKind::Of(GL_TEXTURE_2D, GL_RGBA8, size, mipmapped, repeat); }
};

class TextureCache {
public:
    // Larger than any texture a phone takes.
    static constexpr int kMaxImageSide = 8192;
    // True for a PNG whose every chunk fits in the file: the decoder would reserve what a chunk
    // claims before reading it. The game's images are all PNG, so no other decoder is exposed.
    static bool PngChunksFit(const unsigned char* data, size_t size);
    TextureCache(Log& log, const Resources& resources);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // `path`: the image's asset name (a sprite's path). `repeat`: material textures tile; sprites
    // clamp at their edges.
    const GlTexture& Get(const std::string& path, bool repeat);
    // Starts reading and decoding these images (path, repeat) on background threads, so that the
    // frames that show them later find them ready. Returns at once.
    void Preload(const std::vector<std::pair<std::string, bool>>& images);
    // Uploads preloaded images that are decoded, until about `budgetBytes` went to the GPU (at
    // least one image when any is ready). Called once a frame, before anything is drawn.
    void UploadSome(size_t budgetBytes);
    // Preloaded images not yet on the GPU.
    size_t pending() const { return pending_.size(); }
    const GlTexture& white();
    void Release();

private:
    struct Decoded;
    struct Job;
    // Reads, checks and decodes one image with its smaller levels; safe on any thread.
    static Decoded Decode(const platform::AssetSource& assets, const std::string& path);
    const GlTexture& Make(const std::string& key, const std::string& path, bool repeat, Decoded& d);
    const GlTexture& TakePending(const std::string& key);
    void DropFinishedJobs();

    Log& log_;
    const Resources& resources_;
    std::map<std::string, GlTexture> textures_;
    GlTexture white_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::map<std::string, std::pair<Job*, size_t>> pending_;  // by key, as textures_
};

}  // namespace engine::gfx
