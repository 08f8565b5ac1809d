/*
 * Loads a weapon's bonus into shared state when its component starts and subtracts it from a
 * fighter's health on contact, with the table row fixed at compile time.
 */
#include "progression/upgrade_damage.h"

#include <string>

#include "common/row_family.h"
#include "state/combatants.h"

namespace brawl {

template <std::size_t Row>
void UpgradeDamage<Row>::onStart() {
  *kRow.bonus = keys::read(world().prefs(), kRow.key);
}

template <std::size_t Row>
void UpgradeDamage<Row>::onTrigger(const Contact& c) {
  // No side is spared here: the top-up hurts slot 1 in team mode as well.
  const auto part = state::partTagged(c.otherTag);
  // The order matters: `part` may be empty, so it is tested before its fighter is read.
  if (!part || part->fighter->slot == state::kPlayerSlot || !part->fighter->isActive()) return;
  *part->fighter->health -= *kRow.bonus;
}

// The member definitions live here, so a new table row needs its own instantiation line for use
// from other files.
template class UpgradeDamage<0>;
template class UpgradeDamage<1>;
template class UpgradeDamage<2>;
template class UpgradeDamage<3>;
template class UpgradeDamage<4>;
template class UpgradeDamage<5>;
template class UpgradeDamage<6>;
template class UpgradeDamage<7>;
template class UpgradeDamage<8>;
template class UpgradeDamage<9>;
template class UpgradeDamage<10>;
template class UpgradeDamage<11>;

void registerUpgradeDamage(ComponentRegistry& r) {
  common::forEachRow<kUpgradeDamageRows>([&]<std::size_t Row>() {
    r.add<UpgradeDamage<Row>>(std::string(kUpgradeDamageRows[Row].className));
  });
}

}  // namespace brawl
