// The shipped scene set: the menu and the ten arenas load through the real
// loader from the real data folder, and their layouts keep the rules the
// fighters and the weapon spawner rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/components.h"
#include "hazards/hazards.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "state/shared.h"

namespace brawl {
namespace {

// Scene numbers as the loader takes them: 0 is the menu and 1 to 10 are the arenas, so loops over
// arenas alone start at 1.
constexpr int kMenu = 0;
constexpr int kLastArena = 10;
// Pinned by number as well as by name: SolidsCarryTheirTagsAndLayers first asserts that the
// catalogue gives "Platform" this value, so renumbering the layer means changing both.
constexpr int kPlatformLayer = 17;

struct Loaded {
  std::unique_ptr<World> world;
  std::shared_ptr<SceneData> data;
};

// Shared state lives outside the World, so it is reset before each build to keep one scene's
// values out of the next. The scene data goes in before loadSceneNow, which builds from it.
Loaded load(int index) {
  registerAllComponents();
  state::resetAll();
  Loaded l{std::make_unique<World>(), nullptr};
  l.data = installSceneData(*l.world, BRAWL_DATA_DIR);
  l.world->loadSceneNow(index);
  return l;
}

int layerOf(const SceneData& data, const char* name) { return data.catalogues().layers.at(name); }

std::uint32_t solidMask(const SceneData& data) {
  return layerBit(layerOf(data, "Ground")) | layerBit(layerOf(data, "Platform"));
}

// Tags and layers use different words for the floor: objects tagged "Wall" sit on the "Ground"
// layer, as SolidsCarryTheirTagsAndLayers checks.
bool isSolidTag(std::string_view tag) { return tag == "Wall" || tag == "Platform"; }

class SceneSet : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // A scene that fails to load is a fatal failure here, so gtest skips the test body, which
    // would otherwise use a null world_.
    ASSERT_NO_THROW(scene_ = load(GetParam()));
    world_ = scene_.world.get();
  }
  void TearDown() override { state::resetAll(); }

  // Tests a circle rather than a point, so a position that is free but closer than radius to a
  // block also counts as inside.
  bool insideSolid(Vec2 p, float radius) {
    return !world_->physics().overlapCircle(p, radius, solidMask(*scene_.data)).empty();
  }

  // Owns the world that world_ points into; the raw pointer is good only while this member keeps
  // that World.
  Loaded scene_;
  World* world_ = nullptr;
};

TEST_P(SceneSet, EverySpawnPointStandsOnSolidGround) {
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Spawn" + std::to_string(i);
    GameObject* spawn = world_->findByName(name);
    ASSERT_NE(spawn, nullptr) << name;
    EXPECT_EQ(spawn->sprite(), nullptr) << name << " is a bare point";
    const Vec2 p = spawn->position();
    EXPECT_FALSE(insideSolid(p, 0.4f)) << name << " sits inside a block";
    // The cast reaches 3 units down, so a floor further below counts as nothing to stand on. The
    // circle check above shows the start is clear of blocks, which makes a hit the surface
    // underneath.
    auto hit = world_->physics().lineCast(p, p - Vec2{0, 3}, solidMask(*scene_.data));
    ASSERT_TRUE(hit.has_value()) << name << " has nothing to stand on";
    EXPECT_TRUE(isSolidTag(world_->get(hit->object)->tag())) << name;
  }
}

TEST_P(SceneSet, WeaponsDropOntoGroundOutsideHoles) {
  std::vector<GameObject*> holes = world_->findAllWithTag("Hole");
  const std::uint32_t ground = layerBit(layerOf(*scene_.data, "Ground"));
  for (int i = 0; i < 4; ++i) {
    const std::string name = "WeaponSpawn" + std::to_string(i);
    GameObject* point = world_->findByName(name);
    ASSERT_NE(point, nullptr) << name;
    const Vec2 p = point->position();
    EXPECT_FALSE(insideSolid(p, 0.3f)) << name << " sits inside a block";
    // Items fall through platforms and come to rest on the first "Wall" below.
    auto hit = world_->physics().lineCast(p, p - Vec2{0, 40}, ground);
    ASSERT_TRUE(hit.has_value()) << name << " drops out of the arena";
    EXPECT_EQ(world_->get(hit->object)->tag(), "Wall") << name;
    for (GameObject* h : holes) {
      const Vec2 d = hit->point - h->position();
      const Vec2 half = h->sprite()->size * 0.5f;
      // The hole's box is grown by 0.5 on each side, and a landing point fails only when it is
      // within it on both axes. For a hole 2 wide, half.x is 1: landing 1.4 to the side is too
      // close, 1.5 is far enough.
      EXPECT_FALSE(std::abs(d.x) < half.x + 0.5f && std::abs(d.y) < half.y + 0.5f)
          << name << " drops into " << h->name();
    }
  }
}

