/*
 * Decodes PNG files on the CPU, together with their smaller levels, and turns them into GL
 * textures kept by path and wrap mode. Decoding touches no GL and no member, so it runs either
 * inside Get or in a background job started by Preload. Both ways meet in Make, which uploads and
 * stores the result. pending_ maps a key to its job and index; an image leaves it through
 * UploadSome or, if it is drawn sooner, through TakePending. The maps have no lock, so whatever
 * uses them has to stay on the GL thread.
 */
#include "engine/app/windowed/TextureCache.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/core/BackgroundBatch.h"
#include "engine/core/Log.h"
#include "engine/core/ParallelFor.h"
#include "engine/core/Resources.h"

namespace engine::gfx {

namespace {

// The next smaller level of an RGBA image: each pixel the mean of the (up to) four below it.
std::vector<unsigned char> HalfSize(const unsigned char* src, int w, int h, int* outW, int* outH) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<unsigned char> dst(size_t(nw) * size_t(nh) * 4);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            // The clamp matters when a side is already 1: x0 and x1 are then both 0 and the one
            // column counts twice. A width of 5 gives two pixels, made from columns 0 to 3; the
            // last column is left out.
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int c = 0; c < 4; ++c) {
                const int sum = src[(size_t(y0) * size_t(w) + size_t(x0)) * 4 + size_t(c)] +
                                src[(size_t(y0) * size_t(w) + size_t(x1)) * 4 + size_t(c)] +
                                src[(size_t(y1) * size_t(w) + size_t(x0)) * 4 + size_t(c)] +
                                src[(size_t(y1) * size_t(w) + size_t(x1)) * 4 + size_t(c)];
                // Adding 2 rounds to the nearest: a sum of 6 gives 2 rather than 1, and the
                // largest sum, 1020, still gives 255.
                dst[(size_t(y) * size_t(nw) + size_t(x)) * 4 + size_t(c)] = static_cast<unsigned char>((sum + 2) / 4);
            }
        }
    *outW = nw;
    *outH = nh;
    return dst;
}

// The smaller levels of an image, down to one pixel.
struct MipLevel {
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;
};
// Each level is made from the one before it, so 8x2 gives 4x1, 2x1 and 1x1. The full size is not
// in the list, and a 1x1 image gives an empty one.
std::vector<MipLevel> MipChain(const unsigned char* pixels, int w, int h) {
    std::vector<MipLevel> levels;
    const unsigned char* from = pixels;
    while (w > 1 || h > 1) {
        MipLevel l;
        l.pixels = HalfSize(from, w, h, &l.w, &l.h);
        w = l.w, h = l.h;
        levels.push_back(std::move(l));
        from = levels.back().pixels.data();
    }
    return levels;
}

// `mips`: the smaller levels (made by MipChain), or null for none.
GLuint Upload(const unsigned char* pixels, int w, int h, bool repeat, const std::vector<MipLevel>* mips) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mips) {
        // Made on the CPU rather than by glGenerateMipmap, which a software driver may first compile
        // a shader for: a tenth of a second or more on the frame that shows the first texture.
        for (size_t i = 0; i < mips->size(); ++i)
            glTexImage2D(GL_TEXTURE_2D, GLint(i + 1), GL_RGBA8, (*mips)[i].w, (*mips)[i].h, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, (*mips)[i].pixels.data());
        // This filter needs the levels to run unbroken down to 1x1, with each side halved and
        // rounded down, which is how HalfSize sizes them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

}  // namespace

struct TextureCache::Decoded {
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;  // RGBA, top row first; empty when it could not be decoded
    std::vector<MipLevel> mips;
    std::string error;  // why not
};

// Images read and decoded in the background, in the order asked for.
struct TextureCache::Job {
    // These lists share one index per image. They get their final size before the batch starts,
    // because workers write into decoded while the GL thread reads other entries of it.
    std::vector<std::string> keys, paths;
    std::vector<char> repeat, taken;
    std::vector<Decoded> decoded;
    size_t left = 0;
    std::unique_ptr<BackgroundBatch> batch;  // last: its threads stop before the results go
};

namespace {

// Wrapping is a property of the GL texture, so a file used both ways has two entries: r:a.png and
// c:a.png.
std::string KeyOf(const std::string& path, bool repeat) { return (repeat ? "r:" : "c:") + path; }

}  // namespace

TextureCache::TextureCache(Log& log, const Resources& resources) : log_(log), resources_(resources) {}

TextureCache::~TextureCache() { Release(); }

const GlTexture& TextureCache::white() {
    if (!white_.id) {
        const unsigned char px[4] = {255, 255, 255, 255};
        white_.id = Upload(px, 1, 1, true, nullptr);
        white_.repeat = true;
    }
    return white_;
}

bool TextureCache::PngChunksFit(const unsigned char* data, size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    // Here `at` stands on a chunk's 4-byte length, which a 4-byte type follows. The condition also
    // keeps size - at - 8 from wrapping round below zero.
    for (size_t at = 8; at + 8 <= size;) {
        const size_t length = (size_t(data[at]) << 24) | (size_t(data[at + 1]) << 16) | (size_t(data[at + 2]) << 8) |
                              size_t(data[at + 3]);
        if (length > size - at - 8) return false;  // data and its 4-byte check must follow
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        // Length, type and check add 12 bytes to the data: a first chunk with 13 bytes at 8 puts
        // the next one at 33.
        at += 12 + length;
    }
    return true;
}

