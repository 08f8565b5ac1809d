// Versus on one machine: whole matches headless, partners in two against two,
// a person's fighter in an enemy slot, the match's own store, replays of
// people's controls, and the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/versus.h"
#include "platform/world.h"
#include "player/player_health.h"
#include "player/player_move.h"
#include "sim/sim.h"
#include "sim_fixture.h"
#include "state/combatants.h"
#include "state/shared.h"
#include "state/versus.h"

namespace brawl {
namespace {

namespace vs = state::versus;
using nlohmann::json;
using testing::simDump;
using testing::TempFolder;

constexpr double kDt = 1.0 / 60.0;
constexpr std::int64_t kNow = 638'000'000'000'000'000;

void run(World& w, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) w.frame(kDt);
}

// A versus match on a shipped arena, in this process.
struct VersusGame {
  TempFolder prefs{"brawl-versus-"};
  std::unique_ptr<World> w;

  VersusGame(const vs::Config& c, const std::string& stored = "{}") {
    state::resetAll();
    GameConfig config;
    config.prefsDir = prefs.path();
    config.clockStartTicks = kNow;
    config.firstScene = c.arena;
    const json values = json::parse(stored);
    config.beforeFirstScene = [&](World& world) {
      for (auto& [k, v] : values.items()) {
        if (v.is_number_integer())
          world.prefs().setInt(k, v.get<std::int32_t>());
        else
          world.prefs().setFloat(k, v.get<float>());
      }
      versus::begin(world, c);
    };
    w = makeGame(config);
  }
  ~VersusGame() { state::resetAll(); }

