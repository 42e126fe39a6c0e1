/*
 * Guards the fill amount: NaN and infinities leave the old value in place, and 1.4 is stored as 1.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace engine {

void Image::set_fillAmount(float amount) {
    if (!std::isfinite(amount)) {
        engine().log().Warning("Image " + name() + " refused a fill amount that is not a number");
        return;
    }
    fillAmount_ = math::Clamp01(amount);
}

}  // namespace engine
