#pragma once
// Saves pixels (top row first, RGB) as a PNG file, replacing any old file atomically.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine::gfx {

bool SavePng(const std::string& path, const std::vector<unsigned char>& rgb, glm::ivec2 size, std::string* error);

}  // namespace engine::gfx
