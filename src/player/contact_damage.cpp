#include "player/contact_damage.h"

#include "player/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

void AttackMeleeDamage::onStart() {
  state::AttackMeleeUpgrade::AttackMeleeUpgrade_ =
      keys::read(world().prefs(), keys::AttackMeleeUpgradeUp);
}

void AttackMeleeDamage::onTrigger(const Contact& c) {
  // Every enemy, partner or not: only the bought upgrade hurts here.
  const player::EnemyPart* part = player::enemyPart(c.otherTag);
  if (!part || !player::combatantActive(part->slot)) return;
  player::combatantHealth(part->slot) -= state::AttackMeleeUpgrade::AttackMeleeUpgrade_;
}

void Playerdamage::onStart() {
  box = object().body();
  Stop = false;
  Damage += static_cast<float>(state::OneShot::DamageOneShot);
}

void Playerdamage::onTrigger(const Contact& c) {
  if (Stop) return;
  const player::EnemyPart* part = player::enemyPart(c.otherTag);
  if (!part || !player::combatantActive(part->slot)) return;
  if (part->slot == 1 && player::teamMode()) return;  // the partner is spared
  Box();
  player::combatantHealth(part->slot) -= Damage + (part->head ? DamageHead : 0.0f);
}

void Playerdamage::Box() {
  if (box && box->colliderCount() > 0) box->setColliderEnabled(0, false);
  Stop = true;
}

}  // namespace brawl
