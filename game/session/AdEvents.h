#pragma once
// Sent by the gameplay controller when an ad sequence should show (a level won or lost); the ad
// manager subscribes and shows it, so the session knows nothing of the ads.
namespace game {

struct AdSequenceRequested {
    int id = 0;
};

}  // namespace game
