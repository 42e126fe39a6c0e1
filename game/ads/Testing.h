#pragma once
// Four test buttons for walking the ad sequences 0 to 3 by hand.
#include "engine/core/Behaviour.h"

namespace game {

class Testing : public engine::Behaviour {
    ENGINE_TYPE(Testing)
    ENGINE_OPERATIONS(Testing, ShowAd1, ShowAd2, ShowAd3, ShowAd4)
public:

    void ShowAd1();
    void ShowAd2();
    void ShowAd3();
    void ShowAd4();

private:
    void Show(int sequenceId);
};

}  // namespace game