TEST_P(SceneSet, SolidsCarryTheirTagsAndLayers) {
  const int ground = layerOf(*scene_.data, "Ground");
  ASSERT_EQ(layerOf(*scene_.data, "Platform"), kPlatformLayer);
  int platforms = 0;
  for (GameObject* o : world_->objects()) {
    const bool tagged = o->tag() == "Platform";
    // Comparing the two booleans checks both directions: a tagged platform on another layer fails,
    // and so does an untagged object on the platform layer.
    EXPECT_EQ(tagged, o->layer() == kPlatformLayer) << o->name();
    if (tagged) {
      ++platforms;
      EXPECT_NE(o->body(), nullptr) << o->name();
    }
    if (o->tag() == "Wall") {
      EXPECT_EQ(o->layer(), ground) << o->name();
      EXPECT_NE(o->body(), nullptr) << o->name();
    }
  }
  EXPECT_GE(platforms, 2);
}

// Strings are compared exactly with the scene data, so their spelling must change there and here
// together.
struct FighterRow {
  const char* name;
  const char* bodyTag;
  const char* headTag;
  const char* handTag;
  const char* layer;
};
// Object names and body tags do not line up: the object "Enemy1" carries the tag "Player1", while
// its layer is "Enemy1" again.
constexpr std::array<FighterRow, 4> kFighters{{
    {"Player", "Player", "Head", "PastolPoastion", "Player"},
    {"Enemy1", "Player1", "EnemyHead1", "PastolPoastion1", "Enemy1"},
    {"Enemy2", "Player2", "EnemyHead2", "PastolPoastion2", "Enemy2"},
    {"Enemy3", "Player3", "EnemyHead3", "PastolPoastion3", "Enemy3"},
}};

TEST_P(SceneSet, FightersCarryTheirSlotTags) {
  for (const FighterRow& row : kFighters) {
    SCOPED_TRACE(row.name);
    GameObject* f = world_->findByName(row.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->tag(), row.bodyTag);
    EXPECT_EQ(f->layer(), layerOf(*scene_.data, row.layer));
    // A slot tag must pick out one object, or a lookup by tag could return the wrong fighter.
    EXPECT_EQ(world_->findAllWithTag(row.bodyTag).size(), 1u);
    ASSERT_NE(f->body(), nullptr);
    EXPECT_EQ(f->body()->kind(), BodyKind::Dynamic);
    // Jump heights are tuned for a body of unit mass.
    EXPECT_NEAR(f->body()->mass(), 1.0f, 0.05f);
    EXPECT_NE(f->animator(), nullptr);
    for (const char* tag : {row.headTag, row.handTag}) {
      GameObject* part = world_->findWithTag(tag);
      ASSERT_NE(part, nullptr) << tag;
      // Catches parts whose tags were swapped between fighters, which a lookup by tag alone would
      // accept.
      EXPECT_EQ(part->parent(), f) << tag;
    }
    GameObject* head = world_->findWithTag(row.headTag);
    ASSERT_NE(head->body(), nullptr);
    EXPECT_TRUE(head->body()->colliderTrigger(0));
    // The four heads share one layer, unlike the bodies, which have one layer per fighter.
    EXPECT_EQ(head->layer(), layerOf(*scene_.data, "Head"));
  }
}

TEST_P(SceneSet, FightersComeToRestWhereTheyStand) {
  std::vector<Vec2> start;
  for (const FighterRow& row : kFighters) {
    GameObject* f = world_->findByName(row.name);
    ASSERT_NE(f, nullptr) << row.name;
    start.push_back(f->position());
  }
  for (int i = 0; i < 50; ++i) world_->frame(GameTime::kFixedDelta);
  for (std::size_t k = 0; k < kFighters.size(); ++k) {
    const Vec2 now = world_->findByName(kFighters[k].name)->position();
    EXPECT_NEAR(now.x, start[k].x, 0.25f) << kFighters[k].name;
    // The band is lopsided because a small settling drop is expected: a fighter starting at y =
    // 2.0 may end between 1.75 and 2.15.
    EXPECT_NEAR(now.y, start[k].y - 0.05f, 0.2f) << kFighters[k].name;
  }
}

TEST_P(SceneSet, CameraShowsEveryStandingPlace) {
  const SceneInfo* info = currentSceneInfo(*world_);
  ASSERT_NE(info, nullptr);
  const float h = info->camera.height;
  EXPECT_GE(h, 18.0f);
  EXPECT_LE(h, 26.0f);
  // Half extents of a 16:9 view: a height of 18 gives 16 by 9, a height of 26 about 23.1 by 13.
  const Vec2 half{h * 16.0f / 9.0f / 2.0f, h / 2.0f};
  for (GameObject* o : world_->objects()) {
    const std::string& n = o->name();
    // "WeaponSpawn0" does not begin with "Spawn", so it needs its own prefix test. Platforms are
    // chosen by tag, whatever their name.
    if (!n.starts_with("Spawn") && !n.starts_with("WeaponSpawn") && o->tag() != "Platform")
      continue;
    const Vec2 d = o->position() - info->camera.center;
    EXPECT_LE(std::abs(d.x), half.x) << n;
    EXPECT_LE(std::abs(d.y), half.y) << n;
  }
}

