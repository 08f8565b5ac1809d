#include "player/contact_damage.h"

#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

namespace {
// The enemy whose body or head the contact touched (the player's own parts
// and everything else: none).
std::optional<state::TaggedPart> enemyTouched(const Contact& c) {
  auto part = state::partTagged(c.otherTag);
  if (!part || part->fighter->slot == state::kPlayerSlot) return std::nullopt;
  return part;
}
}  // namespace

void AttackMeleeDamage::onStart() {
  state::AttackMeleeUpgrade::AttackMeleeUpgrade_ =
      keys::read(world().prefs(), keys::AttackMeleeUpgradeUp);
}

void AttackMeleeDamage::onTrigger(const Contact& c) {
  // Every enemy, partner or not: only the bought upgrade hurts here.
  const auto part = enemyTouched(c);
  if (!part || !part->fighter->isActive()) return;
  *part->fighter->health -= state::AttackMeleeUpgrade::AttackMeleeUpgrade_;
}

void Playerdamage::onStart() {
  box = object().body();
  Stop = false;
  Damage += static_cast<float>(state::OneShot::DamageOneShot);
}

void Playerdamage::onTrigger(const Contact& c) {
  // Once its collider is off the shot has ended (on a wall, in this same
  // step) and hurts nobody.
  if (Stop || (box && box->colliderCount() > 0 && !box->colliderEnabled(0))) return;
  const auto part = enemyTouched(c);
  if (!part || !part->fighter->isActive()) return;
  // The partner of team mode is spared.
  if (!state::opponents(state::kPlayerSlot, part->fighter->slot)) return;
  Box();
  *part->fighter->health -= Damage + (part->head ? DamageHead : 0.0f);
}

void Playerdamage::Box() {
  if (box && box->colliderCount() > 0) box->setColliderEnabled(0, false);
  Stop = true;
}

}  // namespace brawl
