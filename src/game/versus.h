// A versus match on a world: the set-up that the window, `brawl sim` and the
// network peers share.
//
// begin() sets the player's own game aside for the match: the stored values
// are read and written through a store of the match's own, so the match pays
// no coins or XP, buys no upgrades' strength, moves no advert pacing, rate
// counter, daily reward or spawn rotation of the single-player game, and its
// modifiers change no stored switch. Only the window's settings (language,
// sound, bindings, display, accessibility) pass through to the real store.
// Every fighter plays without shop upgrades or level strength.
//
// On each scene load the fighters take their seats: a person's fighter in an
// enemy slot has its computer brain switched off and plays by the player's
// rules from the slot's input record; an empty place is a computer fighter by
// its usual brain (slot 0 by the autopilot, fed by the driver); nobody's place
// is left out of the scene. The single-player win and loss rule gives way to
// the versus round rule.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "state/versus.h"

namespace brawl {

class World;

namespace versus {

// Starts the match (ending one under way). Load config.arena next.
void begin(World& w, const state::versus::Config& config);
// Ends it: the player's store is back, the match's values are dropped.
void end(World& w);

// The seats of the scene just loaded; nothing outside versus. The menu's
// loading ends the match (end()). The game calls it on every scene load.
void seatFighters(World& w, int buildIndex);

// The match as a dump shows it: {"slots": [...], "rounds": [{"winner", "seconds"}],
// "score": [...], "winner", "over"}.
nlohmann::json report();

// The set-up as a replay keeps it, and back; a bad one throws
// std::invalid_argument saying what is wrong.
nlohmann::json configJson(const state::versus::Config& c);
state::versus::Config configFromJson(const nlohmann::json& j);

}  // namespace versus
}  // namespace brawl
