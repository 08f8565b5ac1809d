// Game time: the frame clock, scaled by the time scale (0 while paused), and
// the fixed step of the physics.
#pragma once

#include <cstdint>

namespace brawl {

struct GameTime {
  double delta = 0.0;          // scaled frame time
  double unscaledDelta = 0.0;  // frame time as the clock gave it
  double time = 0.0;           // game clock (scaled)
  double unscaledTime = 0.0;
  double scale = 1.0;
  static constexpr double kFixedDelta = 0.02;
  static constexpr double kEpsilon = 1e-6;  // 60 frames of 1/60 s must reach 1 s
  std::uint64_t frame = 0;
};

}  // namespace brawl
