// The collect-the-balls mode: balls appear one at a time at random points of
// the arena, a fighter that touches one scores it for its whole side, and the
// first side to hold three wins (the match end decides it). The mode flag and
// bonus, the ball spawner, the ball, its timed removal, the flags that tell
// the computer fighters whether a ball is there, and each fighter's n/3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"
#include "state/combatants.h"
#include "state/shared.h"

namespace brawl::modes {

inline constexpr std::int32_t kBallsToWin = 3;
// "2/3": the count out of the three that win.
std::string ballCount(std::int32_t balls);

// The mode flag and its payout bonus.
class CollectTheBalls : public Component {
 public:
  void onStart() override;

  static constexpr std::int32_t kBonusPerLevel = 100;
};

// Spawns a ball at a random spawn point every TimeRespown seconds, the first
// 3 s after the arena starts, until the match is decided.
class ReaspownCollectTheBalls : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"Reaspon"};

  std::vector<ObjectRef> Reaspown;  // the ball spawn points
  TemplateRef Ball;
  int NumperReaspownArray = 0;  // how many of the first spawn points are used
  int NumperReaspown = 0;       // the point drawn last
  float TimeRespown = 0.0f;     // seconds between two balls

  void onStart() override;
  void Reaspon();

  static constexpr double kFirstBall = 3.0;
};

// A ball: spins, names itself as the ball to chase, counts once for the side
// of the first fighter body that touches it, and goes.
class Balls : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"Destroy_"};

  Clip Sound;  // played when collected

  void onStart() override;
  void onFrame() override;
  void onTrigger(const Contact& c) override;
  void Destroy_();

  static constexpr float kSpinPerFrame = 15.0f;  // degrees, whatever the frame time
  static constexpr double kLifetime = 5.0;
  static constexpr double kGoneAfterCount = 0.2;

 private:
  bool counted_ = false;  // contacts that began in the same step count once too
};

// Tells the fighters the ball is gone a little before it is removed.
class DestroyBalls : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"Destroy_"};

  float Desroy_ = 0.0f;  // seconds after the first frame

  void onFrame() override;
  void Destroy_();

  static constexpr double kRemoveAfter = 0.2;

 private:
  bool queued_ = false;
};

// Whether a ball is present, for the computer fighters' chase.
class StopRunToBalllllllls : public Component {
 public:
  void onStart() override;
  void onFrame() override;
};

// A fighter's ball counter on the HUD, "0/3" to "3/3"; hidden outside the mode.
template <int Slot>
class CollectTheBallsCounter : public Component {
 public:
  using Shared = state::CollectTheBallsSlot<Slot>;
  ObjectRef CollectTheBallstext;

  void onStart() override;
  void onFrame() override;
};
using CollectTheBallsPlayer = CollectTheBallsCounter<0>;
using CollectTheBallsEnemy = CollectTheBallsCounter<1>;
using CollectTheBallsEnemy1 = CollectTheBallsCounter<2>;
using CollectTheBallsEnemy2 = CollectTheBallsCounter<3>;

extern template class CollectTheBallsCounter<0>;
extern template class CollectTheBallsCounter<1>;
extern template class CollectTheBallsCounter<2>;
extern template class CollectTheBallsCounter<3>;

void registerCollectTheBalls(ComponentRegistry& r);

}  // namespace brawl::modes
