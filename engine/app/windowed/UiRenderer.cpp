/*
 * Turns the active graphics of the UI system's canvases into vertices for one 2D batch. Draw first
 * walks the hierarchy, filling items_ in draw order and placing labels through LayOut, which may
 * add glyphs to a font's atlas. Then it uploads the changed atlases, and only then draws the
 * items, reading label glyphs back from layouts_. Fonts and layouts are cached between frames, and
 * frame_ tells which layouts are in use. Prepare can run beforehand, so that glyphs and images are
 * ready when Draw first needs them.
 */
#include "engine/app/windowed/UiRenderer.h"

#include <functional>

#include "engine/app/windowed/FillShape.h"
#include "engine/app/windowed/MapViewShapes.h"
#include "engine/app/windowed/TextureCache.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/MapView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine::gfx {

namespace {

constexpr const char* kDefaultFont = "DejaVuSans";
// How a pressed or unusable widget's graphic is tinted.
constexpr glm::vec4 kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
constexpr glm::vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr float kItalicSlant = 0.2f;

// Colour is left out: glyphs are placed with a white label colour and coloured as they are drawn.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    // pixelsPerUnit is not compared either. LayOut leaves it at its default, so it cannot differ
    // between two cached styles; once it is set from a label it has to be compared here, or old
    // layouts would be kept.
    return a.fontSize == b.fontSize && a.style == b.style && a.alignment == b.alignment &&
           a.lineSpacing == b.lineSpacing && a.richText == b.richText && a.wrap == b.wrap;
}

void Walk(Transform* t, const std::function<void(GameObject&)>& fn) {
    GameObject* g = t->gameObject();
    // Ends the whole branch: nothing below an inactive or destroyed object is visited. A parent
    // comes before its children, which puts them on top of it.
    if (g->destroyed() || !g->activeInHierarchy()) return;
    fn(*g);
    for (size_t i = 0; i < t->children().size(); ++i) Walk(t->children()[i], fn);
}

glm::vec2 ToScreen(const glm::mat4& m, glm::vec2 p) { return glm::vec2(m * glm::vec4(p, 0.0f, 1.0f)); }

}  // namespace

UiRenderer::UiRenderer(Engine& engine, TextureCache& textures, ShaderWarmer* warmer)
    : engine_(engine), textures_(textures), warmer_(warmer) {}

UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init(bool gles, std::string* error) { return batch_.Init(gles, error, warmer_); }

void UiRenderer::Release() {
    batch_.Release();
    for (auto& [name, f] : fonts_)
        if (f.texture) glDeleteTextures(1, &f.texture);
    fonts_.clear();
    // Laid glyphs point at the fonts just destroyed, so the layouts have to go with them. The
    // destructor does not call Release, so the font textures need this call while the GL context
    // still exists.
    layouts_.clear();
}

UiRenderer::FontEntry* UiRenderer::LoadFont(const std::string& name) {
    if (auto it = fonts_.find(name); it != fonts_.end()) return it->second.font ? &it->second : nullptr;
    // The entry is made before the file is looked for, so a missing or broken font leaves one with
    // a null font and is not tried again. Pointers to entries stay good as the map grows.
    FontEntry& e = fonts_[name];
    const std::string file = "fonts/" + name + ".ttf";
    if (engine_.resources().AssetExists(file)) {
        std::string error;
        e.font = Font::Load(engine_.resources().assets(), file, &error);
        if (!e.font) engine_.log().Error("Font could not be loaded: " + error);
    }
    return e.font ? &e : nullptr;
}

FontSet UiRenderer::FontsFor(const std::string& requested) {
    const std::string name = requested.empty() ? kDefaultFont : requested;
    FontEntry* regular = LoadFont(name);
    if (!regular && name != kDefaultFont) {
        if (!fonts_.count("!" + name)) {
            fonts_["!" + name];  // remember that it was reported
            engine_.log().Warning("Font " + name + " not found in assets/fonts; using " + kDefaultFont);
        }
        // This goes one level deep at most, as the default name fails the test above. If that font
        // is missing too, both pointers come back null and the callers skip the label.
        return FontsFor(kDefaultFont);
    }
    FontEntry* bold = regular ? LoadFont(name + "-Bold") : nullptr;
    return {regular ? regular->font.get() : nullptr, bold ? bold->font.get() : nullptr};
}