TEST_P(SceneSet, ShuttlesRunInSightAndCarryTheirPathHint) {
  const SceneInfo* info = currentSceneInfo(*world_);
  ASSERT_NE(info, nullptr);
  const Vec2 half{info->camera.height * 16.0f / 9.0f / 2.0f, info->camera.height / 2.0f};
  for (GameObject* o : world_->objects()) {
    // Selects by the Platform component, not the "Platform" tag, so platforms without it are
    // skipped and a scene with no shuttle passes.
    const Platform* shuttle = o->get<Platform>();
    if (!shuttle) continue;
    SCOPED_TRACE(o->name());
    ASSERT_NE(o->body(), nullptr);
    EXPECT_EQ(o->body()->kind(), BodyKind::Kinematic) << "so that it carries its riders";
    EXPECT_GT(shuttle->speed, 0.0f);
    for (ObjectRef end : {shuttle->pos1, shuttle->pos2, shuttle->starPos}) {
      const GameObject* point = world_->get(end);
      ASSERT_NE(point, nullptr);
      const Vec2 d = point->position() - info->camera.center;
      EXPECT_LE(std::abs(d.x), half.x);
      EXPECT_LE(std::abs(d.y), half.y);
    }
    // The rail must be centred on the midpoint of pos1 and pos2, within 0.01: ends at (-4, 2) and
    // (6, 2) need a rail at (1, 2). Both ends were asserted non-null just above.
    bool hinted = false;
    for (GameObject* r : world_->objects())
      hinted |= r->sprite() && r->sprite()->shape == "rail" &&
                distance(r->position(), (world_->get(shuttle->pos1)->position() +
                                         world_->get(shuttle->pos2)->position()) *
                                            0.5f) < 0.01f;
    EXPECT_TRUE(hinted) << "a rail between its end points";
  }
}

// Range leaves out its upper bound, hence the + 1 that brings in the last arena.
INSTANTIATE_TEST_SUITE_P(AllScenes, SceneSet, ::testing::Range(kMenu, kLastArena + 1),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

// The solid boxes of a scene file, as (x, y, w, h) rounded to centimetres.
std::vector<std::array<int, 4>> solidBoxes(const SceneFile& file) {
  std::vector<std::array<int, 4>> boxes;
  // Whole centimetres make the comparison exact and ignore float noise: 1.004 and 1.0 both become
  // 100.
  auto cm = [](float v) { return static_cast<int>(std::lround(v * 100.0f)); };
  for (const ObjectSpec& o : file.objects)
    if (isSolidTag(o.tag))
      for (const ColliderDef& c : o.colliders)
        boxes.push_back({cm(o.position.x + c.offset.x), cm(o.position.y + c.offset.y), cm(c.size.x),
                         cm(c.size.y)});
  // Sorted so that two files listing the same boxes in a different order still compare equal.
  std::sort(boxes.begin(), boxes.end());
  return boxes;
}

TEST(SceneSetArenas, AreTenDistinctLayoutsWithTheirOwnNames) {
  // Loaded only for its data handle; the arenas are then read as files, without building a world
  // for each.
  Loaded menu = load(kMenu);
  std::vector<SceneFile> arenas;
  for (int i = 1; i <= kLastArena; ++i) arenas.push_back(menu.data->readScene(i));
  for (std::size_t a = 0; a < arenas.size(); ++a) {
    EXPECT_FALSE(arenas[a].info.name.empty()) << "arena " << a + 1;
    // Starting at a + 1 compares each pair once, 45 pairs for ten arenas.
    for (std::size_t b = a + 1; b < arenas.size(); ++b) {
      EXPECT_NE(solidBoxes(arenas[a]), solidBoxes(arenas[b])) << a + 1 << " and " << b + 1;
      EXPECT_NE(arenas[a].info.name, arenas[b].info.name) << a + 1 << " and " << b + 1;
      EXPECT_NE(arenas[a].info.look.skyTop, arenas[b].info.look.skyTop)
          << a + 1 << " and " << b + 1;
    }
  }
}

}  // namespace
}  // namespace brawl

namespace brawl {
namespace {

TEST(SceneSetArenas, AreDressedWithEveryKindOfFixtureAndSomeStayPlain) {
  struct Kind {
    const char* type;
    int atLeast;
    int arenas = 0;
  };
  std::array<Kind, 5> kinds{{{"Saw", 3},
                             {"Hole", 2},
                             {"Platform", 3},
                             {"RpgFirePlatform", 2},
                             {"FIreMInigunPlatform", 2}}};
  int plain = 0;
  for (int i = 1; i <= kLastArena; ++i) {
    Loaded arena = load(i);
    bool dressed = false;
    for (Kind& k : kinds)
      if (arena.world->findComponentByType(k.type)) {
        // Counts arenas, not fixtures: three saws in one arena add one. An arena may count for
        // several kinds, and some must: the minimums add up to 12, while two plain arenas leave at
        // most eight dressed.
        ++k.arenas;
        dressed = true;
      }
    plain += !dressed;
  }
  for (const Kind& k : kinds) EXPECT_GE(k.arenas, k.atLeast) << k.type;
  EXPECT_GE(plain, 2);
}

}  // namespace
}  // namespace brawl
