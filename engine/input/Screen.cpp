/*
 * Setters for the display's size and density that leave the old value in place when the new one is
 * unusable; a refused size is logged, a refused dpi is dropped silently.
 */
#include "engine/input/Screen.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

bool Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine().log().Error("Screen size " + std::to_string(width) + "x" + std::to_string(height) +
                             " refused; keeping " + std::to_string(width_) + "x" + std::to_string(height_));
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void Screen::set_dpi(float dpi) {
    if (std::isfinite(dpi) && dpi > 0) dpi_ = dpi;
}

}  // namespace engine
