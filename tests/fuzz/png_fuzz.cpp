// Arbitrary bytes as an image, decoded the way the texture cache does: the size a header claims is
// checked before decoding, and decoding never faults.
#include <climits>
#include <cstdint>
#include <cstdlib>

#include <stb_image.h>

#include "engine/app/windowed/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > size_t(INT_MAX)) return 0;
    int w = 0, h = 0, channels = 0;
    if (stbi_info_from_memory(data, int(size), &w, &h, &channels) &&
        (w > engine::gfx::TextureCache::kMaxImageSide || h > engine::gfx::TextureCache::kMaxImageSide))
        return 0;
    if (!engine::gfx::TextureCache::PngChunksFit(data, size)) return 0;
    unsigned char* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (pixels && (w <= 0 || h <= 0)) std::abort();
    stbi_image_free(pixels);
    return 0;
}
