#pragma once
// The level's opponents and targets as prefabs a level file places by name (see ScenePrefabs.h):
//
//   "EnemyRobot"  values: route [[x, y, z], ...] (may be empty: it stands guard), AttackRange (50),
//                 HP (100), Stop (1, the arrival distance). The object is named "Robot", which the
//                 player's stomp looks for; it walks its route on the navigation mesh, rests and
//                 fires a rifle of plain shots.
//   "EnemyCar"    values: route, AttackRange (50), HP (100), CarStop (false: it drives its loop;
//                 true: parked), Stop (2). Drives on the navigation mesh; its turret fires
//                 explosive shells.
//   "FlyingCar"   values: route, height (6, above the route or the placement), AttackRange (50),
//                 HP (100). Hovers; with two or more route points it shuttles between the first
//                 two. Its turret fires plain shots, its barrel tilting down at the player.
//   "Target"      values: HP (100). A destructible practice target.
//
// Each has its glTF model (a plain shape when the model file is missing), colliders on the Enemy
// layer, hit points with a health bar over it, a minimap icon, sounds, and a visible end: a robot
// collapses, a car burns, a flyer drops, a target topples; an explosion with its bang follows.
// Every one of them completes one objective when destroyed.
namespace game::prefabs {

// Registers the four prefabs. Idempotent.
void RegisterEnemies();

}  // namespace game::prefabs
