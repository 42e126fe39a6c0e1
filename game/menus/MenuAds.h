#pragma once
// The menus' ad requests. They are fire-and-forget: when no ad manager is present (a scene started
// on its own, a test) the request is logged and the menu carries on.
namespace game {

void RequestAdSequence(int id);

}  // namespace game
