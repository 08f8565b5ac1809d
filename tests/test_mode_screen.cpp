// The mode screen: the unlock stage from the level, the lock labels and the
// switch buttons at each stage, the switches held off while locked, presses,
// the two exclusions in either order of the components, and the shop's pages.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "game/components.h"
#include "modes/mode_switch.h"
#include "platform/world.h"
#include "progression/shop_pages.h"
#include "progression/unlock_levels.h"
#include "state/keys.h"
#include "state/modes.h"
#include "state/shared.h"

namespace brawl {
namespace {

// Each test builds a fresh World, adds the components by their registered names and steps frames
// of 1/60 s before reading preferences, shared state and widgets. ScreenRig does this for the
// switches: level and stored keys go in first, press() moves a switch, and the mode keys are read
// after a further frame. The shared state is static and outlives each World, so the rig resets it
// when built and when destroyed. The shop test needs no such rig and reads the pages straight
// after each call.
constexpr double kDt = 1.0 / 60.0;

// The stage is the number of unlock levels reached, so 4 gives 1 and 5 gives 2. Levels of zero or
// below give 0, and past 35 the stage stays at 8, even at INT_MAX.
TEST(UnlockStage, FollowsTheLevel) {
  const std::map<std::int32_t, std::int32_t> stageAt{
      {INT_MIN, 0}, {-3, 0}, {0, 0},  {1, 0},  {2, 1},  {4, 1},  {5, 2},  {9, 2},      {10, 3},
      {15, 4},      {20, 5}, {25, 6}, {30, 7}, {34, 7}, {35, 8}, {36, 8}, {INT_MAX, 8}};
  for (auto& [level, stage] : stageAt) EXPECT_EQ(unlockStage(level), stage) << "level " << level;
}

// The eight switches (in unlock order) and UnlockLevels on one always-shown
// object, each switch's button with its animator and a lock label; the store
// is filled before the first frame. `unlockFirst` puts UnlockLevels before or
// after the switches in the frame.
struct ScreenRig {
  World w;
  // Points at components held by objects in w, in the order of kModeSwitchRows, so one index
  // serves the switch, its button and its label.
  std::array<ModeSwitch*, 8> switches{};

  explicit ScreenRig(std::int32_t level, bool unlockFirst = true,
                     const std::map<std::string, std::int32_t>& stored = {}) {
    registerAllComponents();
    state::resetAll();
    // The level is set after the reset, which would otherwise undo it, and before any component
    // exists to read it.
    state::LEVELS::Levels = level;
    for (auto& [key, value] : stored) w.prefs().setInt(key, value);
    GameObject& holder = w.create("ModeSwitches");
    std::vector<ObjectRef> labels, buttons;
    for (const ModeSwitchRow& row : kModeSwitchRows) {
      GameObject& b = w.create(std::string(row.className) + "Button");
      b.addWidget({.kind = WidgetKind::Button});
      b.addAnimator();
      buttons.push_back(b.ref());
      GameObject& label = w.create(std::string(row.className) + "Lock");
      label.addWidget({.kind = WidgetKind::Text});
      labels.push_back(label.ref());
    }
    // Called exactly once, either before or after the switch loop. It needs labels and buttons
    // already filled, both in row order, because UnlockLevels gets them as parallel lists.
    auto addUnlock = [&] {
      auto& u = static_cast<UnlockLevels&>(
          holder.addByType(*ComponentRegistry::global().find("UnlockLevels")));
      u.text = labels;
      u.Mod = buttons;
    };
    if (unlockFirst) addUnlock();
    for (std::size_t i = 0; i < kModeSwitchRows.size(); ++i) {
      auto* type = ComponentRegistry::global().find(kModeSwitchRows[i].className);
      switches[i] = static_cast<ModeSwitch*>(&holder.addByType(*type));
      switches[i]->anim = buttons[i];
    }
    // These are the only two switches in the rig that get a partner; on the other six the
    // reference keeps its default.
    switches[6]->partner = buttons[kOneShotMode];  // collect-the-balls greys one-shot
    switches[7]->partner = buttons[kTeamMode];     // three-against-one greys team
    if (!unlockFirst) addUnlock();
  }
  // The body runs before w is destroyed, so the reset happens while the components still exist.
  ~ScreenRig() { state::resetAll(); }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) w.frame(kDt);
  }
  // Looks the button up by the name the constructor built and dereferences the result unchecked,
  // so both must build the name in the same way.
  GameObject& button(std::size_t i) {
    return *w.findByName(std::string(kModeSwitchRows[i].className) + "Button");
  }
  bool usable(std::size_t i) { return button(i).widget()->interactable; }
  bool lockShown(std::size_t i) {
    return w.findByName(std::string(kModeSwitchRows[i].className) + "Lock")->activeInHierarchy();
  }
  // Calls On() directly, past the widget's interactable flag. The tests rely on this to press
  // switches that are locked or greyed out.
  void press(std::size_t i) { switches[i]->On(); }
  std::int32_t stored(keys::Key<std::int32_t> key) { return keys::read(w.prefs(), key); }
};

