#pragma once
// How a surface looks: a shader name, the main colour and texture (with offset and scale, so a
// texture can scroll), and further named floats, colours and textures the shader reads ("_Rotation"
// of a sky). "_Color" and "_MainTex" name the main colour and texture. Reading a property that was
// never set gives 0 (black, no texture).
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string name, std::string shader = "Standard")
        : name(std::move(name)), shader(std::move(shader)) {}

    std::string name;
    std::string shader = "Standard";
    glm::vec4 color{1.0f};
    std::string mainTexture;
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec2 mainTextureScale{1.0f};
    // Opaque surfaces draw in rising order, nearest first within one order: a level's ground
    // goes after what stands on it, so what stands in front of it hides it before it is shaded.
    int drawOrder = 0;

    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property) const;
    void SetColor(const std::string& property, const glm::vec4& value);
    glm::vec4 GetColor(const std::string& property) const;
    void SetTexture(const std::string& property, const std::string& texture);
    std::string GetTexture(const std::string& property) const;
    void SetTextureOffset(const std::string& property, glm::vec2 offset);
    glm::vec2 GetTextureOffset(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, glm::vec4>& colors() const { return colors_; }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, glm::vec4> colors_;
    std::map<std::string, std::string> textures_;
    std::map<std::string, glm::vec2> offsets_;
};

}  // namespace engine
