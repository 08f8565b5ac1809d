// What plays a versus place that no device fills (slot 0's computer fighter,
// which has no brain of its own, or a person's place handed to a computer
// fighter when their controller went): it fills the slot's input record
// before each step of the world and lets go after it. The window is given a
// maker of them (the game's autopilot), so it needs no headless code.
#pragma once

#include <functional>
#include <memory>

namespace brawl {
class World;
}

namespace brawl::fe {

class SlotPilot {
 public:
  virtual ~SlotPilot() = default;
  virtual void before(World& w) = 0;
  virtual void after(World& w) = 0;
};

// A pilot for `slot` at `skill` (0 to 1).
using PilotMaker = std::function<std::unique_ptr<SlotPilot>(int slot, double skill)>;

}  // namespace brawl::fe