// Positions in kModeSwitchRows; reordering the rows means changing these as well. Team is row 0
// and is written as a plain 0 further down.
constexpr std::size_t kHard = 1, kOneShot = 4, kRpg = 5, kBalls = 6, kThreeVsOne = 7;

TEST(UnlockLevelsScreen, LabelsAndButtonsAtEachStage) {
  // For each level: how many switches are unlocked (labels hidden, usable).
  for (const auto& [level, open] :
       std::map<std::int32_t, std::size_t>{{-5, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {29, 6}}) {
    SCOPED_TRACE("level " + std::to_string(level));
    ScreenRig rig(level);
    rig.frames(2);
    EXPECT_EQ(state::UnlockLevels::UnlockLevelsManager, static_cast<std::int32_t>(open));
    // Switches unlock in row order, so the stage splits the indices: at level 5 open is 2, rows 0
    // and 1 are usable and rows 2 to 7 show their locks.
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(rig.lockShown(i), i >= open) << kModeSwitchRows[i].className;
      EXPECT_EQ(rig.usable(i), i < open) << kModeSwitchRows[i].className;
    }
    // The highest level tried here is 29, stage 6. Both flags belong to later stages:
    // buttonOneShot is set by level 34, where Team is still false.
    EXPECT_FALSE(state::UnlockLevels::buttonOneShot);
    EXPECT_FALSE(state::UnlockLevels::Team);
  }
}

// Level 34 is stage 7, so row 6 is open and row 7 is not. The flag buttonOneShot is true here, yet
// one-shot stays usable: the flag alone must not grey the button.
TEST(UnlockLevelsScreen, LevelThirtyFourLeavesThreeVsOneLocked) {
  for (bool unlockFirst : {true, false}) {
    SCOPED_TRACE(unlockFirst ? "unlock step first" : "unlock step last");
    ScreenRig rig(34, unlockFirst);
    rig.frames(2);
    EXPECT_TRUE(state::UnlockLevels::buttonOneShot);
    EXPECT_FALSE(state::UnlockLevels::Team);
    EXPECT_TRUE(rig.lockShown(kThreeVsOne));
    EXPECT_FALSE(rig.usable(kThreeVsOne));
    EXPECT_FALSE(rig.lockShown(kOneShot));
    EXPECT_TRUE(rig.usable(kOneShot)) << "collect-the-balls is off";
  }
}

TEST(ModeSwitches, ALockedSwitchIsHeldOff) {
  ScreenRig rig(4);  // stage 1: hard needs 2
  // The first press comes before any frame has run, and each later one follows a frame. Every time
  // the next frame must put the position back to 0 and the mode to its off value, 1.
  for (int i = 0; i < 3; ++i) {
    rig.press(kHard);
    rig.frames(1);
    EXPECT_EQ(rig.stored(keys::DamageHard), 1);
    EXPECT_EQ(rig.stored(keys::Hardbutton), 0);
    EXPECT_EQ(state::ButtonHard::DamageHard, 1);
  }
  const Animator& a = *rig.button(kHard).animator();
  EXPECT_FALSE(a.getBool("On"));
  // Three frames give three triggers, and OnStart at 0 shows that no press got as far as the on
  // animation.
  EXPECT_EQ(a.triggerCount("OffStart"), 3) << "fired every frame";
  EXPECT_EQ(a.triggerCount("OnStart"), 0);
}