UiRenderer::FontEntry* UiRenderer::EntryOf(const Font* font) {
    for (auto& [name, e] : fonts_)
        if (e.font.get() == font) return &e;
    return nullptr;
}

// Called before anything of the frame is drawn: changing a texture that queued draws still
// sample makes the driver wait for them, which cost more than the upload itself.
void UiRenderer::Upload(FontEntry& f) {
    const Font::AtlasChange c = f.font->TakeChange();
    if (!c.any) return;
    if (!f.texture) glGenTextures(1, &f.texture);
    glBindTexture(GL_TEXTURE_2D, f.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int n = f.font->atlasSize();
    if (c.whole || f.uploadedSize != n) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE, f.font->atlas().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        f.uploadedSize = n;
        return;
    }
    // Only the rectangle the new glyphs went into, read out of the whole atlas in place.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, n);
    // With an atlas side of 512, a change from (10, 20) to (30, 28) is read from byte 20 * 512 +
    // 10 = 10250 onwards and sends 20x8 texels.
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, c.min.x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, c.min.y);
    glTexSubImage2D(GL_TEXTURE_2D, 0, c.min.x, c.min.y, c.max.x - c.min.x, c.max.y - c.min.y, GL_RED,
                    GL_UNSIGNED_BYTE, f.font->atlas().data());
    // This state outlives the call. The texture cache's uploads set the alignment but not these
    // three, and would read their images with the wrong row length.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

void UiRenderer::Prepare() {
    std::map<Font*, std::u32string> wanted;
    for (const Text* t : engine_.FindObjectsOfType<Text>(true)) {
        if (t->text.empty()) continue;
        const FontSet fonts = FontsFor(t->font);
        if (!fonts.regular) continue;
        const std::u32string text = DecodeUtf8(t->text);
        const bool bold = t->fontStyle == FontStyle::Bold || t->fontStyle == FontStyle::BoldAndItalic;
        // A tag may switch bold on or off inside a label, so one with a '<' is baked in both fonts
        // when there is a bold one. An untagged bold label then needs the bold font alone.
        const bool tagged = t->richText && t->text.find('<') != std::string::npos;
        if (!bold || tagged || !fonts.bold) wanted[fonts.regular] += text;
        if ((bold || tagged) && fonts.bold) wanted[fonts.bold] += text;
    }
    for (auto& [font, text] : wanted) font->BakeInBackground(text);
    // The flag has to be the one DrawImage passes to Get, as it is part of the cache key;
    // otherwise the preloaded image would not be found.
    std::vector<std::pair<std::string, bool>> images;
    for (const Image* i : engine_.FindObjectsOfType<Image>(true))
        for (const auto* s : {&i->sprite, &i->overrideSprite})
            if (*s) images.emplace_back((*s)->path, i->type == ImageType::Tiled);
    textures_.Preload(images);
}

void UiRenderer::Draw(glm::ivec2 screen) {
    // The first frame is 1, which leaves a usedFrame of 0 to mean a layout not yet made.
    ++frame_;
    // Glyphs the background bake finished since the last frame; the labels laid out below take
    // any they still lack there and then.
    for (auto& [name, f] : fonts_)
        if (f.font) f.font->Collect();
    UISystem* ui = engine_.findService<UISystem>();
    // What is drawn, in order, with the labels laid out first: their new glyphs reach the GPU in
    // one upload per font before the first draw of the frame.
    items_.clear();
    if (ui) {
        for (Canvas* canvas : ui->canvases()) {
            // Filled before the walk, which looks tints up by graphic. A widget that cannot be
            // pressed gets the disabled tint even if it is still held down.
            tints_.clear();
            for (Selectable* s : canvas->gameObject()->GetComponentsInChildren<Selectable>()) {
                Graphic* target = s->targetGraphic.get();
                if (!target) continue;
                if (!s->IsInteractable())
                    tints_[target] = kDisabledTint;
                else if (s->pressed())
                    tints_[target] = kPressedTint;
            }
            Walk(canvas->transform(), [&](GameObject& g) {
                for (auto& c : g.components()) {
                    auto* graphic = dynamic_cast<Graphic*>(c.get());
                    if (!graphic || graphic->destroyed() || !graphic->enabled()) continue;
                    auto tint = tints_.find(graphic);
                    const glm::vec4 t = tint == tints_.end() ? glm::vec4(1.0f) : tint->second;
                    items_.push_back({graphic, t});
                    if (auto* text = dynamic_cast<Text*>(graphic)) LayOut(*text, t);
                }
            });
        }
    }
    for (auto& [name, f] : fonts_)
        if (f.font) Upload(f);
    batch_.Begin(screen);
    for (const Item& item : items_) {
        if (auto* image = dynamic_cast<const Image*>(item.graphic))
            DrawImage(*image, item.tint);
        else if (auto* text = dynamic_cast<const Text*>(item.graphic))
            DrawText(*text);
        else if (auto* map = dynamic_cast<const MapView*>(item.graphic))
            DrawMapView(*map);
    }
    batch_.End();
    // Labels not placed this frame, such as hidden or fully faded ones, lose their layout here. It
    // also keeps the addresses of destroyed labels from piling up as keys.
    std::erase_if(layouts_, [&](auto& kv) { return kv.second.usedFrame != frame_; });
}

