/*
 * Keeps a lit flame in step with its holder and registers the flame components. FlameGun only
 * creates the flame; the flame then finds its anchor and its holder through the tag in Shopoint,
 * and removes itself once the holder's holding flag is down.
 */
#include "weapons/flame.h"

#include <utility>

#include "common/firearm.h"
#include "common/scene_refs.h"
#include "state/combatants.h"

namespace brawl {

void FlamePostion::onStart() {
  const GameObject* anchor = world().findWithTag(Shopoint);
  Pos = anchor ? anchor->ref() : ObjectRef{};
}

void FlamePostion::onFrame() {
  GameObject& flame = object();
  // Moved before aiming, since the angle below is taken from the flame's new position.
  if (const GameObject* anchor = world().get(Pos)) flame.setPosition(anchor->position());
  const state::Combatant* holder = state::withFlameAnchor(Shopoint);
  if (!holder) return;
  if (!*holder->holding) world().destroy(flame);
  const GameObject* target = world().get(*holder->aimTarget);
  if (!target) return;
  const bool right = *holder->facingRight;
  flame.setRotation(common::aimDegrees(target->position() - flame.position(), right));
  // A scale of -1 on both axes is a half turn, not a mirror image, so a left-facing flame points
  // opposite to its rotation angle.
  const float s = right ? 1.0f : -1.0f;
  flame.setLocalScale({s, s});
}

void PointMoveFlameDamage::onFrame() {
  const GameObject* point = world().get(Point);
  if (!point) return;
  const float step = kSpeed * static_cast<float>(world().time().delta);
  object().setPosition(common::stepToward(object().position(), point->position(), step));
}

void FlameGun::onStart() {
  if (!Flame.isNone()) world().instantiate(Flame.name, object().position(), 0.0f);
}

void registerFlames(ComponentRegistry& r) {
  r.add<FlamePostion>("FlamePostion").field("Shopoint", &FlamePostion::Shopoint);
  r.add<PointMoveFlameDamage>("PointMoveFlameDamage").field("Point", &PointMoveFlameDamage::Point);
  r.add<FlameGun>("FlameGun").field("Flame", &FlameGun::Flame);
  [&]<int... S>(std::integer_sequence<int, S...>) {
    (common::registerAreaStrike<FlameZone<S>>(r), ...);
  }
  (std::make_integer_sequence<int, state::kCombatantCount>{});
}

}  // namespace brawl
