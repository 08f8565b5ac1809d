#include "weapons/speedfirepastol.h"

#include <cmath>

#include "common/scene_refs.h"
#include "platform/physics.h"
#include "state/combatants.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr int kLayers = 32;
}  // namespace

void Speedfirepastol::onCreate() {
  // The facing of the moment it leaves the barrel, whose rotation was aimed
  // for that facing: a turn later in the same frame must not reverse it.
  Right = state::PlayerMove::facingRight;
}

void Speedfirepastol::onStart() {
  GameObject& shot = object();
  SP = shot.sprite();
  Box = shot.body();
  Speed -= kSpeedOffset;
  invoke("DestroyAmmo", lifeTime);
  world().playClip(shot, SoundFire);
  shot.setLocalScale({Right ? 1.0f : -1.0f, 1.0f});
  Stop = false;
  for (int layer = 0; layer < kLayers; ++layer)
    if (world().physics().layersCollide(shot.layer(), layer)) stopMask |= layerBit(layer);
}

void Speedfirepastol::onFrame() {
  // An ended projectile is out of sight and stays where it ended.
  if (Stop) return;
  GameObject& shot = object();
  const float a = shot.rotation() * kDegToRad;
  const float sense = Right ? 1.0f : -1.0f;
  const Vec2 from = shot.position();
  Vec2 to = from + Vec2{std::cos(a), std::sin(a)} *
                       (sense * Speed * static_cast<float>(world().time().delta));
  // A fast shot would step over a thin wall or a fighter between two physics
  // steps; it stops at the first thing on its line, where its collider meets it.
  if (auto hit = world().physics().lineCast(from, to, stopMask)) to = hit->point;
  shot.setPosition(to);
}

void Speedfirepastol::onTrigger(const Contact& c) {
  if (c.otherTag == "Wall" || c.otherTag == "Platform") {
    DestroyAmmo2();
    effect(kWallEffect);
    return;
  }
  const auto part = state::partTagged(c.otherTag);
  if (!part) return;
  const state::Combatant& victim = *part->fighter;
  // The player's own side (slot 1 in team mode) and inactive fighters are
  // passed through.
  if (!state::opponents(state::kPlayerSlot, victim.slot) || !victim.isActive()) return;
  DestroyAmmo();
  effect(victim.slot - 1);
}

void Speedfirepastol::effect(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= destroyEffect.size()) return;
  common::spawnEffect(world(), destroyEffect[static_cast<std::size_t>(index)], object().position(),
                      0.0f);
}

void Speedfirepastol::DestroyAmmo() {
  if (Stop) return;
  world().playClipAt(SoundFire, object().position());
  if (SP) SP->enabled = false;
  invoke("Destroy2", kRemoveAfter);
  Stop = true;
}

void Speedfirepastol::DestroyAmmo2() {
  DestroyAmmo();
  if (Box && Box->colliderCount() > 0) Box->setColliderEnabled(0, false);
}

void Speedfirepastol::Destroy2() { world().destroy(object()); }

}  // namespace brawl
