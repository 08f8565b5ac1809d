// A fighter that leaves the arena dies, as in any arena game: no match can
// wait for ever on a fighter falling outside it.
#pragma once

#include <optional>
#include <vector>

#include "platform/world.h"

namespace brawl {

// The arena is the box around its fixed geometry: the static solid colliders
// on the `Walls` layers, found when the component starts. A living fighter
// whose position is beyond either side or below the bottom of that box loses
// all its health, and its own health component takes it from there (death,
// respawn, the match's end). The top is open: what goes up comes down.
class ArenaBounds : public Component {
 public:
  std::vector<ObjectRef> Player;  // each fighter's root, by combatant slot
  int Walls = 1 << 8;             // layer mask of the fixed geometry (Ground)

  void onStart() override;
  void onFrame() override;

  // None when the scene has no fixed geometry on those layers.
  const std::optional<Rect>& bounds() const { return bounds_; }
  bool outside(Vec2 p) const;

 private:
  std::optional<Rect> bounds_;
};

}  // namespace brawl
