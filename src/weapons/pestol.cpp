#include "weapons/pestol.h"

#include "state/combatants.h"
#include "state/shared.h"

namespace brawl {

void Pestol::onStart() { rb = object().body(); }

void Pestol::onFrame() {
  GameObject& item = object();
  item.setRotation(item.rotation() + static_cast<float>(Speed * world().time().delta));
  if (!rb || rb->colliderCount() <= kCircle) return;
  const Vec2 from = item.position();
  const bool overPlatform =
      world().physics().lineHits(from, from - Vec2{0.0f, kPlatformProbe}, kPlatformMask);
  rb->setColliderTrigger(kCircle, overPlatform);
}

void Pestol::onTrigger(const Contact& c) {
  // The fighter's pick-up sees the same contact after the item, since the
  // item's collider is the trigger: both decide on the fighter's state as it
  // was before the contact.
  if (const auto part = state::partTagged(c.otherTag)) {
    const int slot = part->fighter->slot;
    if (*part->fighter->weaponCount == 0) {
      const LingerRow& linger = kLinger[static_cast<std::size_t>(slot)];
      object().setPosition(kOutOfArena);
      world().destroy(object(), part->head ? linger.head : linger.body);
    }
  }
  if (c.otherTag == "Wall") {
    Speed = 0;
    invoke(kTimedCalls("Playernotcollider"), kWallStopDelay);
  }
}

void Pestol::Playernotcollider() {
  if (!rb) return;
  rb->setKinematic(true);
  rb->setVelocity({0.0f, 0.0f});
  if (rb->colliderCount() > kCircle) rb->setColliderEnabled(kCircle, false);
}

void DestroyWeapons::onStart() {
  invoke(kTimedCalls("Destroy_"),
         Desroy_ - static_cast<float>(state::ButtonFasterWeapons::TimeFasterWeapons));
}

void DestroyWeapons::Destroy_() { world().destroy(object()); }

}  // namespace brawl
