// The daily reward chain: five timed coin rewards claimed one after another.
// The chain state (DailyReward.buttonfalse, stored as "buttonfalses") names
// the current step; only that step counts its wait down and only its claim
// button can become usable. A claim runs the ClimeClick of the step that comes
// next: it pays that step's coins, starts its wait now and makes it current.
// Start times are stored as the wall clock's tick count in decimal, so the
// waits run on while the game is closed.
//
// The five steps differ only by a row of kDailyRewardRows: one implementation
// (DailyRewardStep), one class per row (DailyRewardOf<Row>, a common::RowOf),
// and the game's class names as aliases of those. The first step also drives the chain: it
// starts it on a new player's first frame and locks every claim button but
// the current step's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/row_family.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "state/keys.h"

namespace brawl {

struct DailyRewardRow {
  std::string_view className;
  std::int32_t state;                    // the chain state in which it is current
  keys::Key<std::string_view> startKey;  // when its wait started, in ticks
  std::int32_t coins;                    // paid by its ClimeClick
  std::string_view rewarded;             // its amount as shown
  // The chain states in which it writes its amount: from..to, but `except`.
  std::int32_t rewardedFrom;
  std::int32_t rewardedTo;
  std::optional<std::int32_t> rewardedExcept;
  bool drivesChain;  // loads and stores the chain state, starts it, locks buttons

  bool writesRewardedIn(std::int32_t chain) const {
    return chain >= rewardedFrom && chain <= rewardedTo && chain != rewardedExcept;
  }
};

inline constexpr std::int32_t kChainNotStarted = 0;
inline constexpr std::int32_t kDailySteps = 5;

// clang-format off
inline constexpr std::array<DailyRewardRow, kDailySteps> kDailyRewardRows{{
    {.className = "DailyReward", .state = 1, .startKey = keys::lastDaliyOpen,
     .coins = 500'000, .rewarded = "500000",
     .rewardedFrom = std::numeric_limits<std::int32_t>::min(), .rewardedTo = 4,
     .rewardedExcept = std::nullopt, .drivesChain = true},
    {.className = "DailyReward1", .state = 2, .startKey = keys::lastDaliyOpen2,
     .coins = 10'000, .rewarded = "10000", .rewardedFrom = 2, .rewardedTo = 5,
     .rewardedExcept = std::nullopt, .drivesChain = false},
    {.className = "DailyReward2", .state = 3, .startKey = keys::lastDaliyOpen3,
     .coins = 25'000, .rewarded = "25000", .rewardedFrom = 1, .rewardedTo = 5,
     .rewardedExcept = 2, .drivesChain = false},
    {.className = "DailyReward3", .state = 4, .startKey = keys::lastDaliyOpen4,
     .coins = 50'000, .rewarded = "50000", .rewardedFrom = 1, .rewardedTo = 5,
     .rewardedExcept = 3, .drivesChain = false},
    {.className = "DailyReward4", .state = 5, .startKey = keys::lastDaliyOpen5,
     .coins = 100'000, .rewarded = "100000", .rewardedFrom = 1, .rewardedTo = 5,
     .rewardedExcept = 4, .drivesChain = false},
}};
// clang-format on

namespace daily {

inline constexpr std::string_view kReady = "CLime!";
inline constexpr std::uint64_t kTicksPerMs = 10'000;

// Seconds left of a wait of `msTowait` started at `start`, both clock readings
// in ticks. A clock earlier than the start wraps the difference to a huge
// elapsed time, so such a wait is over at once.
float remaining(std::uint64_t now, std::uint64_t start, float msTowait);
// Ready once the remainder is below 0: more than `msTowait` has passed.
inline bool ready(float remaining) { return remaining < 0.0f; }
// "0h 01m 30s": hours, minutes of two digits, seconds rounded to two digits
// (59.6 s left shows "60s").
std::string countdown(float remaining);
// The decimal text of an unsigned tick count, or none.
std::optional<std::uint64_t> parseTicks(std::string_view text);

}  // namespace daily

class DailyRewardStep : public Component {
 public:
  explicit DailyRewardStep(const DailyRewardRow& row) : row_(row) {}

  float msTowait = 5000.0f;        // the wait between a start and a claim
  ObjectRef ClimeTimer;            // text: the countdown, or "CLime!"
  ObjectRef buttonClime;           // this step's claim button
  std::vector<ObjectRef> buttons;  // the five claim buttons in step order
  ObjectRef Rewarded;              // text: the amount
  ObjectRef panel;                 // shown while a claim is offered

  void onStart() override;
  void onFrame() override;
  // Pays this step's coins, starts its wait now and makes it current.
  void ClimeClick();
  // Starts the chain at step 1 (the first step only).
  void ClimeClick2();
  // Greys out every button of `buttons`.
  void buttons_();

  const DailyRewardRow& row() const { return row_; }
  std::uint64_t lastDaliyOpen() const { return lastDaliyOpen_; }

 private:
  bool ISClimeReady();
  float remaining();
  void restartNow();
  void lockAllBut(std::optional<std::size_t> kept);

  const DailyRewardRow& row_;
  std::uint64_t lastDaliyOpen_ = 0;
};

template <std::size_t Row>
using DailyRewardOf = common::RowOf<DailyRewardStep, kDailyRewardRows, Row>;

using DailyReward = DailyRewardOf<0>;
using DailyReward1 = DailyRewardOf<1>;
using DailyReward2 = DailyRewardOf<2>;
using DailyReward3 = DailyRewardOf<3>;
using DailyReward4 = DailyRewardOf<4>;

// Opens and closes the daily reward window.
class DailyRewardPanel : public Component {
 public:
  ObjectRef panel;        // the window
  ObjectRef DailyRweard;  // the reward chain inside it

  void Panel();
  void Panel_();
  void buttonailyReward();
  void buttonMission();
};

void registerDailyRewards(ComponentRegistry& r);

}  // namespace brawl
