#include "engine/app/windowed/TextureCache.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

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
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int c = 0; c < 4; ++c) {
                const int sum = src[(size_t(y0) * size_t(w) + size_t(x0)) * 4 + size_t(c)] +
                                src[(size_t(y0) * size_t(w) + size_t(x1)) * 4 + size_t(c)] +
                                src[(size_t(y1) * size_t(w) + size_t(x0)) * 4 + size_t(c)] +
                                src[(size_t(y1) * size_t(w) + size_t(x1)) * 4 + size_t(c)];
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

}  // namespace

const GlTexture& TextureCache::white() {
    if (!white_.id) {
        const unsigned char px[4] = {255, 255, 255, 255};
        white_.id = Upload(px, 1, 1, true, nullptr);
    }
    return white_;
}

bool TextureCache::PngChunksFit(const unsigned char* data, size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    for (size_t at = 8; at + 8 <= size;) {
        const size_t length = (size_t(data[at]) << 24) | (size_t(data[at + 1]) << 16) | (size_t(data[at + 2]) << 8) |
                              size_t(data[at + 3]);
        if (length > size - at - 8) return false;  // data and its 4-byte check must follow
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return true;
}

const GlTexture& TextureCache::Get(const std::string& path, bool repeat) {
    const std::string key = (repeat ? "r:" : "c:") + path;
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.id ? it->second : white();
    GlTexture t;
    int w = 0, h = 0, channels = 0;
    const platform::AssetSource& assets = resources_.assets();
    const auto data = assets.ReadAll(path);
    // A header may claim any size; one larger than a texture can be is refused before decoding.
    int claimedW = 0, claimedH = 0, claimedChannels = 0;
    const bool tooLarge = data && data->size() <= size_t(INT_MAX) &&
                          stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(data->data()), int(data->size()),
                                                &claimedW, &claimedH, &claimedChannels) &&
                          (claimedW > kMaxImageSide || claimedH > kMaxImageSide);
    if (data && !PngChunksFit(reinterpret_cast<const unsigned char*>(data->data()), data->size())) {
        log_.Error("Image could not be loaded: " + assets.Describe(path) + " (not a whole PNG image)");
        textures_.emplace(key, t);
        return white();
    }
    if (tooLarge) {
        log_.Error("Image could not be loaded: " + assets.Describe(path) + " (" + std::to_string(claimedW) + "x" +
                   std::to_string(claimedH) + " is larger than " + std::to_string(kMaxImageSide) + " a side)");
        textures_.emplace(key, t);
        return white();
    }
    unsigned char* pixels =
        data && data->size() <= size_t(INT_MAX)
            ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data->data()), int(data->size()), &w, &h,
                                    &channels, 4)
            : nullptr;
    if (pixels && (w <= 0 || h <= 0)) {
        stbi_image_free(pixels);
        pixels = nullptr;
    }
    if (!pixels) {
        const char* why = !data ? "cannot be read" : stbi_failure_reason() ? stbi_failure_reason() : "?";
        log_.Error("Image could not be loaded: " + assets.Describe(path) + " (" + why + ")");
        textures_.emplace(key, t);
        return white();
    }
    const std::vector<MipLevel> mips = MipChain(pixels, w, h);
    t.id = Upload(pixels, w, h, repeat, &mips);
    t.size = {w, h};
    t.loaded = true;
    stbi_image_free(pixels);
    return textures_.emplace(key, t).first->second;
}

void TextureCache::Preload(const std::vector<std::pair<std::string, bool>>& images) {
    struct Decoded {
        std::string path;
        bool repeat = false;
        int w = 0, h = 0;
        std::vector<unsigned char> pixels;
        std::vector<MipLevel> mips;
    };
    std::vector<Decoded> todo;
    for (const auto& image : images) {
        const std::string& path = image.first;
        const bool repeat = image.second;
        if (!textures_.count((repeat ? "r:" : "c:") + path) &&
            std::none_of(todo.begin(), todo.end(), [&](const Decoded& d) { return d.path == path && d.repeat == repeat; }))
            todo.push_back(Decoded{path, repeat, 0, 0, {}, {}});
    }
    const platform::AssetSource& assets = resources_.assets();
    // Only whole, sound images are decoded here; anything else is left to Get, which says why.
    ParallelFor(todo.size(), 1, [&](size_t i) {
        Decoded& d = todo[i];
        const auto data = assets.ReadAll(d.path);
        if (!data || data->size() > size_t(INT_MAX) ||
            !PngChunksFit(reinterpret_cast<const unsigned char*>(data->data()), data->size()))
            return;
        const auto* bytes = reinterpret_cast<const stbi_uc*>(data->data());
        int w = 0, h = 0, channels = 0;
        if (!stbi_info_from_memory(bytes, int(data->size()), &w, &h, &channels) || w <= 0 || h <= 0 ||
            w > kMaxImageSide || h > kMaxImageSide)
            return;
        unsigned char* pixels = stbi_load_from_memory(bytes, int(data->size()), &w, &h, &channels, 4);
        if (!pixels) return;
        d.pixels.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
        stbi_image_free(pixels);
        d.w = w, d.h = h;
        d.mips = MipChain(d.pixels.data(), w, h);
    });
    for (Decoded& d : todo) {
        if (d.pixels.empty()) continue;
        GlTexture t;
        t.id = Upload(d.pixels.data(), d.w, d.h, d.repeat, &d.mips);
        t.size = {d.w, d.h};
        t.loaded = true;
        textures_.emplace((d.repeat ? "r:" : "c:") + d.path, t);
    }
}

void TextureCache::Release() {
    for (auto& [key, t] : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    textures_.clear();
    if (white_.id) glDeleteTextures(1, &white_.id);
    white_ = {};
}

}  // namespace engine::gfx
