// Spawn arrangements rotating from match to match, and the respawn waves of
// the collect-the-balls mode.
#include <array>
#include <string>
#include <vector>

#include "flow/respown.h"
#include "state/keys.h"
#include "test_flow_fixture.h"

namespace brawl {
namespace {

using namespace flowtest;

// The four points all differ, so a fighter's position tells which point it was sent to. kAway is
// none of them and so means that the spawner did not move the fighter.
constexpr std::array<Vec2, 4> kSpawn{Vec2{-9, 1}, Vec2{-3, 2}, Vec2{3, 3}, Vec2{9, 4}};
constexpr Vec2 kAway{50, 50};

struct ArenaSetup {
  std::array<bool, 4> flags{};  // Respown1 .. Respown4 as the scene sets them
  bool menu = false;
};

// Four fighters far from the four spawn points, the wave countdown label and
// the spawner.
std::vector<ObjectSpec> respownScene(const ArenaSetup& setup) {
  std::vector<ObjectSpec> specs;
  nlohmann::json players = nlohmann::json::array(), points = nlohmann::json::array();
  // The order of the two name lists defines the slots: entry i of Player is slot i and entry i of
  // Pos is spawn point i. Slot 0 is the player and slots 1 to 3 are the enemies.
  for (int i = 0; i < 4; ++i) {
    specs.push_back(object("Fighter" + std::to_string(i), kAway));
    specs.push_back(object("Spawn" + std::to_string(i), kSpawn[i]));
    players.push_back("Fighter" + std::to_string(i));
    points.push_back("Spawn" + std::to_string(i));
  }
  specs.push_back(shown(label("Time"), false));
  ObjectSpec manager = object("GameManager");
  manager.components.push_back(component("Respown", {{"Player", players},
                                                     {"Pos", points},
                                                     {"Time", "Time"},
                                                     {"Respown1", setup.flags[0]},
                                                     {"Respown2", setup.flags[1]},
                                                     {"Respown3", setup.flags[2]},
                                                     {"Respown4", setup.flags[3]},
                                                     {"Menu", setup.menu}}));
  specs.push_back(manager);
  return specs;
}

void useRespownScene(World& w, ArenaSetup setup = {}) {
  // The setup is captured by value because the builder is kept and run on later loads, after this
  // function has returned.
  w.setSceneBuilder([setup](World& world, int) { world.spawnAll(respownScene(setup)); });
}

Vec2 positionOf(World& w, int slot) {
  return w.findByName("Fighter" + std::to_string(slot))->position();
}

// Spawn point of each slot: A, B, C, D.
const std::array<std::array<int, 4>, 4> kArrangement{{
    {0, 1, 2, 3},
    {1, 2, 0, 3},
    {2, 1, 0, 3},
    {2, 1, 3, 0},
}};

using RespownTest = FlowTest;

TEST_F(RespownTest, ArrangementRotatesAcrossMatchesFromAFreshStore) {
  World w;
  useRespownScene(w);
  const int expected[] = {0, 1, 2, 3, 0};  // A, B, C, D, A
  for (int match = 0; match < 5; ++match) {
    SCOPED_TRACE("match " + std::to_string(match));
    w.loadSceneNow(1);
    run(w, kDt);
    const int a = expected[match];
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(positionOf(w, slot), kSpawn[kArrangement[a][slot]]);
    // What is stored is the arrangement for the next match, not the one just used. After D, index
    // 3, the value is (3 + 1) % 4 = 0 and the rotation starts again at A. One world serves all
    // five matches, so its store carries the value across the loads.
    EXPECT_EQ(keys::read(w.prefs(), keys::NumperRespown), (a + 1) % 4);
    EXPECT_EQ(w.findComponent<Respown>()->NumperRespown, (a + 1) % 4);
  }
}

TEST_F(RespownTest, StoredValueOutsideTheRotationFallsBackOnTheSceneFlags) {
  struct Case {
    int stored;
    std::array<bool, 4> flags;
    int arrangement;  // -1: nobody moves
    int storedAfter;
    int fieldAfter;  // a negative value is raised to 0 every frame
  };
  // With 9 stored and flags 3 and 4 both set, the lower one wins: C, index 2, is used and 3 is
  // stored. With no flag set nothing is placed and the store keeps its value, even for -3, where
  // only the field is raised to 0.
  const Case cases[] = {
      {9, {false, false, false, false}, -1, 9, 9},   {9, {false, false, true, true}, 2, 3, 3},
      {-3, {false, false, false, false}, -1, -3, 0}, {-3, {false, true, false, false}, 1, 2, 2},
      {2, {true, false, false, false}, 2, 3, 3},  // a stored 0..3 overrides the scene flags
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + ", arrangement " +
                 std::to_string(c.arrangement));
    state::resetAll();
    World w;
    keys::write(w.prefs(), keys::NumperRespown, c.stored);
    useRespownScene(w, {c.flags});
    w.loadSceneNow(1);
    run(w, 2 * kDt);
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(positionOf(w, slot),
                c.arrangement < 0 ? kAway : kSpawn[kArrangement[c.arrangement][slot]]);
    EXPECT_EQ(keys::read(w.prefs(), keys::NumperRespown), c.storedAfter);
    EXPECT_EQ(w.findComponent<Respown>()->NumperRespown, c.fieldAfter);
  }
}

TEST_F(RespownTest, WaveRevivesTheDeadWithTheNextArrangement) {
  World w;
  keys::write(w.prefs(), keys::CollectTheBalls, 1);
  useRespownScene(w);
  state::Respown::Player1 = true;  // a stale request from the last match
  w.loadSceneNow(1);
  run(w, kDt);
  EXPECT_FALSE(state::Respown::Player1);
  EXPECT_TRUE(isShown(w, "Time"));
  EXPECT_TRUE(state::CollectTheBalls::GoToBall);
  EXPECT_EQ(state::ButtonCollectTheBalls::CollectTheBalls, 1);
  EXPECT_EQ(textOf(w, "Time"), "10");
  EXPECT_EQ(keys::read(w.prefs(), keys::NumperRespown), 1);  // A used, B next

  // The player and enemy slot 2 die; slots 1 and 3 live.
  const std::array<float, 4> health{0.0f, 40.0f, -5.0f, 10.0f};
  // The type names lag one behind the slots: slot 1 is EnemyHealth, slot 2 is EnemyHealth1 and
  // slot 3 is EnemyHealth2. Slot 2 gets -5 to show that health below zero counts as dead just as 0
  // does.
  for (int s = 0; s < 4; ++s) {
    static float* const slots[] = {
        &state::PlayerHealth::HealthPlayer, &state::EnemyHealth::HealthPlayer,
        &state::EnemyHealth1::HealthPlayer, &state::EnemyHealth2::HealthPlayer};
    *slots[s] = health[s];
  }
  // Starts with the text already on the label and adds an entry only when the text changes, so the
  // list holds each step once, however many frames it stays up.
  std::vector<std::string> countdown{textOf(w, "Time")};
  ASSERT_TRUE(runUntil(w, 11.0, [&] {
    if (textOf(w, "Time") != countdown.back()) countdown.push_back(textOf(w, "Time"));
    return countdown.back() == "Respown!";
  }));
  const std::vector<std::string> expected{"10", "9", "8", "7", "6",       "5",
                                          "4",  "3", "2", "1", "Respown!"};
  EXPECT_EQ(countdown, expected);
  EXPECT_NEAR(w.time().time, 10.0 + kDt, kFrame);

  EXPECT_TRUE(state::Respown::_Player);
  EXPECT_FALSE(state::Respown::Player1);
  EXPECT_TRUE(state::Respown::Player2);
  EXPECT_FALSE(state::Respown::Player3);
  // B sends slot 0 to point 1 and slot 2 to point 0. Living slot 1 would go to point 2 under B, so
  // finding it still on point 1 proves that it was left alone. Slot 3 has point 3 in both A and B.
  EXPECT_EQ(positionOf(w, 0), kSpawn[1]);  // arrangement B
  EXPECT_EQ(positionOf(w, 2), kSpawn[0]);
  EXPECT_EQ(positionOf(w, 1), kSpawn[1]);  // the living stay where A put them
  EXPECT_EQ(positionOf(w, 3), kSpawn[3]);
  EXPECT_EQ(keys::read(w.prefs(), keys::NumperRespown), 2);

  // The health components revive them; the next wave, 11 s later, finds nobody dead.
  state::PlayerHealth::HealthPlayer = state::EnemyHealth1::HealthPlayer = 100.0f;
  // There are no health components in this scene, so the test does their part: it restores health
  // and takes back the requests. Moving Fighter0 away then makes any unwanted placement visible.
  state::Respown::_Player = state::Respown::Player2 = false;
  w.findByName("Fighter0")->setPosition(kAway);
  run(w, 1.0 + kFrame);
  EXPECT_EQ(textOf(w, "Time"), "10");  // the second countdown took over
  run(w, 10.0);
  EXPECT_EQ(textOf(w, "Time"), "Respown!");
  EXPECT_FALSE(state::Respown::_Player);
  EXPECT_EQ(positionOf(w, 0), kAway);
  // A wave that finds nobody dead does not use up an arrangement, so the stored value stays at 2.
  EXPECT_EQ(keys::read(w.prefs(), keys::NumperRespown), 2);

  // A third wave with a death uses C.
  state::EnemyHealth2::HealthPlayer = 0.0f;
  run(w, 11.0);
  EXPECT_TRUE(state::Respown::Player3);
  // Slot 3 gets point 3 in C as well, so its position cannot tell C from B; the step of the stored
  // value from 2 to 3 shows that the wave used an arrangement.
  EXPECT_EQ(positionOf(w, 3), kSpawn[3]);
  EXPECT_EQ(keys::read(w.prefs(), keys::NumperRespown), 3);
}

TEST_F(RespownTest, NoWavesOutsideTheModeOrInTheMenu) {
  struct Case {
    int mode;
    bool menu;
    bool timeShown;
  };
  // Only mode 1 counts as on; 5 behaves like 0. In the menu, mode 1 still shows the label and sets
  // GoToBall, but no countdown runs.
  const Case cases[] = {{0, false, false}, {1, true, true}, {5, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.menu ? " menu" : ""));
    state::resetAll();
    World w;
    keys::write(w.prefs(), keys::CollectTheBalls, c.mode);
    useRespownScene(w, {{}, c.menu});
    w.loadSceneNow(1);
    state::PlayerHealth::HealthPlayer = 0.0f;
    // Longer than the ten second countdown, so a wave would have revived the dead player by now.
    // The label's text must still be empty, which shows that no countdown even began.
    run(w, 12.0);
    EXPECT_EQ(isShown(w, "Time"), c.timeShown);
    EXPECT_EQ(state::CollectTheBalls::GoToBall, c.mode == 1);
    EXPECT_FALSE(state::Respown::_Player);
    EXPECT_EQ(textOf(w, "Time"), "");
  }
}

TEST_F(RespownTest, WaveProcedureDoesNothingWhenTheModeIsOff) {
  World w;
  useRespownScene(w);
  w.loadSceneNow(1);
  run(w, kDt);
  state::PlayerHealth::HealthPlayer = 0.0f;
  w.callOperation(nullptr, "Respown.Balls");
  EXPECT_FALSE(state::Respown::_Player);
  state::CollectTheBalls::GoToBall = true;
  // The match start used A and stored 1. This call moves it to 2, so the wave places slot 0 on
  // point 2 and then stores 3.
  w.callOperation(nullptr, "Respown.numper");  // 1 -> 2: arrangement C
  w.callOperation(nullptr, "Respown.Balls");
  EXPECT_TRUE(state::Respown::_Player);
  EXPECT_EQ(positionOf(w, 0), kSpawn[2]);
  EXPECT_EQ(keys::read(w.prefs(), keys::NumperRespown), 3);
}

}  // namespace
}  // namespace brawl
