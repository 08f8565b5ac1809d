/*
 * Small helpers for the player's behaviours that accept a missing object, body or template and
 * then do nothing or return a neutral value.
 */
#include "player/fighter_parts.h"

#include "platform/world.h"
#include "state/shared.h"

namespace brawl::player {

bool playerActive() { return !state::PlayerHealth::StopPlayer; }

void show(World& w, ObjectRef ref, bool shown) {
  if (auto* o = w.get(ref)) o->setActive(shown);
}

void setBodyCollider(GameObject& fighter, bool on) {
  if (auto* b = fighter.body(); b && b->colliderCount() > 0) b->setColliderEnabled(0, on);
}

GameObject* spawnEffect(World& w, const TemplateRef& effect, Vec2 position, float rotationDeg) {
  if (effect.isNone()) return nullptr;
  GameObject* copy = w.instantiate(effect.name, position, rotationDeg);
  // Removal is scheduled here, so a caller must not keep the returned pointer beyond
  // kEffectLifetime.
  if (copy) w.destroy(*copy, kEffectLifetime);
  return copy;
}

float templateRotation(const World& w, const TemplateRef& effect) {
  if (effect.isNone()) return 0.0f;
  const ObjectSpec* spec = w.findTemplate(effect.name);
  return spec ? spec->rotation : 0.0f;
}

}  // namespace brawl::player
