// Fighters drawn in code: a chunky figure (round head, capsule limbs, dark
// outline) in its slot colour, posed from its animator parameters.
#pragma once

#include <cstdint>

#include "frontend/camera.h"
#include "frontend/effects.h"
#include "frontend/gfx.h"
#include "frontend/shapes.h"

namespace brawl::fe {

// What the window remembers about one fighter between frames.
struct FighterMemory {
  double deathStart = -1;
  bool wasAirborne = false;
  bool initialised = false;
  double hurtTime = -10;
  // Seen standing since it last went down (a body already down when first
  // seen does not burst); burst: its going down has been shown.
  bool seenAlive = false, burst = false;
  float runPhase = 0;
  float seed = 0;
};

// How long a hit's recoil of the drawn figure lasts (seconds).
inline constexpr float kRecoilSeconds = 0.18f;

// The animator state read as a pose selector.
struct FighterState {
  bool dead = false, airborne = false, running = false, armed = false;
  float punch = -1;  // seconds since the last "AttackHand", < 0 when none is running
  int punchCount = 0;
  float vx = 0, vy = 0;
};
FighterState readFighter(World& world, GameObject& fighter);

// Draws `fighter` (an object whose sprite shape is "fighter").
void drawFighter(Gfx& g, const View& v, World& world, GameObject& fighter, FighterMemory& mem,
                 Effects& fx, double time, double dt);

}  // namespace brawl::fe
