/*
 * Looks the slider up by tag at each beam contact instead of keeping a reference, so a slider
 * created or replaced later is still found.
 */
#include "game/actors/DamageController.h"

#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"

namespace game {

void DamageController::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || collision.gameObject->tag != "Beam") return;
    engine::GameObject* holder = engine().FindWithTag("Slider");
    if (!holder) return;
    if (auto* slider = holder->GetComponent<engine::Slider>()) slider->set_value(slider->value() - kBeamDamage);
}

}  // namespace game
