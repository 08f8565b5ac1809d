// The player's level unlocks the eight match modes one by one. UnlockLevels,
// on the mode screen, turns the level into an unlock stage (how many modes are
// unlocked), shows the lock label over every locked switch and greys out its
// button, and publishes the stage for the switches. The team and one-shot
// buttons are left to their excluding switch (three-against-one,
// collect-the-balls) while that mode is on: see modes/mode_switch.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

// The level at which each mode unlocks, in unlock order: team, hard, faster
// weapons, health regeneration, one-shot, RPG-47, collect-the-balls,
// three-against-one.
inline constexpr std::array<std::int32_t, 8> kUnlockLevels{2, 5, 10, 15, 20, 25, 30, 35};
inline constexpr std::size_t kTeamMode = 0;
inline constexpr std::size_t kOneShotMode = 4;
// From this stage on the one-shot button is the collect-the-balls switch's to
// grey out, and at the last the team button is three-against-one's.
inline constexpr std::int32_t kCollectTheBallsStage = 7;
inline constexpr std::int32_t kThreeVsOneStage = 8;

// The number of modes unlocked at player level `level`.
std::int32_t unlockStage(std::int32_t level);

class UnlockLevels : public Component {
 public:
  std::vector<ObjectRef> text;  // the lock labels, in unlock order
  std::vector<ObjectRef> Mod;   // the switch buttons, in unlock order

  void onStart() override;
  void onFrame() override;
};

void registerUnlockLevels(ComponentRegistry& r);

}  // namespace brawl
