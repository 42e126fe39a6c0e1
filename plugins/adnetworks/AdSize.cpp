/*
 * Turns a banner position into its enumerator's spelling, as a constant string the caller must not
 * free.
 */
#include "plugins/adnetworks/AdSize.h"

namespace plugins {

const char* AdPositionName(AdPosition p) {
    switch (p) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    // Reached only by a value cast from outside the enumerators, since each has its own case.
    return "Unknown";
}

}  // namespace plugins
