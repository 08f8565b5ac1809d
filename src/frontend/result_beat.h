// The moment a match is won or lost, given a beat before the result panel:
// a flash, cinematic bars closing in and, on a win, a ring around the player.
// Drawn over the picture only; the game's timers run as they would.
#pragma once

#include "frontend/camera.h"
#include "frontend/gfx.h"

namespace brawl {
class World;
}

namespace brawl::fe {

class ResultBeat {
 public:
  // How long the beat lasts (seconds of unscaled game time).
  static constexpr double kSeconds = 1.6;

  // Notes a result that has just been decided.
  void update(World& world);
  void draw(Gfx& g, const View& v, World& world) const;
  // A new scene: no result yet.
  void reset();

 private:
  enum class Result { None, Win, Loss };
  Result result_ = Result::None;
  double start_ = 0;
  bool wasWon_ = false, wasLost_ = false;
};

}  // namespace brawl::fe
