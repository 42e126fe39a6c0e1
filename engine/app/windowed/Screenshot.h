#pragma once
// Saves pixels (top row first, RGB) as a PNG file, replacing any old file atomically.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine::gfx {

bool SavePng(const std::string& path, const std::vector<unsigned char>& rgb, glm::ivec2 size, std::string* error);

}  // namespace engine::gfx