void UiRenderer::DrawImage(const Image& image, glm::vec4 tint) {
    RectTransform* rt = image.rectTransform();
    if (!rt) return;
    glm::vec4 color = image.color * tint;
    color.a = image.EffectiveAlpha() * tint.a;
    if (color.a <= 0.0f) return;
    Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;

    const auto& sprite = image.activeSprite();
    const bool tiled = image.type == ImageType::Tiled;
    const GlTexture& tex = sprite ? textures_.Get(sprite->path, tiled) : textures_.white();
    if (image.preserveAspect && tex.loaded) {
        // Shrinks one side to the sprite's shape and shares out the freed space by the pivot. A
        // 200x100 rectangle with a square sprite becomes 100 wide and, with pivot.x at 0.5, moves
        // right by 50.
        const float aspect = float(tex.size.x) / float(tex.size.y);
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * rt->pivot.x;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * rt->pivot.y;
            r.height = h;
        }
    }
    glm::vec2 uvScale{1.0f};
    // Counts repeats: a width of 256 over a 64-pixel sprite gives 4. Coordinates above 1 tile
    // because Get was asked for a repeating texture.
    if (tiled && tex.loaded) uvScale = glm::vec2(r.width / float(tex.size.x), r.height / float(tex.size.y));

    std::vector<glm::vec2> shape;
    if (image.type == ImageType::Filled)
        shape = FillShape(r, image.fillMethod, image.fillOrigin, image.fillClockwise, image.fillAmount());
    else
        shape = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
    if (shape.size() < 3) return;

    const glm::mat4 m = image.transform()->localToWorldMatrix();
    std::vector<Vertex2D> v;
    v.reserve(shape.size());
    // Without a sprite (or with one that failed to load, drawn white) the colour is all there is.
    const Paint paint = tex.id == textures_.white().id ? Paint::Solid : Paint::Image;
    for (glm::vec2 p : shape) {
        // The fraction is taken over the whole rectangle, so a partly filled image shows the
        // matching part of its sprite instead of squeezing all of it in. When tiled, v is 0 at the
        // top edge, so a cut-off tile falls at the bottom.
        const glm::vec2 f{(p.x - r.x) / r.width, (p.y - r.y) / r.height};
        // Images are stored top row first: v grows downwards.
        v.push_back({ToScreen(m, p), {f.x * uvScale.x, (1.0f - f.y) * uvScale.y}, color, float(paint)});
    }
    if (paint == Paint::Image)
        batch_.SetImage(tex.id, tex.kind());
    batch_.Fan(v.data(), v.size());
}

void UiRenderer::DrawMapView(const MapView& view) {
    const glm::mat4 m = view.transform()->localToWorldMatrix();
    std::vector<Vertex2D> v;
    for (const MapPolygon& poly : MapViewShapes(view, CanvasGroup::AlphaOf(*view.gameObject()))) {
        if (poly.points.size() < 3) continue;
        v.clear();
        for (glm::vec2 p : poly.points) v.push_back({ToScreen(m, p), {0.0f, 0.0f}, poly.color, float(Paint::Solid)});
        batch_.Fan(v.data(), v.size());
    }
}

