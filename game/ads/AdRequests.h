#pragma once
// The one way the game asks for an ad sequence. Requests are fire-and-forget: when no ad manager
// is present (a scene started on its own, a test) the request is logged and play carries on.
// The menus call RequestAdSequence; the gameplay controller, which lives below the ads, sends
// AdSequenceRequested (game/session/AdEvents.h) and the ad manager passes it on here.
namespace game {

void RequestAdSequence(int id);

}  // namespace game