TextureCache::Decoded TextureCache::Decode(const platform::AssetSource& assets, const std::string& path) {
    Decoded d;
    const auto data = assets.ReadAll(path);
    if (!data) {
        d.error = "cannot be read";
        return d;
    }
    if (data->size() > size_t(INT_MAX)) {
        d.error = "too large a file";
        return d;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(data->data());
    if (!PngChunksFit(bytes, data->size())) {
        d.error = "not a whole PNG image";
        return d;
    }
    // A header may claim any size; one larger than a texture can be is refused before decoding.
    int w = 0, h = 0, channels = 0;
    if (stbi_info_from_memory(bytes, int(data->size()), &w, &h, &channels) &&
        (w > kMaxImageSide || h > kMaxImageSide)) {
        d.error = std::to_string(w) + "x" + std::to_string(h) + " is larger than " +
                  std::to_string(kMaxImageSide) + " a side";
        return d;
    }
    unsigned char* pixels = stbi_load_from_memory(bytes, int(data->size()), &w, &h, &channels, 4);
    if (!pixels || w <= 0 || h <= 0) {
        if (pixels) stbi_image_free(pixels);
        d.error = stbi_failure_reason() ? stbi_failure_reason() : "?";
        return d;
    }
    d.pixels.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    d.w = w, d.h = h;
    d.mips = MipChain(d.pixels.data(), w, h);
    return d;
}

const GlTexture& TextureCache::Make(const std::string& key, const std::string& path, bool repeat, Decoded& d) {
    GlTexture t;
    if (d.pixels.empty()) {
        log_.Error("Image could not be loaded: " + resources_.assets().Describe(path) + " (" + d.error + ")");
        // A failed image is stored too, with id 0, so Get finds it later and neither reads the
        // file nor logs again.
        textures_.emplace(key, t);
        return white();
    }
    t.id = Upload(d.pixels.data(), d.w, d.h, repeat, &d.mips);
    t.size = {d.w, d.h};
    t.loaded = true;
    t.mipmapped = true;
    t.repeat = repeat;
    // Frees the pixels now, as the job that holds them may live on until its other images are
    // taken.
    d = Decoded();
    return textures_.emplace(key, t).first->second;
}

const GlTexture& TextureCache::Get(const std::string& path, bool repeat) {
    const std::string key = KeyOf(path, repeat);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.id ? it->second : white();
    if (pending_.count(key)) return TakePending(key);
    Decoded d = Decode(resources_.assets(), path);
    return Make(key, path, repeat, d);
}

const GlTexture& TextureCache::TakePending(const std::string& key) {
    auto [job, i] = pending_.at(key);
    // Has to come before decoded[i] is read, since a worker may still be writing it.
    job->batch->Need(i);
    pending_.erase(key);
    job->taken[i] = 1;
    --job->left;
    const GlTexture& t = Make(key, job->paths[i], job->repeat[i] != 0, job->decoded[i]);
    // Comes last because it may delete the job whose path and pixels Make was using. The returned
    // texture belongs to the cache, not to the job.
    DropFinishedJobs();
    return t;
}

void TextureCache::Preload(const std::vector<std::pair<std::string, bool>>& images) {
    auto job = std::make_unique<Job>();
    for (const auto& [path, repeat] : images) {
        const std::string key = KeyOf(path, repeat);
        // pending_ fills as the loop runs, so an image listed twice is still queued once.
        if (textures_.count(key) || pending_.count(key)) continue;
        pending_[key] = {job.get(), job->keys.size()};
        job->keys.push_back(key);
        job->paths.push_back(path);
        job->repeat.push_back(repeat ? 1 : 0);
    }
    const size_t n = job->keys.size();
    if (n == 0) return;
    job->taken.assign(n, 0);
    job->decoded.resize(n);
    job->left = n;
    // The job keeps this address when its unique_ptr moves into jobs_, so the workers and pending_
    // can hold plain pointers to it.
    Job* j = job.get();
    job->batch = std::make_unique<BackgroundBatch>(
        n, [j, assets = resources_.assetSource()](size_t i) { j->decoded[i] = Decode(*assets, j->paths[i]); },
        BackgroundBatch::DefaultThreads());
    jobs_.push_back(std::move(job));
}

void TextureCache::UploadSome(size_t budgetBytes) {
    size_t sent = 0;
    for (size_t k = 0; k < jobs_.size() && sent < budgetBytes; ++k) {
        Job& job = *jobs_[k];
        for (size_t i = 0; i < job.keys.size() && sent < budgetBytes; ++i) {
            if (job.taken[i] || !job.batch->Done(i)) continue;
            // Counted before Make empties the entry. The smaller levels add about a third: 512x512
            // is 1048576 bytes and counts as 1398102. The added 1 makes a failed image count as
            // well.
            sent += job.decoded[i].pixels.size() * 4 / 3 + 1;  // with its smaller levels
            job.taken[i] = 1;
            --job.left;
            const std::string key = job.keys[i];
            pending_.erase(key);
            Make(key, job.paths[i], job.repeat[i] != 0, job.decoded[i]);
        }
    }
    DropFinishedJobs();
}

void TextureCache::DropFinishedJobs() {
    std::erase_if(jobs_, [](const std::unique_ptr<Job>& j) { return j->left == 0; });
}

void TextureCache::Release() {
    // The jobs own what pending_ points to, so both are cleared together, before anything could
    // look up a key.
    jobs_.clear();
    pending_.clear();
    for (auto& [key, t] : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    textures_.clear();
    if (white_.id) glDeleteTextures(1, &white_.id);
    white_ = {};
}

}  // namespace engine::gfx
