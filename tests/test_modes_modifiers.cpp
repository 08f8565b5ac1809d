// The match modifiers: who fights whom from the stored switches, the one-shot
// addend and bonus, the values loaded when an arena starts, and the health
// regeneration's countdown and pulse.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "match_rig.h"
#include "modes/match_modifiers.h"

namespace brawl {
namespace {

using matchtest::health;
using matchtest::MatchRig;

// These tests put stored mode keys and stale shared values in place, add components to a
// GameManager in a MatchRig, step frames and read the shared state back. The tables cover absent,
// off, on and unknown stored values, where an unknown one must leave the stale values as they
// were. Regeneration has its own rig with a label, anchors and effect templates, because it is
// judged by text, sound, spawned objects and health over many seconds.
struct TeamCase {
  const char* name;
  // An empty optional means the key is never written, which is a different case from a stored 0
  // though both must turn the mode off.
  std::optional<std::int32_t> teamWeapons, vs;  // stored values; none: absent
  int level;
  bool team, threeVsOne;
  std::int32_t bonus;
  state::MatchMode mode;
};
using matchtest::PrintTo;

class TeamSides : public ::testing::TestWithParam<TeamCase> {};

TEST_P(TeamSides, FollowTheStoredSwitches) {
  const TeamCase& c = GetParam();
  MatchRig rig;
  // What a previous scene left: an unknown stored value must not change it.
  state::Team::_Team = true;
  state::Team::_3V1 = true;
  // None of the derived bonuses equals 77, so seeing it afterwards proves nothing was written. In
  // the fresh install row the same 77 must become 0.
  state::Team::XPCoin3VS1 = 77;
  state::LEVELS::Levels = c.level;
  if (c.teamWeapons) keys::write(rig.w.prefs(), keys::TeamWeapons, *c.teamWeapons);
  if (c.vs) keys::write(rig.w.prefs(), keys::VS, *c.vs);
  rig.w.create("GameManager").add<modes::Team>();
  rig.frames(2);
  EXPECT_EQ(state::Team::_Team, c.team);
  EXPECT_EQ(state::Team::_3V1, c.threeVsOne);
  // The bonus grows with the level: 1650 at level 3, or 550 for each level, and 0 at level 0 even
  // though the rule itself is on.
  EXPECT_EQ(state::Team::XPCoin3VS1, c.bonus);
  // With both flags true the mode is ThreeVsOne, so that flag takes precedence over the team flag.
  EXPECT_EQ(state::matchMode(), c.mode);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, TeamSides, ::testing::Values(
    TeamCase{.name = "fresh_install", .teamWeapons = {}, .vs = {}, .level = 3,
             .team = false, .threeVsOne = false, .bonus = 0, .mode = state::MatchMode::FreeForAll},
    TeamCase{.name = "team", .teamWeapons = 1, .vs = 0, .level = 3,
             .team = true, .threeVsOne = false, .bonus = 0, .mode = state::MatchMode::Team},
    TeamCase{.name = "three_against_one", .teamWeapons = 0, .vs = 1, .level = 3,
             .team = false, .threeVsOne = true, .bonus = 1650, .mode = state::MatchMode::ThreeVsOne},
    TeamCase{.name = "both_on_is_three_against_one", .teamWeapons = 1, .vs = 1, .level = 3,
             .team = true, .threeVsOne = true, .bonus = 1650, .mode = state::MatchMode::ThreeVsOne},
    TeamCase{.name = "level_0_rule_on_bonus_0", .teamWeapons = 0, .vs = 1, .level = 0,
             .team = false, .threeVsOne = true, .bonus = 0, .mode = state::MatchMode::ThreeVsOne},
    TeamCase{.name = "unknown_values_change_nothing", .teamWeapons = 2, .vs = -1, .level = 3,
             .team = true, .threeVsOne = true, .bonus = 77, .mode = state::MatchMode::ThreeVsOne}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Team, ReDerivesTheSidesEveryFrame) {
  MatchRig rig;
  rig.w.create("GameManager").add<modes::Team>();
  rig.frames(1);
  EXPECT_EQ(state::matchMode(), state::MatchMode::FreeForAll);
  // Only the shared value changes here, not the stored key. The component must therefore work from
  // the shared value on each frame, not just once at the start.
  state::buttonTeam::TeamWeapons = 1;
  rig.frames(1);
  EXPECT_EQ(state::matchMode(), state::MatchMode::Team);
}

struct OneShotCase {
  const char* name;
  std::int32_t stored;
  int level;
  // The damage is a flat 50 at either level, while the bonus follows the level: 4 gives 200 and 0
  // gives 0.
  std::int32_t damage, bonus;
};

class OneShotMode : public ::testing::TestWithParam<OneShotCase> {};

TEST_P(OneShotMode, SetsTheAddendAndTheBonus) {
  const OneShotCase& c = GetParam();
  MatchRig rig;
  // Neither 9 nor 999 is a result of the on or off rows, so the unknown value 3 can be told apart
  // from both: it keeps them.
  state::OneShot::DamageOneShot = 9;  // left by a previous scene
  state::OneShot::XP_CoinOneShot = 999;
  state::LEVELS::Levels = c.level;
  keys::write(rig.w.prefs(), keys::OneShot, c.stored);
  rig.w.create("GameManager").add<modes::OneShot>();
  rig.frames(1);
  // The stored value is copied to the shared state as it is, even the unknown 3; only the addend
  // and the bonus depend on recognising it.
  EXPECT_EQ(state::ButtonOneShot::OneShot, c.stored);
  EXPECT_EQ(state::OneShot::DamageOneShot, c.damage);
  EXPECT_EQ(state::OneShot::XP_CoinOneShot, c.bonus);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, OneShotMode, ::testing::Values(
    OneShotCase{.name = "on", .stored = 1, .level = 4, .damage = 50, .bonus = 200},
    OneShotCase{.name = "on_at_level_0", .stored = 1, .level = 0, .damage = 50, .bonus = 0},
    OneShotCase{.name = "off_clears_old_values", .stored = 0, .level = 4, .damage = 0, .bonus = 0},
    OneShotCase{.name = "unknown_value_keeps_them", .stored = 3, .level = 4, .damage = 9,
                .bonus = 999}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ModeKeys, HardAndFasterWeaponsLoadWhenTheArenaStarts) {
  MatchRig rig;
  // Both starting values differ from the defaults expected below, so a load that did nothing would
  // fail.
  state::ButtonHard::DamageHard = 0;
  state::ButtonFasterWeapons::TimeFasterWeapons = 4;
  GameObject& gm = rig.w.create("GameManager");
  gm.add<modes::HardMod>();
  gm.add<modes::FasterWeapons>();
  rig.frames(1);
  EXPECT_EQ(state::ButtonHard::DamageHard, 1) << "an absent \"DamageHard\" is normal difficulty";
  EXPECT_EQ(state::ButtonFasterWeapons::TimeFasterWeapons, 0);

  // A second rig brings its own empty preferences, but the shared values are static and still hold
  // 1 and 0 from above. Reading 2 and 15 therefore shows a fresh load.
  MatchRig hard;
  keys::write(hard.w.prefs(), keys::DamageHard, 2);
  keys::write(hard.w.prefs(), keys::TimeFasterWeapons, 15);
  GameObject& gm2 = hard.w.create("GameManager");
  gm2.add<modes::HardMod>();
  gm2.add<modes::FasterWeapons>();
  hard.frames(1);
  EXPECT_EQ(state::ButtonHard::DamageHard, 2);
  EXPECT_EQ(state::ButtonFasterWeapons::TimeFasterWeapons, 15);
}

// ---------------------------------------------------------------- regeneration

struct RegenRig : MatchRig {
  // Members are initialised after the MatchRig base, so w already exists here. The reference stays
  // valid only while that object does.
  GameObject& label = w.create("HealthTime");
  std::vector<GameObject*> anchors;
  modes::RestoringHealth* regen = nullptr;

  explicit RegenRig(std::int32_t mode) {
    label.addWidget({.kind = WidgetKind::Text});
    // The mode is stored before the component is added, so it is there when the component first
    // runs.
    keys::write(w.prefs(), keys::TimeRestoringHealth, mode);
    GameObject& gm = w.create("GameManager");
    gm.addAudio();
    regen = &gm.add<modes::RestoringHealth>();
    regen->Time = label.ref();
    regen->Sound = Clip{"heal"};
    for (int s = 0; s < matchtest::kFighters; ++s) {
      // The anchor is a child of the fighter's body, 1.6 above it, and so moves with the fighter.
      GameObject& a = w.create("Anchor" + std::to_string(s), body[s]);
      a.setLocalPosition({0.0f, 1.6f});
      anchors.push_back(&a);
      // TeamEffect and HealEffect are filled in the same pass, so index s means the same fighter
      // in both.
      regen->TeamEffect.push_back(a.ref());
      ObjectSpec effect;
      // Each slot gets its own effect name, which is how effects() tells whose heal was spawned.
      effect.name = "Heal" + std::to_string(s);
      w.addTemplate(effect.name, effect);
      regen->HealEffect.push_back(TemplateRef{effect.name});
    }
  }
  std::string text() const { return label.widget()->text; }
  std::vector<GameObject*> effects(int slot) const {
    std::vector<GameObject*> found;
    for (GameObject* o : w.objects())
      if (o->name() == "Heal" + std::to_string(slot)) found.push_back(o);
    return found;
  }
};

TEST(RestoringHealth, CountsDownTenToOneThenHealsEveryElevenSeconds) {
  RegenRig rig(1);
  std::vector<std::string> shown;
  // 23 s covers two full rounds of 11 s and one second more, enough for the third round to show
  // its first "10".
  for (int f = 0; f < 23 * 60; ++f) {
    rig.frames(1);
    // Text is recorded only when it changes, so the list holds the order of the labels and not how
    // long each stayed.
    if (shown.empty() || shown.back() != rig.text()) shown.push_back(rig.text());
  }
  EXPECT_TRUE(rig.label.activeSelf());
  // Ten numbers and "Health!" make eleven labels of a second each, which is why pulses are 11 s
  // apart though the countdown is from ten.
  const std::vector<std::string> round{"10", "9", "8", "7", "6",      "5",
                                       "4",  "3", "2", "1", "Health!"};
  std::vector<std::string> twoRounds = round;
  twoRounds.insert(twoRounds.end(), round.begin(), round.end());
  twoRounds.push_back("10");
  EXPECT_EQ(shown, twoRounds);
  EXPECT_EQ(rig.sounds("heal"), 2);
  // Two pulses: 10 s and 21 s after the start.
  EXPECT_FLOAT_EQ(health(0), matchtest::kFullHealth + 20.0f);
}

TEST(RestoringHealth, HealsEveryActiveFighterByTenPlusItsBonusUncapped) {
  RegenRig rig(1);
  // A different bonus for each fighter shows that none gets another's: slot 0 reaches 100 + 10 +
  // 25 = 135, slot 1 reaches 30 + 10 + 4 = 44 and slot 3 reaches 100 + 10 + 0.5 = 110.5.
  state::HealthUpgrade::HealthUpgrade_ = 25.0f;
  state::EnemyHealth::MaxHealthUp = 4.0f;
  state::EnemyHealth2::MaxHealthUp = 0.5f;
  health(1) = 30.0f;
  // Slot 2 died and waits for the respawn: held, so skipped.
  health(2) = 0.0f;
  matchtest::setActive(2, false);
  // Just past the first pulse at 10 s and well before the second at 21 s, so each sum contains one
  // heal and the label still reads "Health!".
  rig.seconds(10.05);
  EXPECT_FLOAT_EQ(health(0), 135.0f) << "full health still gains";
  EXPECT_FLOAT_EQ(health(1), 44.0f);
  EXPECT_FLOAT_EQ(health(2), 0.0f);
  EXPECT_FLOAT_EQ(health(3), 110.5f);
  EXPECT_EQ(rig.text(), "Health!");
  for (int s : {0, 1, 3}) {
    auto made = rig.effects(s);
    ASSERT_EQ(made.size(), 1u) << "slot " << s;
    // Compared exactly, because the effect has to appear at the anchor's world position and not at
    // the fighter's own.
    EXPECT_EQ(made[0]->position(), rig.anchors[static_cast<std::size_t>(s)]->position());
  }
  EXPECT_TRUE(rig.effects(2).empty());
}

TEST(RestoringHealth, OffHidesTheCountdownAndNeverHeals) {
  RegenRig rig(0);
  // 25 s runs past both times at which an enabled countdown would have healed, 10 s and 21 s.
  rig.seconds(25);
  EXPECT_FALSE(rig.label.activeSelf());
  EXPECT_FLOAT_EQ(health(0), matchtest::kFullHealth);
  EXPECT_EQ(rig.sounds("heal"), 0);
}

}  // namespace
}  // namespace brawl
