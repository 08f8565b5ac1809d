/*
 * Answers who fights whom and whose tag is whose by scanning the fighter table, whose rows point
 * into the live shared variables, so each answer holds only for the moment of the call.
 */
#include "state/combatants.h"

namespace brawl::state {

MatchMode matchMode() {
  if (Team::_3V1) return MatchMode::ThreeVsOne;
  if (Team::_Team) return MatchMode::Team;
  return MatchMode::FreeForAll;
}

const Combatant& combatant(int slot) { return kCombatants.at(static_cast<std::size_t>(slot)); }

bool opponents(int slot, int other) { return combatant(slot).side() != combatant(other).side(); }

// A slot shares its own side, so its own health never counts; with nobody opposing it, the answer
// is true.
bool opponentsDefeated(int slot) {
  for (const Combatant& c : kCombatants)
    if (opponents(slot, c.slot) && c.living()) return false;
  return true;
}

std::optional<TaggedPart> partTagged(std::string_view tag) {
  for (const Combatant& c : kCombatants) {
    if (c.bodyTag == tag) return TaggedPart{&c, false};
    if (c.headTag == tag) return TaggedPart{&c, true};
  }
  return std::nullopt;
}

const Combatant* withHandPoint(std::string_view tag) {
  for (const Combatant& c : kCombatants)
    if (c.handPoint == tag) return &c;
  return nullptr;
}

const Combatant* withFlameAnchor(std::string_view tag) {
  for (const Combatant& c : kCombatants)
    if (c.flameAnchor == tag) return &c;
  return nullptr;
}

void releaseAll() {
  // setActive hides the flags' opposite senses: slot 0 gets false, the others true.
  for (const Combatant& c : kCombatants)
    // Nobody's place in versus stays out of the fight.
    if (!versus::on() || versus::seat(c.slot) != versus::Seat::Off) c.setActive(true);
}

}  // namespace brawl::state