  GameObject& fighter(int slot) { return *w->findWithTag(state::combatant(slot).bodyTag); }
  float health(int slot) const { return *state::combatant(slot).health; }
  // Puts the fighter down at `x` on the arena's floor line of slot 0's start.
  void place(int slot, float x) {
    const Vec2 at = fighter(0).position();
    fighter(slot).setPosition({x, at.y});
  }
};

vs::Config fourPeople() {
  vs::Config c;
  c.seats = {vs::Seat::Person, vs::Seat::Person, vs::Seat::Person, vs::Seat::Person};
  c.arena = 3;
  return c;
}

TEST(Versus, AFirstToThreeOfAutopilotsEndsWithAWinnerWhoseSideWonThreeRounds) {
  TempFolder dir;
  const json d = simDump(
      dir, {"--versus", "human,human,cpu,cpu", "--autopilot-slot", "0=middle", "--autopilot-slot",
            "1=high", "--scene", "4", "--seconds", "1200", "--now", std::to_string(kNow)});
  const json& v = d["versus"];
  ASSERT_TRUE(v.is_object());
  EXPECT_TRUE(v["over"].get<bool>());
  ASSERT_TRUE(v["winner"].is_number_integer());
  const int winner = v["winner"].get<int>();
  EXPECT_EQ(v["score"][winner], 3);
  // Every round's winner scored it; the match ended on the deciding round.
  std::vector<int> wins(4, 0);
  for (const json& r : v["rounds"]) {
    EXPECT_GT(r["seconds"].get<double>(), 0.0);
    if (r["winner"].is_number_integer()) ++wins[r["winner"].get<std::size_t>()];
  }
  for (int s = 0; s < 4; ++s) EXPECT_EQ(v["score"][s], wins[static_cast<std::size_t>(s)]) << s;
  EXPECT_EQ(v["rounds"].back()["winner"], winner);
  int scenes = 0;
  for (const json& e : d["events"]) scenes += e["kind"] == "sceneLoaded";
  EXPECT_EQ(scenes, static_cast<int>(v["rounds"].size())) << "one arena load a round";
}

// Two against two with partners 0 and 3 against 1 and 2: a punch and a shot
// of either side pass a partner and land on an opponent.
TEST(Versus, PartnersShotsAndPunchesSpareEachOther) {
  vs::Config c = fourPeople();
  c.teams = true;
  c.team = {0, 1, 1, 0};
  VersusGame g(c);
  run(*g.w, 4.5);  // past the countdown
  ASSERT_TRUE(state::combatant(3).isActive());
  const float x = g.fighter(0).position().x;
  // Partners 0 and 3 side by side, both punching; the opponents stand idle
  // at their own spawn points.
  g.place(3, x + 0.8f);
  const float full = g.health(0);
  for (int i = 0; i < 60; ++i) {
    for (int s : {0, 3}) vs::input(s).press(vs::SlotInput::kHit);
    g.w->frame(kDt);
  }
  EXPECT_EQ(g.health(0), full);
  EXPECT_EQ(g.health(3), full);
  // An opponent beside slot 0 is hurt by the same punches.
  g.place(1, x - 0.8f);
  for (int i = 0; i < 30; ++i) {
    vs::input(0).press(vs::SlotInput::kHit);
    g.w->frame(kDt);
  }
  EXPECT_LT(g.health(1), full);

  // Shots: slot 0's on its partner and on an opponent, slot 2's likewise.
  struct Shot {
    const char* projectile;
    int partner, opponent;
  };
  for (const Shot& s : {Shot{"PastolShot", 3, 2}, Shot{"PastolShot2", 1, 3}}) {
    const float partnerBefore = g.health(s.partner), opponentBefore = g.health(s.opponent);
    g.w->instantiate(s.projectile, g.fighter(s.partner).position(), 0.0f);
    g.w->instantiate(s.projectile, g.fighter(s.opponent).position(), 0.0f);
    run(*g.w, 0.1);
    EXPECT_EQ(g.health(s.partner), partnerBefore) << s.projectile;
    EXPECT_LT(g.health(s.opponent), opponentBefore) << s.projectile;
  }
}

// A person in enemy slot 2 plays by the player's rules: the player's run
// speed, not its slot's computer brain; armed, it drops its weapon when it
// dies, and even in collect-the-balls nobody brings it back within the round.
TEST(Versus, APersonsFighterInSlotTwoDiesDropsItsWeaponAndStaysDown) {
  vs::Config c = fourPeople();
  c.modifiers.balls = true;
  VersusGame g(c);
  run(*g.w, 4.5);
  GameObject& f = g.fighter(2);
  ASSERT_TRUE(state::combatant(2).isActive());
  // It runs at the player's speed while its record's axis is held.
  vs::input(2).axis = 1.0f;
  const float x0 = f.position().x;
  run(*g.w, 0.25);
  ASSERT_NE(f.body(), nullptr);
  EXPECT_FLOAT_EQ(f.body()->velocity().x, g.fighter(0).get<PlayerMove>()->Spped);
  EXPECT_GT(f.position().x, x0);
  vs::input(2).axis = 0.0f;

  g.w->instantiate("PastolItem", f.position(), 0.0f);
  run(*g.w, 0.2);
  ASSERT_TRUE(state::EnemyPastolFire1::Pastol) << "took the pistol";
  ASSERT_NE(g.w->findByName("PastolHeld2"), nullptr);

  *state::combatant(2).health = -1.0f;
  run(*g.w, 0.2);
  EXPECT_FALSE(state::EnemyPastolFire1::Pastol);
  EXPECT_EQ(state::EnemyPastolFire1::numperweapon, 0);
  EXPECT_EQ(g.w->findByName("PastolHeld2"), nullptr) << "the held weapon is gone";
  EXPECT_FALSE(state::combatant(2).isActive());
  // Past the collect-the-balls wave that brings the dead back in a single-player match.
  run(*g.w, 12.0);
  EXPECT_LE(g.health(2), 0.0f);
  EXPECT_FALSE(state::combatant(2).isActive());
  EXPECT_FALSE(state::Respown::Player2);
  EXPECT_TRUE(vs::match().rounds.empty()) << "three still stand";
}

// Nobody's places are out of the fight for good: hidden, held, never healed
// by the regeneration pulses, never anyone's target; the person left aims at
// the computer fighter left.
TEST(Versus, NobodysPlacesStayOutOfTheFight) {
  vs::Config c = fourPeople();
  c.seats = {vs::Seat::Off, vs::Seat::Off, vs::Seat::Person, vs::Seat::Cpu};
  c.modifiers.regen = true;
  c.arena = 1;  // no hole to fall into
  VersusGame g(c);
  const std::array<const GameObject*, 2> nobody{g.w->findByName("Player"),
                                                g.w->findByName("Enemy1")};
  ASSERT_TRUE(nobody[0] && nobody[1]);
  // The two left are kept standing, so that the round goes on past the first
  // return of health 10 s in (a decided round loads the arena afresh).
  std::array<float, 2> full{};
  int i = 0;
  for (; i < 25 * 60; ++i) {
    for (int s : {2, 3}) {
      float& top = full[static_cast<std::size_t>(s - 2)];
      top = std::max(top, g.health(s));
      *state::combatant(s).health = top;
    }
    g.w->frame(kDt);
    if (vs::roundDecided()) break;
    for (int s : {0, 1}) {
      ASSERT_LE(g.health(s), 0.0f) << "slot " << s << ", frame " << i;
      ASSERT_FALSE(state::combatant(s).isActive()) << "slot " << s << ", frame " << i;
      ASSERT_FALSE(nobody[static_cast<std::size_t>(s)]->activeInHierarchy());
      for (int t : {2, 3})
        ASSERT_NE(*state::combatant(t).aimTarget, nobody[static_cast<std::size_t>(s)]->ref())
            << "slot " << t << ", frame " << i;
    }
    if (i == 10 * 60 + 30) {
      ASSERT_TRUE(state::combatant(2).living() && state::combatant(3).living());
      EXPECT_EQ(*state::combatant(2).aimTarget, g.fighter(3).ref());
    }
  }
  EXPECT_GT(i, 10 * 60 + 30) << "the round ended before health came back";
}

// The match reads and writes a store of its own: the player's coins, level,
// upgrades, counters and switches come out as they went in, and nobody's
// maximum health carries an upgrade or level strength.
TEST(Versus, LeavesTheStoredGameAloneAndPlaysWithoutUpgradesOrLevelStrength) {
  TempFolder dir;
  const std::string stored =
      R"({"Coin": 5000, "Levels": 7, "XP": 40, "HealthUp": 300, "MaxHealthUp2": 250,
          "DamageUp3": 9, "NumperRespown": 2, "Healthads": 4, "TimeRate": 3, "OneShot": 0,
          "RPG47": 1, "startGame": 1})";
  const auto prefs = dir.write("prefs.json", stored);
  const json d = simDump(
      dir, {"--versus", "human,cpu,human,cpu", "--autopilot-slot", "0=high", "--autopilot-slot",
            "2=low", "--rounds", "1", "--versus-modes", "oneshot", "--scene", "2", "--seconds",
            "300", "--prefs", prefs.string(), "--now", std::to_string(kNow)});
  EXPECT_EQ(d["prefs"], json::parse(stored));
  EXPECT_TRUE(d["versus"]["over"].get<bool>());
  EXPECT_EQ(d["shared"]["LEVELS.Levels"], 0);
  EXPECT_EQ(d["shared"]["Winner.WinXpCoin"], false) << "no payout";
  EXPECT_EQ(d["adverts"], json::array());

  // Every fighter starts at its template's health, the bought and levelled
  // bonuses left out.
  VersusGame g(fourPeople(), stored);
  run(*g.w, 1.0);
  // One health for every seat: the four templates hold the same.
  const float base = g.fighter(0).get<PlayerHealth>()->MaxHealth;
  for (int s = 0; s < vs::kSlots; ++s) EXPECT_EQ(g.health(s), base) << s;
  EXPECT_EQ(g.w->prefs().getInt("NumperRespown"), 1) << "the match's own spawn rotation";
  versus::end(*g.w);
  EXPECT_EQ(g.w->prefs().getInt("NumperRespown"), 2) << "the player's, as it was";
}

