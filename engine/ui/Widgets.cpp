/*
 * Builds ready-made widgets in small steps that feed each other: Widget makes the object with its
 * rectangle, PlaceOn positions it, Panel adds an Image, and the larger builders hang children and
 * a behaviour on that. Button, Toggle and Slider go on the object whose Image catches presses,
 * while the child images and texts turn raycastTarget off, so a press lands on the object that
 * handles it.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine::widgets {

namespace {

// Offset and size are ignored for Anchor::Stretch. The rectangle is used unchecked, so the object
// has to come from Widget, which ensures one.
void PlaceOn(GameObject* g, Anchor anchor, glm::vec2 offset, glm::vec2 size) {
    RectTransform* rect = g->GetComponent<RectTransform>();
    if (anchor == Anchor::Stretch)
        rect->Stretch();
    else
        rect->Place(anchor, offset, size);
}

}  // namespace

GameObject* Widget(Engine& e, const std::string& name, GameObject* parent) {
    GameObject* g = e.CreateGameObject(name, parent);
    g->layer = layers::UI;
    RectTransform::Ensure(*g);
    return g;
}

// The order can be set after AddComponent because UISystem sorts the canvases each time it lists
// them.
GameObject* MakeCanvas(Engine& e, const std::string& name, int sortingOrder) {
    GameObject* g = Widget(e, name, nullptr);
    g->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return g;
}

Image* Panel(Engine& e, const std::string& name, GameObject* parent, Anchor anchor, glm::vec2 offset, glm::vec2 size,
             glm::vec4 colour) {
    GameObject* g = Widget(e, name, parent);
    PlaceOn(g, anchor, offset, size);
    auto* img = g->AddComponent<Image>();
    img->color = colour;
    return img;
}

Image* Cover(Engine& e, const std::string& name, GameObject* parent, glm::vec4 colour) {
    return Panel(e, name, parent, Anchor::Stretch, {}, {}, colour);
}

Image* Picture(Engine& e, const std::string& name, GameObject* parent, const std::optional<Sprite>& sprite,
               Anchor anchor, glm::vec2 offset, glm::vec2 size) {
    Image* img = Panel(e, name, parent, anchor, offset, size, glm::vec4(1.0f));
    img->sprite = sprite;
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

Text* Label(Engine& e, const std::string& name, GameObject* parent, const std::string& text, int fontSize,
            Anchor anchor, glm::vec2 offset, glm::vec2 size, TextAnchor alignment, glm::vec4 colour) {
    GameObject* g = Widget(e, name, parent);
    PlaceOn(g, anchor, offset, size);
    auto* t = g->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->color = colour;
    t->raycastTarget = false;  // a caption never steals its button's press
    return t;
}

// The caption's font size is cut to a whole number: a height of 64 gives 25.6, so 25. It comes
// from `size` even with Anchor::Stretch, so a real height is needed there too. An empty caption
// makes no child.
Button* MakeButton(Engine& e, const std::string& name, GameObject* parent, const std::string& caption, Anchor anchor,
                   glm::vec2 offset, glm::vec2 size, glm::vec4 colour, glm::vec4 captionColour) {
    Image* img = Panel(e, name, parent, anchor, offset, size, colour);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    if (!caption.empty()) {
        Text* t = Label(e, "Label", img->gameObject(), caption, static_cast<int>(size.y * 0.4f), Anchor::Stretch, {},
                        {}, TextAnchor::MiddleCenter, captionColour);
        t->fontStyle = FontStyle::Bold;
    }
    return b;
}

// `name` goes to the background, so hiding or moving the whole bar is done on the parent of the
// Image returned. Neither image takes presses, so what lies under the bar can still get them.
Image* MakeBar(Engine& e, const std::string& name, GameObject* parent, Anchor anchor, glm::vec2 offset, glm::vec2 size,
               glm::vec4 colour) {
    Image* back = Panel(e, name, parent, anchor, offset, size, kQuiet);
    back->raycastTarget = false;
    Image* fill = Cover(e, "Fill", back->gameObject(), colour);
    fill->raycastTarget = false;
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = fill_origin::Left;
    return fill;
}

// The inset comes off both sides: the default 18 on a box of 60 by 60 leaves a mark of 24 by 24.
Toggle* MakeToggle(Engine& e, const std::string& name, GameObject* parent, const std::string& markName, Anchor anchor,
                   glm::vec2 offset, glm::vec2 size, glm::vec4 colour, glm::vec4 markColour, float inset) {
    Image* box = Panel(e, name, parent, anchor, offset, size, colour);
    GameObject* mark = Widget(e, markName, box->gameObject());
    mark->GetComponent<RectTransform>()->Stretch(inset, inset, inset, inset);
    auto* markImage = mark->AddComponent<Image>();
    markImage->color = markColour;
    markImage->raycastTarget = false;
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = box;
    toggle->graphic = markImage;
    return toggle;
}

Slider* MakeSlider(Engine& e, const std::string& name, GameObject* parent, Anchor anchor, glm::vec2 offset,
                   glm::vec2 size, float minValue, float maxValue, float value, glm::vec4 colour) {
    Image* track = Panel(e, name, parent, anchor, offset, size, kQuiet);
    Image* fill = Cover(e, "Fill", track->gameObject(), colour);
    fill->raycastTarget = false;
    GameObject* handle = Widget(e, "Handle", track->gameObject());
    // A square as wide as the track is high: a slider of 300 by 40 gets a handle of 40 by 40. The
    // height matters even when the track stretches.
    handle->GetComponent<RectTransform>()->Place(Anchor::Left, {}, {size.y, size.y});
    auto* knob = handle->AddComponent<Image>();
    knob->color = kTextColour;
    knob->raycastTarget = false;
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->targetGraphic = track;
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->set_minValue(minValue);
    slider->set_maxValue(maxValue);
    // Goes in last, once the rectangles and the range it is shown against are in place.
    slider->SetValueWithoutNotify(value);
    return slider;
}

// The listener holds a Ref, so it may outlive the target and then does nothing. `shown` is fixed
// at wiring: a click sets that state and does not flip it, so opening and closing take two calls.
void ShowOnClick(Button* button, GameObject* target, bool shown) {
    button->onClick.AddListener([ref = Ref<GameObject>(target), shown] {
        if (GameObject* g = ref.get()) g->SetActive(shown);
    });
}

}  // namespace engine::widgets
