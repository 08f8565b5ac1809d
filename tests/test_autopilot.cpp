// The autopilot and `brawl balance`: the skill's words and numbers, a run that
// the seed and skill make the same every time and that the autopilot plays
// through the controls alone, one balance match counted right, and the
// balance runner's usage errors and its JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/versus.h"
#include "platform/world.h"
#include "sim/autopilot.h"
#include "sim/balance.h"
#include "sim/sim.h"
#include "sim_fixture.h"
#include "state/combatants.h"
#include "state/shared.h"
#include "state/versus.h"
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

// A versus match of four people's places on arena 1 (no hole), past the
// countdown, with no weapon lying about; nobody moves but slot 0's autopilot,
// of the highest skill (no random moves, no slips).
struct VersusStage {
  TempFolder prefs{"brawl-autopilot-"};
  std::unique_ptr<World> w;
  Autopilot pilot{1.0, 5, 0};

  VersusStage() {
    state::resetAll();
    state::versus::Config c;
    c.seats.fill(state::versus::Seat::Person);
    c.arena = 1;
    GameConfig config;
    config.prefsDir = prefs.path();
    config.clockStartTicks = 1;
    config.firstScene = c.arena;
    config.beforeFirstScene = [c](World& world) { versus::begin(world, c); };
    w = makeGame(config);
    for (int i = 0; i < 60 * 10 && !state::versus::match().fighting; ++i) step(false);
    EXPECT_TRUE(state::versus::match().fighting);
    for (const auto& row : state::kWeapons)
      for (GameObject* o : w->findAllWithTag(row.tag))
        if (!o->parent()) w->destroyNow(*o);
    // It sees itself whole once, so that a bar cut down later reads worn down.
    step(true);
  }
  ~VersusStage() {
    w.reset();
    state::resetAll();
  }
  GameObject& body(int slot) { return *w->findWithTag(state::combatant(slot).bodyTag); }
  void step(bool piloted) {
    if (piloted) pilot.before(*w);
    w->frame(1.0 / 60.0);
    if (piloted) pilot.after(*w);
  }
  // Slot `slot` standing at `x` on the floor whose top is at `floor`.
  void put(int slot, float x, float floor) {
    placed[static_cast<std::size_t>(slot)] = Vec2{x, floor + 1.0f};
    hold(slot);
  }
  // The autopilot looks at where everyone was put, held there meanwhile, so
  // that what it does next comes from this picture, not the one before (and
  // not so long that it takes itself for stuck against a wall).
  void settle() {
    for (int i = 0; i < 10; ++i) {
      step(true);
      for (int s = 0; s < 4; ++s) hold(s);
    }
  }
  void hold(int slot) {
    const auto& at = placed[static_cast<std::size_t>(slot)];
    if (!at) return;
    body(slot).setPosition(*at);
    if (Body* b = body(slot).body()) b->setVelocity({0.0f, 0.0f});
  }
  std::array<std::optional<Vec2>, 4> placed{};
  // Out of the round for good, as a fighter that fell.
  void down(int slot) {
    *state::combatant(slot).health = 0.0f;
    body(slot).setActive(false);
    placed[static_cast<std::size_t>(slot)].reset();
  }
};

// Unarmed and nearly beaten, 5 off an opponent on one floor: it backs off from
// someone less worn down while others still stand, and goes at it otherwise.
TEST(Autopilot, BacksOffOnlyWhereRunningCanPayOff) {
  struct Case {
    const char* what;
    float foeHealth;
    bool othersStand;
    bool backsOff;
  };
  const Case cases[] = {
      {"a fresh opponent, two more about", 180.0f, true, true},
      {"one more worn down than itself", 2.0f, true, false},
      {"the last opponent left: running only puts off the end", 180.0f, false, false}};
  constexpr float kGround = -8.0f;
  for (const Case& c : cases) {
    VersusStage g;
    g.put(0, -10.0f, kGround);
    g.put(1, -5.0f, kGround);
    for (int s : {2, 3}) {
      g.put(s, 14.0f + static_cast<float>(s), kGround);
      if (!c.othersStand) g.down(s);
    }
    *state::combatant(0).health = 4.0f;
    *state::combatant(1).health = c.foeHealth;
    g.settle();
    const float before = g.body(1).position().x - g.body(0).position().x;
    for (int i = 0; i < 45; ++i) g.step(true);
    const float after = g.body(1).position().x - g.body(0).position().x;
    if (c.backsOff)
      EXPECT_GT(after, before + 1.0f) << c.what;
    else
      EXPECT_LT(after, before - 1.0f) << c.what;
  }
}

// Its target right below it: it leaves its floor by the nearer end, not the
// one on the target's side, nor into the wall that ends a ledge.
TEST(Autopilot, DropsOffTheNearerEndOfItsFloorToATargetRightBelow) {
  struct Case {
    const char* what;
    float x, floor;  // where it stands
    float targetX;   // on the ground below
    float endX;      // the nearer open end of its floor
  };
  const Case cases[] = {
      {"a platform whose right end is nearer", -8.0f, -4.5f, -8.6f, -7.0f},
      {"a ledge against the left wall", -17.6f, 2.0f, -17.9f, -14.5f},
  };
  constexpr float kGround = -8.0f;
  for (const Case& c : cases) {
    VersusStage g;
    g.put(0, c.x, c.floor);
    g.put(1, c.targetX, kGround);
    for (int s : {2, 3}) g.put(s, 14.0f + static_cast<float>(s), kGround);
    g.settle();
    bool pastEnd = false, down = false;
    for (int i = 0; i < 150 && !down; ++i) {
      g.step(true);
      pastEnd = pastEnd || g.body(0).position().x > c.endX;
      down = g.body(0).position().y < kGround + 2.0f;
    }
    EXPECT_TRUE(down) << c.what;
    EXPECT_TRUE(pastEnd) << c.what;
  }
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
  // Each bad command line and what its one line must name.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--arenas", "0"}, "--arenas: \"0\": not from 1 to 10"},
      {{"--arenas", "3-1"}, "--arenas"},
      {{"--arenas", ","}, "--arenas"},
      {{"--layouts", "E"}, "--layouts: \"E\": not from A to D"},
      {{"--modes", "chess"}, "--modes"},
      {{"--skills", "2"}, "--skills"},
      {{"--seeds", "0"}, "--seeds"},
      {{"-j", "0"}, "--jobs"},
      {{"--limit", "-5"}, "--limit"},
      {{"--level", "x"}, "--level"},
      {{"--level", "101"}, "--level"},
      // A negative first seed wrapped into the unsigned seeds and ran.
      {{"--first-seed", "-1"}, "--first-seed"},
      {{"--first-seed", "18446744073709551616"}, "--first-seed"},
      {{"--bogus"}, "--bogus"},
      {{"extra"}, "extra"},
      // Bounded runs: a billion seeds grew to 21 GB before refusing nothing; a
      // limit that is no number ran matches without end.
      {{"--seeds", "1000000000"}, "--seeds"},
      {{"--seeds", "1000"}, "--seeds"},
      {{"--limit", "nan"}, "--limit"},
      {{"--limit", "inf"}, "--limit"},
      {{"--limit", "1e9"}, "--limit"},
      {{"-j", "100000"}, "--jobs"}};
  for (const auto& [args, named] : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(runBalance(args, out, err), 2) << args[0] << " " << args.back();
    EXPECT_NE(err.str().find("Usage: brawl balance"), std::string::npos) << err.str();
    const std::string said = err.str();
    EXPECT_NE(said.find(named), std::string::npos) << said;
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