TEST(Versus, AReplayOfAFourPersonRunGivesTheSameDump) {
  TempFolder dir;
  // Slot 1 by hand: runs, jumps, dashes, punches and holds the attack.
  const auto input = dir.write("input.json", R"([
      {"at": 4.2, "slot": 1, "axis": "Horizontal", "value": -1},
      {"at": 4.5, "slot": 1, "press": "Jump"}, {"at": 4.8, "slot": 1, "press": "Jump"},
      {"at": 5.5, "slot": 1, "press": "Dash"},
      {"at": 6.0, "slot": 1, "axis": "Horizontal", "value": 0.5},
      {"at": 6.2, "slot": 1, "hold": "AttckHand", "for": 3}])");
  const auto replay = dir.path() / "run.replay";
  std::ostringstream out, err;
  ASSERT_EQ(runSim({"--versus",
                    "human,human,human,human",
                    "--autopilot-slot",
                    "0=middle",
                    "--autopilot-slot",
                    "2=low",
                    "--autopilot-slot",
                    "3=high",
                    "--input",
                    input.string(),
                    "--scene",
                    "7",
                    "--seconds",
                    "40",
                    "--seed",
                    "3",
                    "--now",
                    std::to_string(kNow),
                    "--record",
                    replay.string(),
                    "--dump",
                    (dir.path() / "a.json").string()},
                   out, err),
            0)
      << err.str();
  ASSERT_EQ(
      runSim({"--replay", replay.string(), "--dump", (dir.path() / "b.json").string()}, out, err),
      0)
      << err.str();
  const std::string a = dir.read("a.json"), b = dir.read("b.json");
  EXPECT_EQ(a, b);
  EXPECT_TRUE(json::parse(a).contains("versus"));
  // The people's controls went into the file: slot 1's dash among them, and
  // its attack let go when its hold ended (a playback keeps what no line changes).
  const std::string text = dir.read("run.replay");
  EXPECT_NE(text.find(R"("1":{"axis":-1.0,"buttons":{"AttckHand":"up","Dash":"pressed")"),
            std::string::npos);
  bool letGo = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const json j = json::parse(line);
    if (j.value("step", 0) >= 9 * 60 && j.contains("slots") && j["slots"].contains("1"))
      letGo = letGo || j["slots"]["1"]["buttons"]["AttckHand"] == "up";
  }
  EXPECT_TRUE(letGo);
}

