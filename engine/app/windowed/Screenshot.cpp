/*
 * Checks an RGB pixel buffer against its size, encodes it as PNG in memory and only then hands the
 * finished bytes to the file writer, so a failed encoding never touches the file at path.
 */
#include "engine/app/windowed/Screenshot.h"

#include <stb_image_write.h>

#include "engine/core/Files.h"

namespace engine::gfx {

bool SavePng(const std::string& path, const std::vector<unsigned char>& rgb, glm::ivec2 size, std::string* error) {
    // Widened to size_t before multiplying so large sizes don't overflow int.
    if (size.x <= 0 || size.y <= 0 || rgb.size() < size_t(size.x) * size_t(size.y) * 3) {
        if (error) *error = "no picture to save";
        return false;
    }
    std::string png;
    auto append = [](void* context, void* data, int n) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(n));
    };
    if (!stbi_write_png_to_func(append, &png, size.x, size.y, 3, rgb.data(), size.x * 3)) {
        if (error) *error = "PNG encoding failed";
        return false;
    }
    return files::WriteAtomic(path, png, error);
}

}  // namespace engine::gfx
