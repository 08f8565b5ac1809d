// The weapon spawner of an arena: a wave of weapon items every so often, one
// item at each of the four weapon spawn points, each drawn from that point's
// own list of item templates. It runs for the whole life of the arena.
#pragma once

#include <array>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class RespownWeapon : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"Respown"};

  // Scene fields. List k feeds spawn point k; a list may name a template
  // several times, so that common weapons come more often than rare ones.
  std::vector<TemplateRef> Weapon, Weapon2, Weapon3, Weapon4;
  std::vector<ObjectRef> Pos;  // the four weapon spawn points
  int TimeRespown = 20;        // seconds between waves, before the faster-weapons reduction
  int min = 0, max = 0;        // template indices drawn: min inclusive, max exclusive

  void onStart() override;

  // One wave: an item at every spawn point, remembered for the enemies.
  void Respown();

  static constexpr double kFirstWave = 2.0;
  // A wave period the scene leaves at 0 or below (TimeRespown not above the
  // faster-weapons reduction) would flood the arena; it is held to this.
  static constexpr double kShortestPeriod = 1.0;

  // The period the spawner runs at (after the faster-weapons reduction).
  double period() const;

 private:
  std::array<const std::vector<TemplateRef>*, 4> lists() const {
    return {&Weapon, &Weapon2, &Weapon3, &Weapon4};
  }
};

}  // namespace brawl