struct BadArgs {
  const char* name;
  std::vector<std::string> args;
};

class VersusBadArguments : public ::testing::TestWithParam<BadArgs> {};

TEST_P(VersusBadArguments, PrintUsageAndExit2) {
  std::ostringstream out, err;
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"--seconds", "1"});
  EXPECT_EQ(runSim(args, out, err), 2) << err.str();
  EXPECT_NE(err.str().find("Usage: brawl sim"), std::string::npos) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersusBadArguments,
    ::testing::Values(
        BadArgs{"three_places", {"--versus", "human,cpu,cpu"}},
        BadArgs{"unknown_seat", {"--versus", "human,bot,cpu,cpu"}},
        BadArgs{"one_fighter", {"--versus", "human,off,off,off"}},
        BadArgs{"rounds_zero", {"--versus", "human,cpu,cpu,cpu", "--rounds", "0"}},
        BadArgs{"rounds_ten", {"--versus", "human,cpu,cpu,cpu", "--rounds", "10"}},
        BadArgs{"teams_three_a_side", {"--versus", "human,cpu,cpu,cpu", "--teams", "0001"}},
        BadArgs{"teams_not_digits", {"--versus", "human,cpu,cpu,cpu", "--teams", "0a11"}},
        BadArgs{"unknown_mode", {"--versus", "human,cpu,cpu,cpu", "--versus-modes", "hard"}},
        BadArgs{"oneshot_and_balls",
                {"--versus", "human,cpu,cpu,cpu", "--versus-modes", "oneshot,balls"}},
        BadArgs{"autopilot_on_cpu", {"--versus", "human,cpu,cpu,cpu", "--autopilot-slot", "1=low"}},
        BadArgs{"autopilot_bad_skill",
                {"--versus", "human,cpu,cpu,cpu", "--autopilot-slot", "0=wizard"}},
        BadArgs{"cpu_skill_on_person", {"--versus", "human,cpu,cpu,cpu", "--cpu-skill", "0=high"}},
        BadArgs{"menu_scene", {"--versus", "human,cpu,cpu,cpu", "--scene", "0"}},
        BadArgs{"rounds_without_versus", {"--rounds", "3"}},
        BadArgs{"versus_with_autopilot", {"--versus", "human,cpu,cpu,cpu", "--autopilot", "low"}},
        BadArgs{"one_side_only", {"--versus", "human,human,off,off", "--teams", "0011"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Versus, AScriptActionForAPlaceNoPersonHoldsIsABadInputFile) {
  TempFolder dir;
  const auto input = dir.write("in.json", R"([{"at": 1, "slot": 2, "press": "Jump"}])");
  std::ostringstream out, err;
  EXPECT_EQ(runSim({"--versus", "human,cpu,cpu,cpu", "--input", input.string()}, out, err), 2);
  EXPECT_NE(err.str().find("slot 2 is not a person's place"), std::string::npos) << err.str();
  EXPECT_EQ(runSim({"--input", input.string()}, out, err), 2) << "no slot 2 without versus";
}

// What the network layer moves between machines: six bytes a step and slot.
TEST(VersusInput, ARecordSurvivesItsBytesAndBadBytesAreRefused) {
  vs::SlotInput in;
  in.axis = -0.75f;
  in.press(vs::SlotInput::kJump | vs::SlotInput::kHit);
  const auto bytes = vs::encode(in);
  ASSERT_EQ(vs::decode(bytes), in);
  EXPECT_NE(vs::hash(in), vs::hash(vs::SlotInput{}));
  EXPECT_EQ(std::hash<vs::SlotInput>{}(in), vs::hash(*vs::decode(bytes)));
  auto bad = bytes;
  bad[4] = 0x08;  // no such button
  EXPECT_FALSE(vs::decode(bad));
  vs::SlotInput far;
  far.axis = 1.5f;
  EXPECT_FALSE(vs::decode(vs::encode(far)));
  EXPECT_FALSE(vs::decode(std::span(bytes).first(5)));
}

}  // namespace
}  // namespace brawl
