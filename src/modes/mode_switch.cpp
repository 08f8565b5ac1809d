/*
 * Drives switches whose position, 0 or 1, is kept in preferences beside the mode value it
 * controls. A press only flips the position and the animator's flag; onFrame then carries the
 * position over to the mode value, the payout bonus and the partner's button, and writes position
 * and value back. What differs between switches comes from their table row.
 */
#include "modes/mode_switch.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/world.h"

namespace brawl {

namespace {

constexpr std::string_view kOffStart = "OffStart";
constexpr std::string_view kOnStart = "OnStart";
constexpr std::string_view kOn = "On";

std::int32_t rpgBonus() {
  // The product is formed in 64 bits because signed 32-bit overflow is undefined; 3,000,000,000
  // would be clamped to 2,147,483,647.
  const std::int64_t bonus =
      std::int64_t{state::LEVELS::Levels} * std::int64_t{state::kRpgXPCoinPerLevel};
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      bonus, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

Animator* animatorOf(World& w, ObjectRef ref) {
  GameObject* o = w.get(ref);
  return o ? o->animator() : nullptr;
}

}  // namespace

void ModeSwitch::onStart() {
  auto& prefs = world().prefs();
  position() = keys::read(prefs, row_.positionKey);
  *row_.mode->value = keys::read(prefs, row_.mode->key);
}

void ModeSwitch::onFrame() {
  std::int32_t& pos = position();
  const ModeExclusion* ex = row_.excludes;
  // Below the required stage the position is forced to 0 every frame, so a stored 1 or a press
  // does not last.
  if (state::UnlockLevels::UnlockLevelsManager < row_.stage) {
    pos = 0;
    show(false);
    if (ex && *ex->unlocked) setPartner(true);
  } else if (pos == 0) {
    show(false);
    if (ex && *ex->unlocked) {
      setPartner(true);
      *ex->partnerFree = true;
    }
  } else if (pos == 1) {
    show(true);
    if (ex && *ex->unlocked) {
      setPartner(false);
      *ex->partnerFree = false;
    }
  }
  // Written after the branches, so a position forced to 0 and the mode value that follows from it
  // are stored in the same frame.
  auto& prefs = world().prefs();
  keys::write(prefs, row_.positionKey, pos);
  keys::write(prefs, row_.mode->key, *row_.mode->value);
}

void ModeSwitch::show(bool on) {
  World& w = world();
  if (Animator* a = animatorOf(w, anim)) {
    a->setTrigger(on ? kOnStart : kOffStart, w.time().frame);
    a->setBool(kOn, on);
  }
  *row_.mode->value = on ? row_.mode->on : row_.mode->off;
  // Rows without a payout bonus leave the shared amount alone, so they cannot clear what another
  // switch has set.
  if (row_.payoutBonus) state::RPG47Button::RpgXPCoin = on ? rpgBonus() : 0;
}

void ModeSwitch::setPartner(bool interactable) {
  if (GameObject* o = world().get(partner))
    if (Widget* button = o->widget()) button->interactable = interactable;
}

void ModeSwitch::On() {
  std::int32_t& pos = position();
  Animator* a = animatorOf(world(), anim);
  if (pos == 0) {
    if (a) a->setBool(kOn, true);
    pos = 1;
    // Switching on puts the partner's position back to 0, so a press does not leave both at 1;
    // switching off does not touch the partner.
    if (row_.excludes) *row_.excludes->partnerPosition = 0;
  } else if (pos == 1) {
    if (a) a->setBool(kOn, false);
    pos = 0;
  }
}

void registerModeSwitches(ComponentRegistry& r) {
  common::registerRows<ModeSwitch, kModeSwitchRows>(r, [](auto type, const ModeSwitchRow& row) {
    type.template field<ObjectRef>("anim", &ModeSwitch::anim).op("On", &ModeSwitch::On);
    // The partner field takes its name from the row and exists only for rows with an exclusion,
    // the only ones for which onFrame calls setPartner.
    if (row.excludes)
      type.template field<ObjectRef>(std::string(row.excludes->partnerField), &ModeSwitch::partner);
  });
}

}  // namespace brawl
