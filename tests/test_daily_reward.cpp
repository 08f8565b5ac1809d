// The daily reward chain on its own: the ready test's boundary, the countdown
// text, a new player's first frame, the frame a step becomes ready, claims in
// every chain state, the amounts written per state, odd stored states and
// start times, and the clock set back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/components.h"
#include "platform/world.h"
#include "progression/daily_reward.h"
#include "settings/phrases.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

// One frame at 60 frames a second, about 166,666 ticks of 100 ns.
constexpr double kDt = 1.0 / 60.0;
constexpr std::int64_t kT0 = 638'000'000'000'000'000;  // ticks: a day in 2022
// The rig gives every step this wait: 90 seconds, shown as "0h 01m 30s".
constexpr float kWait = 90'000.0f;                     // ms

// The wait is 900,000,000 ticks. Only whole milliseconds count, so 9,999 extra ticks are not yet
// more than the wait and 10,000 are. The zero start is ready because the clock itself reads
// 1,000,000,000 ticks, or 100,000 ms. A start later than the clock also counts as ready rather
// than lengthening the wait.
TEST(DailyReady, MoreThanTheWaitMustHavePassed) {
  constexpr std::uint64_t start = 1'000'000'000;
  constexpr std::uint64_t wait = 90'000 * daily::kTicksPerMs;
  struct Case {
    const char* what;
    std::uint64_t now, start;
    bool ready;
  };
  for (const Case c :
       {Case{"exactly the wait", start + wait, start, false},
        Case{"a tick under a millisecond more", start + wait + 9'999, start, false},
        Case{"a millisecond more", start + wait + 10'000, start, true},
        Case{"just started", start, start, false}, Case{"never started", start, 0, true},
        Case{"clock a second before the start", start - 10'000'000, start, true}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(daily::ready(daily::remaining(c.now, c.start, kWait)), c.ready);
  }
}

// Seconds are rounded after the minutes are split off, with no carry: 59.6 gives "00m 60s", not
// "01m 00s". Hours don't wrap at a day: 90,061 seconds is 25 hours, 1 minute and 1 second.
TEST(DailyReady, CountdownText) {
  const std::map<float, std::string> cases{{90.0f, "0h 01m 30s"},     {59.6f, "0h 00m 60s"},
                                           {59.4f, "0h 00m 59s"},     {0.0f, "0h 00m 00s"},
                                           {3599.4f, "0h 59m 59s"},   {86'399.0f, "23h 59m 59s"},
                                           {90'061.0f, "25h 01m 01s"}};
  for (auto& [left, text] : cases) EXPECT_EQ(daily::countdown(left), text) << left;
}

TEST(DailyReady, CountdownInEitherLanguage) {
  using settings::kCountdownArabic;
  using settings::kCountdownEnglish;
  EXPECT_EQ(settings::translateCountdown("23h 59m 07s", kCountdownArabic), "23س 59د 07ث");
  EXPECT_EQ(settings::translateCountdown("23س 59د 07ث", kCountdownEnglish), "23h 59m 07s");
  // Text already in the wanted language comes back unchanged, so translating twice does no harm.
  EXPECT_EQ(settings::translateCountdown("0h 01m 30s", kCountdownEnglish), "0h 01m 30s");
  // Anything but the full three-part form gives no result, including a missing space or trailing
  // words, so other label texts are not mistaken for a countdown.
  for (const char* other : {"CLime!", "", "5h", "1h 2m 3s extra", "h m s", "1h01m 30s"})
    EXPECT_FALSE(settings::translateCountdown(other, kCountdownArabic)) << other;
}

// The whole string must be digits that fit in 64 unsigned bits. The largest value is accepted, and
// one more is rejected instead of wrapping round to 0.
TEST(DailyReady, StartTimesAreDecimalTicks) {
  EXPECT_EQ(daily::parseTicks("638000000000166666"), 638'000'000'000'166'666u);
  EXPECT_EQ(daily::parseTicks("18446744073709551615"), UINT64_MAX);
  for (const char* bad : {"", "12ab", "-5", "+5", " 7", "18446744073709551616", "1.5"})
    EXPECT_FALSE(daily::parseTicks(bad)) << bad;
}

// The five steps on one always-shown object, sharing one timer label and one
// badge as the menu does; claim button k calls the ClimeClick of the step
// after k. The store is filled before the first frame.
struct ChainRig {
  World w;
  std::array<DailyRewardStep*, kDailySteps> steps{};

  // Leaving out chain stores no state at all, as for a new player, which differs from storing 0.
  explicit ChainRig(const std::map<std::string, std::string>& startTimes = {},
                    std::optional<std::int32_t> chain = std::nullopt)
      : w(WorldOptions{.clockStartTicks = kT0}) {
    // Registration has to come before the steps are added, because the registry lookup below is
    // dereferenced without a check.
    registerAllComponents();
    state::resetAll();
    for (auto& [key, text] : startTimes) w.prefs().setString(key, text);
    if (chain) keys::write(w.prefs(), keys::buttonfalses, *chain);
    widget("Timer", WidgetKind::Text);
    widget("Badge", WidgetKind::Image);
    for (int k = 1; k <= kDailySteps; ++k) {
      widget("Amount" + std::to_string(k), WidgetKind::Text);
      Widget& claim = widget("Claim" + std::to_string(k), WidgetKind::Button);
      claim.interactable = false;  // as the menu's scene has them
      // The modulo wraps the chain: Claim1 calls row 1, the second step, and Claim5 calls row 5 %
      // 5 = 0, the first.
      claim.onClick.push_back(
          {ObjectRef{}, std::string(kDailyRewardRows[k % kDailySteps].className) + ".ClimeClick"});
    }
    GameObject& holder = w.create("DailyRewards");
    for (std::size_t i = 0; i < kDailySteps; ++i) {
      auto* type = ComponentRegistry::global().find(kDailyRewardRows[i].className);
      auto* step = static_cast<DailyRewardStep*>(&holder.addByType(*type));
      step->msTowait = kWait;
      step->ClimeTimer = ref("Timer");
      step->buttonClime = ref("Claim" + std::to_string(i + 1));
      step->Rewarded = ref("Amount" + std::to_string(i + 1));
      step->panel = ref("Badge");
      steps[i] = step;
    }
    // Only the first step receives the list of all five claim buttons; each step's own button is
    // set separately above.
    for (int k = 1; k <= kDailySteps; ++k)
      steps[0]->buttons.push_back(ref("Claim" + std::to_string(k)));
  }
  ~ChainRig() { state::resetAll(); }

  // Labels start empty, so a test can tell one that was never written from one that was.
  Widget& widget(const std::string& name, WidgetKind kind) {
    return w.create(name).addWidget({.kind = kind, .text = ""});
  }
  ObjectRef ref(const std::string& name) { return w.findByName(name)->ref(); }
  Widget& get(const std::string& name) { return *w.findByName(name)->widget(); }
  bool claimable(int k) { return get("Claim" + std::to_string(k)).interactable; }
  bool badge() { return w.findByName("Badge")->activeInHierarchy(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.frame(kDt);
  }
  std::string stored(keys::Key<std::string_view> key) { return keys::read(w.prefs(), key); }
};

// A start time as stored, `seconds` before the rig's clock starts.
std::string before(double seconds) {
  // The offset becomes an integer before the subtraction, because a double can't hold a tick count
  // this large exactly. before(10) is kT0 minus 100,000,000.
  return std::to_string(kT0 - static_cast<std::int64_t>(seconds * 1e7));
}

// With nothing stored, the first frame must put the chain in state 1 and record a start time
// without offering a claim.
TEST(DailyChain, ANewPlayersFirstFrameStartsStepOne) {
  ChainRig rig;
  rig.frames(1);
  EXPECT_EQ(state::DailyReward::buttonfalse, 1);
  const std::uint64_t started = rig.steps[0]->lastDaliyOpen();
  EXPECT_GE(started, static_cast<std::uint64_t>(kT0));
  // The upper bound is 20 ms, a little more than one frame, so the start must have been taken
  // during this frame.
  EXPECT_LE(started, static_cast<std::uint64_t>(kT0 + 200'000));
  EXPECT_EQ(rig.stored(keys::lastDaliyOpen), std::to_string(started));
  for (int k = 1; k <= kDailySteps; ++k) EXPECT_FALSE(rig.claimable(k)) << k;
  EXPECT_EQ(state::CoinLevels::Coin, 0) << "the start pays nothing";
  rig.frames(1);
  EXPECT_EQ(keys::read(rig.w.prefs(), keys::buttonfalses), 1);
  EXPECT_EQ(rig.get("Timer").text, "0h 01m 30s") << "counting down from the whole wait";
}

// The start lies 89.9 s back and six frames add 0.1 s, which only reaches the wait. The seventh
// frame is the first to pass it.
TEST(DailyChain, TheFrameAStepBecomesReadyOnlyOffersItsClaim) {
  ChainRig rig({{"lastDaliyOpen", before(89.9)}}, 1);
  rig.frames(1);
  EXPECT_FALSE(rig.claimable(1));
  EXPECT_NE(rig.get("Timer").text, "CLime!");
  EXPECT_EQ(rig.get("Amount1").text, "500000");
  rig.frames(5);
  EXPECT_FALSE(rig.claimable(1)) << "90 s have passed, not more";
  // The label is cleared and another button opened by hand so that an amount write or a lock in
  // the ready frame would show.
  rig.get("Amount1").text.clear();
  rig.get("Claim2").interactable = true;  // a button left usable
  rig.frames(1);
  ASSERT_TRUE(rig.claimable(1)) << "the first frame past 90 s";
  EXPECT_EQ(rig.get("Timer").text, "CLime!");
  EXPECT_TRUE(rig.badge());
  EXPECT_EQ(rig.get("Amount1").text, "") << "no amount written in that frame";
  EXPECT_TRUE(rig.claimable(2)) << "and no button locked";
  // The frame after the offer resumes the normal work: the amount is written again and the stray
  // button locked, while the claim stays usable.
  rig.frames(1);
  EXPECT_EQ(rig.get("Amount1").text, "500000");
  EXPECT_FALSE(rig.claimable(2));
  EXPECT_TRUE(rig.claimable(1)) << "the offer stands";
}

TEST(DailyChain, AClaimInStateSPaysTheNextStepAndStartsIt) {
  const std::array<const char*, kDailySteps> keyOf{
      "lastDaliyOpen", "lastDaliyOpen2", "lastDaliyOpen3", "lastDaliyOpen4", "lastDaliyOpen5"};
  for (int s = 1; s <= kDailySteps; ++s) {
    SCOPED_TRACE("state " + std::to_string(s));
    // State s is paid from row s counting from zero, which is the step after it: state 2 pays row
    // 2, the third step, and state 5 wraps to row 0.
    const DailyRewardRow& next = kDailyRewardRows[s % kDailySteps];
    std::map<std::string, std::string> times;
    for (const char* key : keyOf) times[key] = before(10);
    // Only the current step is past its 90 seconds; the others began 10 seconds ago.
    times[keyOf[s - 1]] = before(91);
    ChainRig rig(times, s);
    rig.frames(1);
    ASSERT_TRUE(rig.claimable(s));
    EXPECT_TRUE(rig.w.click(*rig.w.findByName("Claim" + std::to_string(s))));
    EXPECT_EQ(state::CoinLevels::Coin, next.coins);
    EXPECT_EQ(state::DailyReward::buttonfalse, next.state);
    EXPECT_FALSE(rig.badge());
    // States count from 1 and the array from 0, so state 3 is steps[2].
    const auto* step = rig.steps[static_cast<std::size_t>(next.state - 1)];
    EXPECT_EQ(rig.stored(next.startKey), std::to_string(step->lastDaliyOpen()));
    // The claim must replace the next step's old start, 10 seconds before kT0, with the current
    // time.
    EXPECT_GT(step->lastDaliyOpen(), static_cast<std::uint64_t>(kT0));
    rig.frames(1);
    for (int k = 1; k <= kDailySteps; ++k) EXPECT_FALSE(rig.claimable(k)) << k;
    EXPECT_EQ(rig.get("Timer").text, "0h 01m 30s") << "the next step counts its whole wait";
    EXPECT_EQ(keys::read(rig.w.prefs(), keys::buttonfalses), next.state);
  }
}

// Rows are chain states and columns are labels. Each state leaves out the label of the step after
// it: state 2 skips label 3, and state 5 skips label 1.
TEST(DailyChain, EachStepWritesItsAmountInItsStates) {
  // Which of the five amount labels are written in chain states 1 to 5.
  const std::map<std::int32_t, std::array<bool, kDailySteps>> written{
      {1, {true, false, true, true, true}},
      {2, {true, true, false, true, true}},
      {3, {true, true, true, false, true}},
      {4, {true, true, true, true, false}},
      {5, {false, true, true, true, true}}};
  for (auto& [chain, labels] : written) {
    SCOPED_TRACE("state " + std::to_string(chain));
    // Every step started a second ago, so none is ready. A step turning ready would skip its
    // amount in that frame and spoil the table.
    std::map<std::string, std::string> times;
    for (const DailyRewardRow& row : kDailyRewardRows)
      times[std::string(row.startKey.name)] = before(1);
    ChainRig rig(times, chain);
    rig.frames(1);
    for (std::size_t i = 0; i < kDailySteps; ++i)
      EXPECT_EQ(rig.get("Amount" + std::to_string(i + 1)).text,
                labels[i] ? std::string(kDailyRewardRows[i].rewarded) : std::string())
          << kDailyRewardRows[i].className;
  }
}

TEST(DailyChain, StoredStatesOutsideTheChain) {
  {
    SCOPED_TRACE("0: the chain starts");
    // The stored start is 1,000 s old, long past the wait, so a claim would be offered if state 0
    // kept it instead of starting afresh.
    ChainRig rig({{"lastDaliyOpen", before(1000)}}, 0);
    rig.frames(2);
    EXPECT_EQ(state::DailyReward::buttonfalse, 1);
    EXPECT_FALSE(rig.claimable(1)) << "restarted now, not ready";
    EXPECT_EQ(rig.get("Timer").text, "0h 01m 30s");
  }
  {
    SCOPED_TRACE("7: nothing counts down or locks, and it stays");
    ChainRig rig({{"lastDaliyOpen", before(10)}}, 7);
    // The buttons are opened by hand so that any lock would be noticed.
    for (int k = 2; k <= kDailySteps; ++k) rig.get("Claim" + std::to_string(k)).interactable = true;
    rig.frames(3);
    EXPECT_EQ(state::DailyReward::buttonfalse, 7);
    EXPECT_EQ(keys::read(rig.w.prefs(), keys::buttonfalses), 7);
    EXPECT_EQ(rig.get("Timer").text, "");
    for (int k = 2; k <= kDailySteps; ++k) EXPECT_TRUE(rig.claimable(k)) << k;
    EXPECT_EQ(rig.get("Amount1").text, "") << "7 is above 4";
  }
}

// A start time that can't be parsed counts as no start, so the chain begins again at 1 and
// overwrites the bad text. The last value is one more than 64 bits can hold.
TEST(DailyChain, UnreadableStartTimesEndTheStartEarly) {
  for (const char* text : {"12ab", "-5", "18446744073709551616"}) {
    SCOPED_TRACE(text);
    ChainRig rig({{"lastDaliyOpen", text}}, 3);
    rig.frames(1);
    EXPECT_EQ(state::DailyReward::buttonfalse, 1) << "the stored 3 is not loaded: the chain starts";
    EXPECT_NE(rig.stored(keys::lastDaliyOpen), text);
  }
}

// Step 2 has no stored start, so its wait counts as long over. The first step's key must still be
// readable, or the chain would restart at 1.
TEST(DailyChain, AStepNeverStartedIsReadyWhenTheChainReachesIt) {
  ChainRig rig({{"lastDaliyOpen", before(1)}}, 2);
  rig.frames(1);
  EXPECT_TRUE(rig.claimable(2));
  EXPECT_EQ(rig.get("Timer").text, "CLime!");
}

TEST(DailyChain, AClockSetBackMakesTheStepReadyAtOnce) {
  ChainRig rig({{"lastDaliyOpen", before(0)}}, 1);
  rig.frames(30);
  EXPECT_FALSE(rig.claimable(1));
  // This puts the clock behind the stored start. The player is offered the claim at once instead
  // of waiting for the clock to catch up.
  rig.w.clock().shift(-3600);
  rig.frames(1);
  EXPECT_TRUE(rig.claimable(1));
  EXPECT_EQ(rig.get("Timer").text, "CLime!");
}

}  // namespace
}  // namespace brawl
