// The autopilot and `brawl balance`: the skill's words and numbers, a run that
// the seed and skill make the same every time and that the autopilot plays
// through the controls alone, one balance match counted right, and the
// balance runner's usage errors and its JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/world.h"
#include "sim/autopilot.h"
#include "sim/balance.h"
#include "sim/sim.h"
#include "sim_fixture.h"
#include "state/combatants.h"
#include "state/shared.h"
#include "state/weapons.h"

namespace brawl {
namespace {

using nlohmann::json;
using testing::TempFolder;

TEST(Autopilot, SkillIsAWordOrANumberFromZeroToOne) {
  struct Case {
    const char* text;
    std::optional<double> want;
  };
  const Case cases[] = {{"low", 0.2}, {"middle", 0.5}, {"high", 0.85}, {"0", 0.0},
                        {"1", 1.0},   {"0.3", 0.3},    {"-0.1", {}},   {"1.5", {}},
                        {"nan", {}},  {"", {}},        {"medium", {}}, {"0.5x", {}}};
  for (const Case& c : cases) EXPECT_EQ(parseSkill(c.text), c.want) << c.text;
  // More skill: quicker looks, better guesses, fewer random moves, more
  // waiting and arming, less panic, fewer missteps; each share a chance.
  const auto low = AutopilotSkill::at(0.2), mid = AutopilotSkill::at(0.5),
             high = AutopilotSkill::at(0.85);
  EXPECT_GT(low.reaction, high.reaction);
  EXPECT_GT(low.aimError, high.aimError);
  EXPECT_GT(low.noise, high.noise);
  EXPECT_GT(low.fleeBelow, high.fleeBelow);
  EXPECT_GT(low.slip, high.slip);
  EXPECT_GT(low.fumble, high.fumble);
  EXPECT_LT(low.patience, mid.patience);
  EXPECT_LT(mid.patience, high.patience);
  EXPECT_LT(low.notice, mid.notice);
  for (double s : {0.0, 0.2, 0.5, 0.85, 1.0}) {
    const auto k = AutopilotSkill::at(s);
    for (double chance : {k.noise, k.fleeBelow, k.patience, k.notice, k.slip, k.fumble}) {
      EXPECT_GE(chance, 0.0) << s;
      EXPECT_LE(chance, 1.0) << s;
    }
  }
}

json autopilotRun(const TempFolder& dir, const std::string& seed, const std::string& skill) {
  return testing::simDump(
      dir, {"--scene", "1", "--seconds", "20", "--seed", seed, "--now", "1", "--autopilot", skill});
}

TEST(Autopilot, PlaysThePlayersFighterTheSameWayForTheSameSeedAndSkill) {
  TempFolder dir;
  const json a = autopilotRun(dir, "3", "middle");
  const json b = autopilotRun(dir, "3", "middle");
  EXPECT_EQ(a, b);
  // The same arena without it: the player stands where it was put.
  const json idle =
      testing::simDump(dir, {"--scene", "1", "--seconds", "20", "--seed", "3", "--now", "1"});
  const json& moved = testing::objectNamed(a, "Player");
  const json& stood = testing::objectNamed(idle, "Player");
  EXPECT_NE(moved["x"], stood["x"]);
  // It fought: someone lost health to it or it lost some.
  EXPECT_NE(a["shared"], idle["shared"]);
  // Another skill plays another way.
  EXPECT_NE(a, autopilotRun(dir, "3", "high"));
}

TEST(Autopilot, SimRejectsABadSkill) {
  std::ostringstream out, err;
  EXPECT_EQ(runSim({"--scene", "1", "--autopilot", "2"}, out, err), 2);
  EXPECT_NE(err.str().find("--autopilot"), std::string::npos) << err.str();
}

// Arena 1 after the countdown, the player's fighter alone with the computer
// fighter of slot 1 standing 8 off on its floor, armed with a pistol or not:
// how high the player's autopilot gets in the next second.
float riseUnder(bool armed) {
  state::resetAll();
  TempFolder prefs{"brawl-dodge-"};
  GameConfig config;
  config.prefsDir = prefs.path();
  config.clockStartTicks = 1;
  config.firstScene = 1;
  std::unique_ptr<World> w = makeGame(config);
  constexpr double kDt = 1.0 / 60.0;
  const auto& player = state::combatant(state::kPlayerSlot);
  for (int i = 0; i < 60 * 10 && !(player.isActive() && w->time().time > 3.0); ++i) w->frame(kDt);
  for (int s : {2, 3}) w->findWithTag(state::combatant(s).bodyTag)->setActive(false);
  for (const auto& row : state::kWeapons)
    for (GameObject* o : w->findAllWithTag(row.tag))
      if (!o->parent()) w->destroyNow(*o);
  GameObject* me = w->findWithTag(player.bodyTag);
  GameObject* foe = w->findWithTag(state::combatant(1).bodyTag);
  foe->setPosition(me->position() + Vec2{8.0f, 0.0f});
  if (armed) w->instantiate("PastolItem", foe->position(), 0.0f);
  for (int i = 0; i < 20; ++i) w->frame(kDt);
  EXPECT_EQ(*state::combatant(1).holding, armed);
  Autopilot pilot(1.0, 3);
  const float y0 = me->position().y;
  float rise = 0.0f;
  for (int i = 0; i < 60; ++i) {
    pilot.before(*w);
    w->frame(kDt);
    pilot.after(*w);
    rise = std::max(rise, me->position().y - y0);
  }
  w.reset();
  state::resetAll();
  return rise;
}

TEST(Autopilot, HopsAboutWhileAGunIsPointedItsWay) {
  EXPECT_GT(riseUnder(true), 1.0f);
  EXPECT_LT(riseUnder(false), 0.3f) << "on a flat floor it runs at the unarmed one";
  EXPECT_EQ(AutopilotSkill::at(0.2).dodge, 0.0) << "a careless player stands to be shot";
}

TEST(Balance, OneMatchIsDecidedAndItsDeathsAddUp) {
  BalanceMatch m;
  m.arena = 1;
  m.seed = 2;
  m.skill = 0.85;
  const BalanceResult r = playBalanceMatch(m);
  ASSERT_TRUE(r.decided);
  EXPECT_GT(r.fight, 0.0);
  EXPECT_LT(r.fight, m.limit);
  int deaths = 0;
  for (int d : r.deaths) deaths += d;
  // A win takes three deaths, a loss the player's at least.
  if (r.won) {
    EXPECT_GE(deaths, 3);
    EXPECT_EQ(r.playerDeath, -1);
  } else {
    EXPECT_GE(deaths, 1);
    EXPECT_GE(r.playerDeath, 0);
  }
  EXPECT_GE(r.firstDeath, 0);
  // Every fallen fighter lost its whole bar, and nobody more than that (no
  // health comes back in this mode): the hurt counted adds up.
  float fullBar = 1e9f, allBars = 0.0f;
  for (const char* t : {"Player", "Enemy1", "Enemy2", "Enemy3"}) {
    std::ifstream in(std::string(BRAWL_DATA_DIR) + "/templates/" + t + ".json");
    const json fighter = json::parse(in);
    for (const json& c : fighter.at("components"))
      if (c.contains("fields") && c["fields"].contains("MaxHealth")) {
        fullBar = std::min(fullBar, c["fields"]["MaxHealth"].get<float>());
        allBars += c["fields"]["MaxHealth"].get<float>();
      }
  }
  double hurt = 0.0, byPlayer = 0.0;
  for (int k = 0; k < kHitKinds; ++k) {
    EXPECT_GE(r.damage[k], 0.0) << kHitKindNames[k];
    EXPECT_LE(r.playerDamage[k], r.damage[k]) << kHitKindNames[k];
    hurt += r.damage[k];
    byPlayer += r.playerDamage[k];
  }
  EXPECT_GE(hurt, deaths * fullBar - 0.5);
  EXPECT_LE(hurt, allBars + 0.5);
  EXPECT_GT(byPlayer, 0.0);
  // The seed and the skill decide everything.
  const BalanceResult again = playBalanceMatch(m);
  EXPECT_EQ(again.won, r.won);
  EXPECT_EQ(again.fight, r.fight);
  EXPECT_EQ(again.deaths, r.deaths);
  EXPECT_EQ(again.damage, r.damage);
}

TEST(Balance, AnIdlePlayerKillsNobody) {
  BalanceMatch m;
  m.arena = 10;
  m.seed = 4;
  m.skill = kIdle;
  const BalanceResult r = playBalanceMatch(m);
  ASSERT_TRUE(r.decided);
  EXPECT_EQ(r.deaths[static_cast<int>(DeathCause::Player)], 0);
  // Nor hurts anyone, while the others hurt each other and it.
  for (int k = 0; k < kHitKinds; ++k) EXPECT_EQ(r.playerDamage[k], 0.0) << kHitKindNames[k];
  EXPECT_GT(r.damage[static_cast<int>(HitKind::Fist)] + r.damage[static_cast<int>(HitKind::Gun)],
            0.0);
  std::ostringstream out, err;
  ASSERT_EQ(runBalance(
                {"--arenas", "10", "--layouts", "A", "--seeds", "1", "--skills", "idle", "-j", "1"},
                out, err),
            0)
      << err.str();
  EXPECT_NE(out.str().find("arena 10 idle"), std::string::npos) << out.str();
}

TEST(Balance, BadArgumentsPrintUsageAndExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--arenas", "0"},
      {"--arenas", "3-1"},
      {"--layouts", "E"},
      {"--modes", "chess"},
      {"--skills", "2"},
      {"--seeds", "0"},
      {"-j", "0"},
      {"--limit", "-5"},
      {"--level", "x"},
      {"--level", "101"},
      {"--bogus"},
      {"extra"},
      // Bounded runs: a billion seeds grew to 21 GB before refusing nothing; a
      // limit that is no number ran matches without end.
      {"--seeds", "1000000000"},
      {"--seeds", "1000"},
      {"--limit", "nan"},
      {"--limit", "inf"},
      {"--limit", "1e9"},
      {"-j", "100000"}};
  for (const auto& args : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(runBalance(args, out, err), 2) << args[0] << " " << args.back();
    EXPECT_NE(err.str().find("Usage: brawl balance"), std::string::npos) << err.str();
    const std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_LT(said.size(), 300u) << "no 309-digit range: " << said;
    EXPECT_TRUE(out.str().empty());
  }
}

TEST(Balance, JsonHasEveryMatchAndTheGroups) {
  std::ostringstream out, err;
  ASSERT_EQ(runBalance({"--arenas", "2", "--layouts", "A,C", "--seeds", "1", "--skills", "high",
                        "-j", "2", "--json"},
                       out, err),
            0)
      << err.str();
  const json j = json::parse(out.str());
  ASSERT_EQ(j["matches"].size(), 2u);
  EXPECT_EQ(j["matches"][0]["layout"], "A");
  EXPECT_EQ(j["matches"][1]["layout"], "C");
  const json& all = j["groups"]["ffa"]["all"];
  EXPECT_EQ(all["matches"], 2);
  int wins = 0;
  for (const json& m : j["matches"]) wins += m["won"].get<bool>();
  EXPECT_EQ(all["wins"], wins);
  // The progress bar went to standard error and ended full.
  EXPECT_NE(err.str().find("2/2 matches"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace brawl
