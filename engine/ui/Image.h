#pragma once
// A sprite (or a plain colour when it has none) on the canvas. The override sprite, when set,
// shows instead of the sprite without losing it. A filled image shows fillAmount (0..1) of itself,
// growing from fillOrigin by fillMethod: a health bar is a horizontal fill of health / 100.
#include <optional>

#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Where a fill starts. Horizontal: Left, Right; Vertical: Bottom, Top; radial fills count corners
// or edges from the bottom (left) one clockwise.
namespace fill_origin {
constexpr int Left = 0, Right = 1;
constexpr int Bottom = 0, Top = 1;
}  // namespace fill_origin

class Image : public Graphic {
    ENGINE_TYPE(Image)
public:
    std::optional<Sprite> sprite;
    std::optional<Sprite> overrideSprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // What is drawn: the override sprite when set, else the sprite.
    const std::optional<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number is refused with a warning.
    void set_fillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
