#pragma once
// Draws every canvas of the UI model over the 3D view, in the model's draw order (canvases by
// sorting order, then hierarchy order with later siblings on top). Images are sprites or plain
// colour, filled images draw only their fill, text is laid out in the shipped TrueType fonts;
// colours carry the alpha of the groups above, and a button's target graphic is tinted while it
// is pressed or cannot be pressed. Rectangles go through their objects' transforms, so rotated
// and scaled widgets draw as they are hit-tested.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/windowed/Batch2D.h"
#include "engine/app/windowed/Font.h"
#include "engine/app/windowed/TextLayout.h"

namespace engine {
class Engine;
class Graphic;
class Image;
class MapView;
class Text;
}  // namespace engine

namespace engine::gfx {

class ShaderWarmer;
class TextureCache;

class UiRenderer {
public:
    UiRenderer(Engine& engine, TextureCache& textures, ShaderWarmer* warmer = nullptr);
    ~UiRenderer();
    bool Init(bool gles, std::string* error);
    void Release();
    void Draw(glm::ivec2 screen);
    // Starts baking the glyphs of every label of the scene and decoding every image it names, shown
    // yet or not, on background threads, so that neither its first frame nor a panel opened later
    // stops to make them all.
    void Prepare();
    int drawCalls() const { return batch_.drawCalls(); }
    // How many times a label's glyphs were placed (a new text, size, style or box); tests.
    long layoutsMade() const { return layoutsMade_; }

private:
    struct FontEntry {
        std::unique_ptr<Font> font;
        GLuint texture = 0;
        int uploadedSize = 0;  // the atlas side on the GPU
    };
    struct CachedLayout {
        std::string text;
        std::string font;
        TextStyle style;
        glm::vec2 box{0.0f};
        TextLayoutResult result;
        glm::vec4 color{1.0f};  // this frame's label colour, tint and fade applied
        long usedFrame = 0;
    };

    struct Item {
        const Graphic* graphic;
        glm::vec4 tint;
    };

    void DrawImage(const Image& image, glm::vec4 tint);
    // Lays the label out when its text, style or box changed, baking its new glyphs.
    void LayOut(const Text& text, glm::vec4 tint);
    void DrawText(const Text& text);
    void DrawMapView(const MapView& view);
    FontSet FontsFor(const std::string& name);
    FontEntry* LoadFont(const std::string& name);
    FontEntry* EntryOf(const Font* font);
    void Upload(FontEntry& f);

    Engine& engine_;
    TextureCache& textures_;
    ShaderWarmer* warmer_;
    Batch2D batch_;
    std::map<std::string, FontEntry> fonts_;  // by file name, without extension
    std::map<const Text*, CachedLayout> layouts_;
    std::map<const Graphic*, glm::vec4> tints_;
    std::vector<Item> items_;  // this frame's graphics in draw order
    long frame_ = 0;
    long layoutsMade_ = 0;
};

}  // namespace engine::gfx
