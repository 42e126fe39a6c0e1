#pragma once
// The placement network's ad-choices control on a native ad panel: once an ad is attached it shows
// the network's label and opens the ad's choices page when pressed (operation "Open", for the
// panel's button).
#include <string>

#include "engine/core/Behaviour.h"

namespace plugins {

class AdChoicesControl : public engine::Behaviour {
    ENGINE_TYPE(AdChoicesControl)
    ENGINE_OPERATIONS(AdChoicesControl, Open)
public:

    std::string label;    // empty until an ad is attached
    std::string linkURL;  // the attached ad's choices page

    void Open();
};

}  // namespace plugins
