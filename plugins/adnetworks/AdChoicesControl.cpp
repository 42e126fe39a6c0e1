#include "plugins/adnetworks/AdChoicesControl.h"

#include "engine/core/Engine.h"

namespace plugins {

AdChoicesControl::AdChoicesControl() { Bind("Open", &AdChoicesControl::Open); }

void AdChoicesControl::Open() {
    if (linkURL.empty()) return;
    engine().application().OpenURL(linkURL);
}

}  // namespace plugins
