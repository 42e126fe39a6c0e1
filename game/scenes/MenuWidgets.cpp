#include "game/scenes/MenuWidgets.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace game::widgets {

engine::GameObject* Widget(engine::Engine& e, const std::string& name, engine::GameObject* parent) {
    engine::GameObject* g = e.CreateGameObject(name, parent);
    g->layer = engine::layers::UI;
    engine::RectTransform::Ensure(*g);
    return g;
}

engine::GameObject* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder) {
    engine::GameObject* g = Widget(e, name, nullptr);
    g->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return g;
}

engine::Image* Panel(engine::Engine& e, const std::string& name, engine::GameObject* parent, engine::Anchor anchor,
                     glm::vec2 offset, glm::vec2 size, glm::vec4 colour) {
    engine::GameObject* g = Widget(e, name, parent);
    g->GetComponent<engine::RectTransform>()->Place(anchor, offset, size);
    auto* img = g->AddComponent<engine::Image>();
    img->color = colour;
    return img;
}

engine::Image* Cover(engine::Engine& e, const std::string& name, engine::GameObject* parent, glm::vec4 colour) {
    engine::GameObject* g = Widget(e, name, parent);
    g->GetComponent<engine::RectTransform>()->Stretch();
    auto* img = g->AddComponent<engine::Image>();
    img->color = colour;
    return img;
}

engine::Text* Label(engine::Engine& e, const std::string& name, engine::GameObject* parent, const std::string& text,
                    int fontSize, engine::Anchor anchor, glm::vec2 offset, glm::vec2 size,
                    engine::TextAnchor alignment) {
    engine::GameObject* g = Widget(e, name, parent);
    g->GetComponent<engine::RectTransform>()->Place(anchor, offset, size);
    auto* t = g->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->color = kTextColour;
    t->raycastTarget = false;  // a caption never steals its button's press
    return t;
}

engine::Button* MakeButton(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                           const std::string& caption, engine::Anchor anchor, glm::vec2 offset, glm::vec2 size,
                           glm::vec4 colour) {
    engine::Image* img = Panel(e, name, parent, anchor, offset, size, colour);
    auto* b = img->gameObject()->AddComponent<engine::Button>();
    b->targetGraphic = img;
    if (!caption.empty()) {
        engine::Text* t = Label(e, "Label", img->gameObject(), caption, static_cast<int>(size.y * 0.4f),
                                engine::Anchor::Center, {0, 0}, size);
        t->fontStyle = engine::FontStyle::Bold;
    }
    return b;
}

engine::Image* MakeBar(engine::Engine& e, const std::string& name, engine::GameObject* parent, engine::Anchor anchor,
                       glm::vec2 offset, glm::vec2 size, glm::vec4 colour) {
    engine::Image* back = Panel(e, name, parent, anchor, offset, size, kQuiet);
    back->raycastTarget = false;
    engine::Image* fill = Cover(e, "Fill", back->gameObject(), colour);
    fill->raycastTarget = false;
    fill->type = engine::ImageType::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = engine::fill_origin::Left;
    return fill;
}

std::shared_ptr<engine::AudioClip> SoundClip(engine::Engine& e, const std::string& file, double seconds) {
    return SoundClip(e, file.substr(0, file.rfind('.')), file, seconds);
}

std::shared_ptr<engine::AudioClip> SoundClip(engine::Engine& e, const std::string& name, const std::string& file,
                                             double seconds) {
    auto path = e.resources().AssetPath("sounds/" + file);
    if (path && engine::files::Exists(*path)) return engine::AudioClip::Load(name, *path, seconds);
    return engine::AudioClip::Create(name, seconds);
}

void ShowOnClick(engine::Button* button, engine::GameObject* target, bool shown) {
    button->onClick.AddListener([ref = engine::Ref<engine::GameObject>(target), shown] {
        if (engine::GameObject* g = ref.get()) g->SetActive(shown);
    });
}

}  // namespace game::widgets
