// The eight match modes as the menu's mode switches leave them for the arenas:
// for each, the stored key an arena reads when it starts, the class-level
// variable that holds the same value in the menu, and the values that mean
// "on" and "off". The switches (modes/mode_switch.h) write both the key and
// the variable on every frame, the arenas only read them; a value that is
// neither on nor off comes only from an edited store and should change
// nothing.
//
//   mode                  key                    on   off  in a match
//   hard                  "DamageHard"           2    1    enemy damage and the payout's pick-up
//                                                          and level shares are multiplied by it
//   faster weapons        "TimeFasterWeapons"    15   0    spawn waves 15 s apart less, items
//                                                          last 15 s less
//   health regeneration   "TimeRestoringHealth"  1    0    a healing pulse every 11 s
//   one-shot              "OneShot"              1    0    every maximum health 0.1, +50 damage
//   RPG-47 only           "RPG47"                1    0    waves drop only RPG-47s; the payout
//                                                          adds RPG47Button.RpgXPCoin
//   collect-the-balls     "CollectTheBalls"      1    0    the first to hold three balls wins
//   three-against-one     "VS"                   1    0    all three enemies against the player
//   team                  "TeamWeapons"          1    0    enemy slot 1 fights on the player's side
//
// "VS" wins over "TeamWeapons" where both are 1, and "CollectTheBalls" is
// never on together with "OneShot" (the switches turn the partner off).
// "DamageHard" reads as 1 when absent; every other mode key as 0. The
// switches' own positions ("Hardbutton", "VSbutton", ...) are the menu's
// business only.
#pragma once

#include <cstdint>

#include "state/keys.h"
#include "state/shared.h"

namespace brawl::state {

struct ModeValue {
  keys::Key<std::int32_t> key;  // what an arena reads when it starts
  std::int32_t* value;          // the same value in the shared state
  std::int32_t on;
  std::int32_t off;

  bool isOn(std::int32_t v) const { return v == on; }
  bool isOff(std::int32_t v) const { return v == off; }
  // Reads the key into the shared value, as an arena does when it starts.
  std::int32_t load(const Prefs& prefs) const { return *value = keys::read(prefs, key); }
};

// clang-format off
inline constexpr ModeValue kModeHard{
    .key = keys::DamageHard, .value = &ButtonHard::DamageHard, .on = 2, .off = 1};
inline constexpr ModeValue kModeFasterWeapons{
    .key = keys::TimeFasterWeapons, .value = &ButtonFasterWeapons::TimeFasterWeapons,
    .on = 15, .off = 0};
inline constexpr ModeValue kModeRestoringHealth{
    .key = keys::TimeRestoringHealth, .value = &buttonRestoringHealth::TimeRestoringHealth,
    .on = 1, .off = 0};
inline constexpr ModeValue kModeOneShot{
    .key = keys::OneShot, .value = &ButtonOneShot::OneShot, .on = 1, .off = 0};
inline constexpr ModeValue kModeRPG47{
    .key = keys::RPG47, .value = &RPG47Button::RPG47, .on = 1, .off = 0};
inline constexpr ModeValue kModeCollectTheBalls{
    .key = keys::CollectTheBalls, .value = &ButtonCollectTheBalls::CollectTheBalls,
    .on = 1, .off = 0};
inline constexpr ModeValue kModeThreeVsOne{
    .key = keys::VS, .value = &Button3VS1::VS, .on = 1, .off = 0};
inline constexpr ModeValue kModeTeam{
    .key = keys::TeamWeapons, .value = &buttonTeam::TeamWeapons, .on = 1, .off = 0};
// clang-format on

// The RPG-47 mode's bonus to the payout, per player level.
inline constexpr std::int32_t kRpgXPCoinPerLevel = 50;

}  // namespace brawl::state