void UiRenderer::LayOut(const Text& text, glm::vec4 tint) {
    if (text.text.empty()) return;
    RectTransform* rt = text.rectTransform();
    if (!rt) return;
    glm::vec4 color = text.color * tint;
    color.a = text.EffectiveAlpha() * tint.a;
    // Returning here leaves usedFrame at an older frame, so DrawText skips the label and Draw
    // drops its layout.
    if (color.a <= 0.0f) return;
    const Rect r = rt->rect();
    FontSet fonts = FontsFor(text.font);
    if (!fonts.regular) return;

    TextStyle style;
    style.fontSize = float(text.fontSize > 0 ? text.fontSize : 0);
    style.style = text.fontStyle;
    style.color = glm::vec4(1.0f);
    style.alignment = text.alignment;
    style.lineSpacing = text.lineSpacing;
    style.richText = text.richText;
    const glm::vec2 box{r.width, r.height};

    CachedLayout& cache = layouts_[&text];
    // A new entry has usedFrame 0 and is laid out even if its empty fields happen to match. A
    // change of colour alone does not come in here; it just updates cache.color below.
    if (cache.usedFrame == 0 || cache.text != text.text || cache.font != text.font || !SameStyle(cache.style, style) ||
        cache.box != box) {
        cache.text = text.text;
        cache.font = text.font;
        cache.style = style;
        cache.box = box;
        cache.result = LayoutText(text.text, style, fonts, box);
        ++layoutsMade_;
    }
    cache.color = color;
    cache.usedFrame = frame_;
}

void UiRenderer::DrawText(const Text& text) {
    auto it = layouts_.find(&text);
    // LayOut stamps the frame after all its checks, so a matching stamp also means that
    // rectTransform() is not null and the colour is visible.
    if (it == layouts_.end() || it->second.usedFrame != frame_) return;  // nothing to draw
    const CachedLayout& cache = it->second;
    const Rect r = text.rectTransform()->rect();
    const glm::mat4 m = text.transform()->localToWorldMatrix();
    const float top = r.y + r.height;
    for (const LaidGlyph& g : cache.result.glyphs) {
        FontEntry* entry = EntryOf(g.font);
        if (!entry) continue;
        batch_.SetFontAtlas(entry->texture, TextureKind::Of(GL_TEXTURE_2D, GL_R8, glm::ivec2(entry->uploadedSize),
                                                            false, false));
        // The layout keeps glyph places in texels. They are divided by the atlas's present side at
        // each draw, so no texture coordinates for an older size are cached.
        const float n = float(g.font->atlasSize());
        const glm::vec2 uv0 = glm::vec2(g.glyph.atlasPos) / n;
        const glm::vec2 uv1 = glm::vec2(g.glyph.atlasPos + g.glyph.atlasSize) / n;
        // Own coordinates: y up from the rectangle's top edge.
        const float x0 = r.x + g.min.x, x1 = r.x + g.max.x;
        // With the top edge at 20, a glyph from 5 to 17 pixels down gets y1 = 15 and y0 = 3. The
        // atlas has its top row first, so y0 pairs with uv1.y.
        const float y0 = top - g.max.y, y1 = top - g.min.y;
        // Half the lean goes to each end, so the glyph tilts about its middle: at a height of 12
        // the bottom moves left by 1.2 and the top right by 1.2.
        const float slant = g.italic ? kItalicSlant * (y1 - y0) * 0.5f : 0.0f;
        const float paint = float(g.fauxBold ? Paint::BoldText : Paint::Text);
        const glm::vec4 color = Recolor(g, cache.color);
        batch_.Quad({ToScreen(m, {x0 - slant, y0}), {uv0.x, uv1.y}, color, paint},
                    {ToScreen(m, {x1 - slant, y0}), {uv1.x, uv1.y}, color, paint},
                    {ToScreen(m, {x1 + slant, y1}), {uv1.x, uv0.y}, color, paint},
                    {ToScreen(m, {x0 + slant, y1}), {uv0.x, uv0.y}, color, paint});
    }
}

}  // namespace engine::gfx