TEST(ModeSwitches, PressesToggleZeroAndOneOnly) {
  struct Case {
    std::int32_t stored, afterPress;
    std::int32_t mode;  // "DamageHard" stored after the press's frame
  };
  // The mode starts at 7, which is neither on (2) nor off (1), so a write shows. Position 0
  // becomes 1 and stores 2; position 5 stays 5 and leaves the 7 alone.
  for (const Case c : {Case{0, 1, 2}, Case{1, 0, 1}, Case{5, 5, 7}, Case{-1, -1, 7}}) {
    SCOPED_TRACE("stored position " + std::to_string(c.stored));
    ScreenRig rig(5, true, {{"Hardbutton", c.stored}, {"DamageHard", 7}});
    rig.frames(1);
    rig.press(kHard);
    // Read before the next frame: the press itself moves the position, while the stored keys are
    // checked one frame later.
    EXPECT_EQ(rig.switches[kHard]->position(), c.afterPress);
    rig.frames(1);
    EXPECT_EQ(rig.stored(keys::Hardbutton), c.afterPress);
    EXPECT_EQ(rig.stored(keys::DamageHard), c.mode);
  }
}

TEST(ModeSwitches, AFreshInstallHasEveryModeOff) {
  ScreenRig rig(35);
  rig.frames(2);
  for (const ModeSwitchRow& row : kModeSwitchRows) {
    EXPECT_EQ(rig.stored(row.positionKey), 0) << row.className;
    EXPECT_EQ(rig.stored(row.mode->key), row.mode->off) << row.className;
  }
  // The loop compares each key with its own row, so a wrong row would pass. This literal pins that
  // hard mode's off value is 1 and not 0.
  EXPECT_EQ(rig.stored(keys::DamageHard), 1);
  EXPECT_EQ(state::RPG47Button::RpgXPCoin, 0);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_TRUE(rig.usable(i)) << kModeSwitchRows[i].className;
}

TEST(ModeSwitches, EveryModeTurnsOnAtItsStage) {
  for (std::size_t i = 0; i < kModeSwitchRows.size(); ++i) {
    const ModeSwitchRow& row = kModeSwitchRows[i];
    SCOPED_TRACE(row.className);
    // Stages count from 1 and the array from 0: hard has stage 2 and reads index 1. Each switch is
    // thus tried at the lowest level that opens it.
    ScreenRig rig(kUnlockLevels[static_cast<std::size_t>(row.stage - 1)]);
    rig.frames(1);
    rig.press(i);
    rig.frames(2);
    EXPECT_EQ(rig.stored(row.positionKey), 1);
    EXPECT_EQ(rig.stored(row.mode->key), row.mode->on);
    EXPECT_EQ(*row.mode->value, row.mode->on);
    EXPECT_TRUE(rig.button(i).animator()->getBool("On"));
    // OnStart fires on each frame the mode is on. The frame before the press was off, so the two
    // frames after it give 2.
    EXPECT_EQ(rig.button(i).animator()->triggerCount("OnStart"), 2);
  }
}

TEST(ModeSwitches, TheRpgBonusFollowsTheLevelWhileOn) {
  ScreenRig rig(30, true, {{"RPG47button", 1}});
  rig.frames(1);
  EXPECT_EQ(state::RPG47Button::RpgXPCoin, 30 * 50);
  rig.press(kRpg);
  rig.frames(1);
  EXPECT_EQ(state::RPG47Button::RpgXPCoin, 0);
  // Building a second rig resets the shared state under the first, which is not used again. Level
  // 24 is stage 5, one short of this switch, so the stored 1 must be forced back to 0.
  ScreenRig locked(24, true, {{"RPG47button", 1}});
  locked.frames(1);
  EXPECT_EQ(state::RPG47Button::RpgXPCoin, 0);
  EXPECT_EQ(locked.stored(keys::RPG47button), 0);
}

// The excluding switch, its partner, and the level that unlocks the pair.
struct Exclusion {
  const char* name;
  std::size_t excluding, partner;
  std::int32_t level;
  // A switch has two keys: the button's position and the mode value. The partner needs both
  // checked, since turning it off must clear both.
  keys::Key<std::int32_t> excludingMode, partnerPosition, partnerMode;
};

