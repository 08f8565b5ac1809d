#include "weapons/speedfirepastol.h"

#include <cmath>

#include "platform/physics.h"
#include "player/combatants.h"
#include "player/fighter_parts.h"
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
  for (const HitRow& row : kHits) {
    if (c.otherTag != row.tag) continue;
    if (row.slot == 0) {
      DestroyAmmo2();
    } else {
      if (!player::combatantActive(row.slot)) continue;
      // The partner of team mode is not shot at.
      if (row.slot == 1 && player::teamMode()) continue;
      DestroyAmmo();
    }
    effect(row.effect);
  }
}

void Speedfirepastol::effect(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= destroyEffect.size()) return;
  player::spawnEffect(world(), destroyEffect[static_cast<std::size_t>(index)], object().position(),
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
