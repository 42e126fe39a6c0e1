/*
 * Sends the player to linkURL on a press; an empty one is ignored.
 */
#include "plugins/adnetworks/AdChoicesControl.h"

#include "engine/core/Engine.h"

namespace plugins {


void AdChoicesControl::Open() {
    if (linkURL.empty()) return;
    engine().application().OpenURL(linkURL);
}

}  // namespace plugins