TEST(ModeSwitches, AnExcludingModeTurnsItsPartnerOffAndGreysItOut) {
  const std::array<Exclusion, 2> pairs{
      {{"three-against-one and team", kThreeVsOne, 0, 35, keys::VS, keys::Teambutton,
        keys::TeamWeapons},
       {"collect-the-balls and one-shot", kBalls, kOneShot, 34, keys::CollectTheBalls,
        keys::OneShotbutton, keys::OneShot}}};
  for (const Exclusion& x : pairs) {
    for (bool unlockFirst : {true, false}) {
      SCOPED_TRACE(std::string(x.name) + (unlockFirst ? ", unlock step first" : ", last"));
      ScreenRig rig(x.level, unlockFirst);
      rig.frames(1);
      // The partner goes on first, so the zeros checked later prove that it was turned off and not
      // merely never on.
      rig.press(x.partner);
      rig.frames(1);
      ASSERT_EQ(rig.stored(x.partnerMode), 1);
      rig.press(x.excluding);
      // The level alone would leave this button usable, so the grey has to hold on every frame
      // whichever component runs last.
      for (int f = 0; f < 3; ++f) {
        rig.frames(1);
        EXPECT_FALSE(rig.usable(x.partner)) << "frame " << f;
      }
      EXPECT_EQ(rig.stored(x.excludingMode), 1);
      EXPECT_EQ(rig.stored(x.partnerPosition), 0);
      EXPECT_EQ(rig.stored(x.partnerMode), 0);
      // Turning the partner on does not turn the excluding mode off.
      rig.press(x.partner);
      rig.frames(2);
      EXPECT_EQ(rig.stored(x.partnerPosition), 1);
      EXPECT_EQ(rig.stored(x.excludingMode), 1);
      EXPECT_FALSE(rig.usable(x.partner));
      // Off again: the partner's button is free, its mode stays as it was left.
      rig.press(x.partner);
      // Both positions go from 1 to 0. The partner was switched off by its own press, so its 0
      // below is the player's choice being kept.
      rig.press(x.excluding);
      rig.frames(2);
      EXPECT_TRUE(rig.usable(x.partner));
      EXPECT_EQ(rig.stored(x.partnerPosition), 0);
      EXPECT_EQ(rig.stored(x.excludingMode), 0);
    }
  }
}

TEST(ShopPages, OnePageAndItsTabShowAtATime) {
  registerAllComponents();
  World w;
  GameObject& holder = w.create("ShopCanvas");
  holder.addAudio();
  auto& pages = static_cast<ShopSwitchButton&>(
      holder.addByType(*ComponentRegistry::global().find("ShopSwitchButton")));
  // The order matters: the three pages come first and their tabs follow, so page i pairs with
  // entry i + 3.
  for (const char* name : {"Page0", "Page1", "Page2", "Mark0", "Mark1", "Mark2"})
    pages.button.push_back(w.create(name).ref());
  pages.sound = Clip{"click"};
  // One digit per entry in that order: "010010" means Page1 and Mark1 are active and the other
  // four are hidden.
  auto shown = [&] {
    std::string out;
    for (ObjectRef r : pages.button) out += w.get(r)->activeInHierarchy() ? '1' : '0';
    return out;
  };
  w.frame(kDt);
  EXPECT_EQ(shown(), "100100") << "the first page when the shop starts";
  struct Case {
    void (ShopSwitchButton::*op)();
    const char* shown;
    bool sound;
  };
  // The cases run in sequence on the same object, each starting from the page the last one left.
  // buttonShop goes back to the first page without a sound.
  for (const Case c : {Case{&ShopSwitchButton::button3, "001001", true},
                       Case{&ShopSwitchButton::button2, "010010", true},
                       Case{&ShopSwitchButton::buttonShop, "100100", false},
                       Case{&ShopSwitchButton::button2, "010010", true},
                       Case{&ShopSwitchButton::button1, "100100", true}}) {
    // The list of played sounds keeps growing, so each case compares its size before and after the
    // call.
    const std::size_t before = w.audio().played.size();
    (pages.*c.op)();
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(w.audio().played.size() - before, c.sound ? 1u : 0u) << c.shown;
  }
}

}  // namespace
}  // namespace brawl
