/*
 * Stores a surface's settings by property name. "_Color" and "_MainTex" are routed to public
 * fields, so writing the field and setting the name reach the same value; other names go to one
 * map per value type. Getters look up with find, so reading an unset name adds no entry.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {
constexpr const char* kColor = "_Color";
constexpr const char* kMainTex = "_MainTex";
}  // namespace

void Material::SetFloat(const std::string& p, float v) { floats_[p] = v; }

float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetColor(const std::string& p, const glm::vec4& v) {
    if (p == kColor)
        color = v;
    else
        colors_[p] = v;
}

glm::vec4 Material::GetColor(const std::string& p) const {
    if (p == kColor) return color;
    auto it = colors_.find(p);
    return it == colors_.end() ? glm::vec4(0.0f) : it->second;
}

void Material::SetTexture(const std::string& p, const std::string& t) {
    if (p == kMainTex)
        mainTexture = t;
    else
        textures_[p] = t;
}

std::string Material::GetTexture(const std::string& p) const {
    if (p == kMainTex) return mainTexture;
    auto it = textures_.find(p);
    return it == textures_.end() ? std::string() : it->second;
}

void Material::SetTextureOffset(const std::string& p, glm::vec2 o) {
    if (p == kMainTex)
        mainTextureOffset = o;
    else
        offsets_[p] = o;
}

glm::vec2 Material::GetTextureOffset(const std::string& p) const {
    if (p == kMainTex) return mainTextureOffset;
    auto it = offsets_.find(p);
    return it == offsets_.end() ? glm::vec2(0.0f) : it->second;
}

// The two main names count as present even when never set; for others an entry in one map is
// enough, such as an offset with no texture.
bool Material::HasProperty(const std::string& p) const {
    return p == kColor || p == kMainTex || floats_.count(p) || colors_.count(p) || textures_.count(p) ||
           offsets_.count(p);
}

}  // namespace engine
