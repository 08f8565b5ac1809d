// A fighter that leaves the arena dies: beyond either side or below the
// bottom of its fixed geometry, never above it; and in the game's own arenas
// that death ends the match like any other.
#include <array>
#include <memory>
#include <string>

#include "flow/arena_bounds.h"
#include "game/game.h"
#include "scene_fixture.h"
#include "state/shared.h"
#include "test_flow_fixture.h"

namespace brawl {
namespace {

using namespace flowtest;

constexpr int kGround = 8;

ObjectSpec block(std::string name, Vec2 at, Vec2 size, BodyKind kind = BodyKind::Static,
                 int layer = kGround) {
  ObjectSpec s = object(std::move(name), at);
  s.layer = layer;
  s.body = BodyDef{.kind = kind};
  s.colliders.push_back(ColliderDef{.size = size});
  return s;
}

std::array<float*, 4> healths() {
  return {&state::PlayerHealth::HealthPlayer, &state::EnemyHealth::HealthPlayer,
          &state::EnemyHealth1::HealthPlayer, &state::EnemyHealth2::HealthPlayer};
}

// A floor (x -10 to 10, y -1 to 0) and two walls (up to y = 10); four fighters
// as plain points, a loose crate beyond the walls that is not geometry.
struct BoundsTest : FlowTest {
  World w{WorldOptions{.gravity = {0.0f, 0.0f}}};
  ArenaBounds* bounds = nullptr;

  void build(bool geometry = true) {
    std::vector<ObjectSpec> specs;
    if (geometry) {
      specs.push_back(block("Floor", {0.0f, -0.5f}, {20.0f, 1.0f}));
      specs.push_back(block("WallLeft", {-9.5f, 5.0f}, {1.0f, 10.0f}));
      specs.push_back(block("WallRight", {9.5f, 5.0f}, {1.0f, 10.0f}));
    }
    specs.push_back(block("Crate", {30.0f, -30.0f}, {1.0f, 1.0f}, BodyKind::Dynamic));
    specs.push_back(block("Ledge", {0.0f, -20.0f}, {1.0f, 1.0f}, BodyKind::Static, 17));
    nlohmann::json fighters = nlohmann::json::array();
    for (int i = 0; i < 4; ++i) {
      specs.push_back(object("Fighter" + std::to_string(i), {0.0f, 1.0f}));
      fighters.push_back("Fighter" + std::to_string(i));
    }
    ObjectSpec manager = object("GameManager");
    manager.components.push_back(
        component("ArenaBounds", {{"Player", fighters}, {"Walls", 1 << kGround}}));
    specs.push_back(manager);
    w.spawnAll(specs);
    bounds = w.findByName("GameManager")->get<ArenaBounds>();
    for (float* h : healths()) *h = 100.0f;
    w.frame(kDt);  // started
  }
  void put(int slot, Vec2 at) { w.findByName("Fighter" + std::to_string(slot))->setPosition(at); }
};

TEST_F(BoundsTest, TheBoxIsTheFixedGeometryOnTheWallLayers) {
  build();
  ASSERT_TRUE(bounds->bounds().has_value());
  EXPECT_NEAR(bounds->bounds()->min.x, -10.0f, 1e-4f);
  EXPECT_NEAR(bounds->bounds()->max.x, 10.0f, 1e-4f);
  EXPECT_NEAR(bounds->bounds()->min.y, -1.0f, 1e-4f) << "not the crate, not the ledge's layer";
}

TEST_F(BoundsTest, OutBelowOrBesideDiesAboveDoesNot) {
  build();
  struct Row {
    const char* where;
    Vec2 at;
    bool dies;
  };
  const std::array<Row, 4> rows{{{"below the floor", {0.0f, -1.5f}, true},
                                 {"beyond the right wall", {10.5f, 5.0f}, true},
                                 {"high above the walls", {0.0f, 80.0f}, false},
                                 {"inside, at the left wall", {-8.5f, 1.0f}, false}}};
  for (int slot = 0; slot < 4; ++slot) put(slot, rows[slot].at);
  w.frame(kDt);
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_EQ(*healths()[slot] <= 0.0f, rows[slot].dies) << rows[slot].where;
}

TEST_F(BoundsTest, TheDeadAreLeftAsTheyAre) {
  build();
  state::EnemyHealth::HealthPlayer = -5.0f;
  put(1, {0.0f, -50.0f});
  w.frame(kDt);
  EXPECT_EQ(state::EnemyHealth::HealthPlayer, -5.0f);
}

TEST_F(BoundsTest, WithoutFixedGeometryNobodyDiesOfLeaving) {
  build(/*geometry=*/false);
  EXPECT_FALSE(bounds->bounds().has_value());
  put(0, {0.0f, -500.0f});
  w.frame(kDt);
  EXPECT_EQ(state::PlayerHealth::HealthPlayer, 100.0f);
}

// The shipped first arena: a player who drops out under the floor dies the
// usual death (held, hidden) and the match is lost.
TEST(ArenaBoundsInTheGame, FallingOutLosesTheMatch) {
  state::resetAll();
  testing::TempFolder prefs{"brawl-bounds-"};
  GameConfig config;
  config.prefsDir = prefs.path();
  config.clockStartTicks = 638'000'000'000'000'000;
  config.firstScene = 1;
  std::unique_ptr<World> w = makeGame(config);
  run(*w, 4.5);  // past the countdown
  ASSERT_FALSE(state::PlayerHealth::StopPlayer) << "released";
  GameObject* player = w->findByName("Player");
  ASSERT_NE(player, nullptr);
  player->setPosition({0.0f, -40.0f});
  run(*w, 0.1);
  EXPECT_LE(state::PlayerHealth::HealthPlayer, 0.0f);
  EXPECT_TRUE(state::PlayerHealth::StopPlayer) << "held, as after any death";
  EXPECT_TRUE(state::Pasue::Lossit);
  state::resetAll();
}

}  // namespace
}  // namespace brawl
