// The shipped weapon data: every arena's spawner lists, the player's held
// weapons in catalogue order with their own upgrade top-ups, every template
// spawning, an armed fight and an enemy's flame gun under `brawl sim`.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/components.h"
#include "game/game.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "scene_fixture.h"
#include "sim/sim.h"
#include "state/shared.h"
#include "state/weapons.h"
#include "weapons/respown_weapon.h"
#include "weapons/weapon_take.h"

namespace brawl {
namespace {

// Checks the shipped weapon data from two sides: fixture tests load it into a bare World and read
// specs, spawner lists and held weapons directly, while the ArmedSim tests run whole headless
// games and judge them by their JSON dumps. The fixture registers the components, clears the
// shared state and installs the data before a test loads an arena. The state namespace is global
// to the process, so it is cleared again afterwards to keep one test's values out of the next.
struct ShippedData : ::testing::Test {
  World world;
  std::shared_ptr<SceneData> data;
  void SetUp() override {
    registerAllComponents();
    state::resetAll();
    data = installSceneData(world, sceneDataDir());
  }
  void TearDown() override { state::resetAll(); }
  // An unknown name throws from at(), so a reference to a missing template fails the test instead
  // of yielding an empty spec.
  const ObjectSpec& spec(const std::string& name) const { return data->templates().at(name); }
  // Returns the first component of that type, or null when there is none. The pointer leads into
  // the spec itself, so it must not outlive the loaded data.
  const nlohmann::json* fields(const ObjectSpec& s, std::string_view type) const {
    for (auto& c : s.components)
      if (c.type == type) return &c.fields;
    return nullptr;
  }
};

TEST_F(ShippedData, EveryArenaDropsCommonWeaponsOftenAndStrongOnesRarely) {
  for (int arena = 1; arena <= 10; ++arena) {
    SCOPED_TRACE("arena " + std::to_string(arena));
    world.loadSceneNow(arena);
    auto* spawner = world.findComponent<RespownWeapon>();
    ASSERT_NE(spawner, nullptr);
    // Counts by tag across all four lists together, so the limits below apply to the arena as a
    // whole and not to a single list.
    std::map<std::string, int> count;
    for (auto* list : {&spawner->Weapon, &spawner->Weapon2, &spawner->Weapon3, &spawner->Weapon4}) {
      ASSERT_EQ(static_cast<int>(list->size()), spawner->max) << "every index can be drawn";
      EXPECT_EQ(spawner->min, 0);
      // Must stop the test on failure: the next line indexes the list without a bounds check.
      ASSERT_GT(list->size(), static_cast<std::size_t>(state::kRpg47Index));
      EXPECT_EQ(spec((*list)[state::kRpg47Index].name).tag, "RPG47") << "RPG-47 mode draws index 8";
      for (auto& t : *list) {
        const std::string tag = spec(t.name).tag;
        EXPECT_GE(state::weaponIndex(tag), 0) << t.name;
        count[tag]++;
      }
    }
    EXPECT_EQ(count["FlameGun"], 1);
    EXPECT_LE(count["PastolGold"], 1);
    // Ties pass, and the pistol is also compared with itself. A tag that was never counted reads
    // as 0 here, because operator[] inserts it.
    for (auto& [tag, n] : count) EXPECT_GE(count["Pastol"], n) << tag;
    EXPECT_GT(spawner->TimeRespown, 15) << "the faster-weapons period stays positive";
  }
}

TEST_F(ShippedData, ThePlayersHeldWeaponsFollowTheCatalogueAndCarryTheirOwnTopUp) {
  // Maps a weapon's tag to the component its shot must carry. Tags left out, such as FlameGun,
  // still get the held-weapon checks but skip the shot checks.
  const std::map<std::string, std::string> kTopUp = {
      {"Pastol", "UpgradePastolDamage"},   {"PastolGold", "UpgradePastolGoldDamage"},
      {"SMG", "UpgradeDamageSMG"},         {"Sniper", "UpgradeDamageSniper"},
      {"Shotgun", "UpgradeDamageShotgun"}, {"AK-47", "UpgradeAk47Damage"},
      {"357", "Upgrade357Damage"},         {"Minigun", "UpgradeMinigunDamage"},
      {"RPG47", "UpgradeDamageRPG47"},     {"Uzi", "UpgradeUziDamage"}};
  world.loadSceneNow(1);
  auto* take = world.findComponent<WeaponTake>();
  ASSERT_NE(take, nullptr);
  ASSERT_EQ(take->Weapon.size(), state::kWeapons.size());
  int items = 0;
  for (auto& [name, s] : data->templates()) {
    // Weapon items, not the untagged template they start from.
    if (!fields(s, "Pestol") || s.tag == "Untagged") continue;
    ++items;
    const int index = state::weaponIndex(s.tag);
    ASSERT_GE(index, 0) << name;
    const std::string held = take->Weapon[static_cast<std::size_t>(index)].name;
    // Swaps the four-letter ending: PastolItem becomes Pastol, then PastolHeld, which must sit at
    // the catalogue index of the item's tag.
    EXPECT_EQ(held, name.substr(0, name.size() - 4) + "Held") << name;
    const nlohmann::json* fire = fields(spec(held), "PastolFire");
    ASSERT_NE(fire, nullptr) << held;
    if (!kTopUp.count(s.tag)) continue;
    // The top-up sits on the projectile, not the weapon, so the check follows the held weapon's
    // Ammo to the shot's template.
    const ObjectSpec& shot = spec((*fire)["Ammo"].get<std::string>());
    EXPECT_NE(fields(shot, kTopUp.at(s.tag)), nullptr) << held << " fires " << shot.name;
    EXPECT_NE(fields(shot, "Speedfirepastol"), nullptr) << shot.name;
  }
  // Without this count the loop would pass even if it had found no items.
  EXPECT_EQ(items, static_cast<int>(state::kWeapons.size()));
}

TEST_F(ShippedData, EveryTemplateSpawnsInAnArena) {
  world.loadSceneNow(1);
  for (auto& [name, s] : data->templates()) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(world.instantiate(name, {0.0f, 20.0f}, 0.0f));
  }
  // Steps the world with everything spawned at once; an exception thrown in these frames fails the
  // test too.
  for (int i = 0; i < 10; ++i) world.frame(1.0 / 60.0);
}

// ---- an armed fight, headless

nlohmann::json simDump(const testing::TempFolder& dir, double seconds) {
  // Walks right for half a second, then holds the attack from 4.5 s to 34.5 s, past the end of the
  // longest run below.
  const auto input = dir.write("armed.json", R"([
    {"at": 4.0, "axis": "Horizontal", "value": 1},
    {"at": 4.5, "axis": "Horizontal", "value": 0},
    {"at": 4.5, "hold": "AttckHand", "for": 30}])");
  const auto file = dir.path() / "dump.json";
  std::ostringstream out, err;
  const int rc = runSim({"--scene", "1", "--seconds", std::to_string(seconds), "--input",
                         input.string(), "--dump", file.string()},
                        out, err);
  // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(rc, 0) << err.str();
  return nlohmann::json::parse(dir.read("dump.json"));
}

// Matches name endings only, so PastolHeld counts for "Held" but an enemy's PastolHeld2 does not.
int objectsNamed(const nlohmann::json& dump, std::string_view suffix) {
  int n = 0;
  for (auto& o : dump["objects"]) n += o["name"].get<std::string>().ends_with(suffix);
  return n;
}

float enemyHealth(const nlohmann::json& dump) {
  const auto& s = dump["shared"];
  return s["EnemyHealth.HealthPlayer"].get<float>() + s["EnemyHealth1.HealthPlayer"].get<float>() +
         s["EnemyHealth2.HealthPlayer"].get<float>();
}

TEST(ArmedSim, WalkingOverTheFirstItemAndHoldingTheAttackFightsUntilTheWeaponIsSpent) {
  testing::TempFolder dir;
  // Each call plays a fresh game from the start, so comparing the dumps relies on the runs
  // unfolding alike up to the shorter one's end.
  const auto released = simDump(dir, 4.0);
  const auto taken = simDump(dir, 4.5);
  const auto firing = simDump(dir, 5.5);
  // Long enough for the minigun it takes to fire its 50 shots.
  const auto spent = simDump(dir, 30.0);

  EXPECT_EQ(released["shared"]["PastolFire.numperweapon"], 0);
  EXPECT_EQ(taken["shared"]["PastolFire.numperweapon"], 1);
  EXPECT_GT(taken["shared"]["WeaponTake.XpWeapon"].get<int>(), 0) << "the pick-up pays";
  EXPECT_EQ(objectsNamed(taken, "Held"), 1);

  // Read at 4.5 s, just as the attack begins, to serve as the starting ammunition for the
  // comparison a second later.
  const int given = taken["shared"]["PastolFire.AmmoPastol"].get<int>();
  const int left = firing["shared"]["PastolFire.AmmoPastol"].get<int>();
  EXPECT_GT(left, 0);
  EXPECT_LT(left, given) << "shots spent one by one";
  EXPECT_GT(objectsNamed(firing, "Shot"), 0) << "projectiles in the arena";
  EXPECT_LT(enemyHealth(firing), enemyHealth(taken));

  EXPECT_GT(spent["shared"]["PlayerHealth.HealthPlayer"].get<float>(), 0.0f) << "spent, not dead";
  EXPECT_EQ(spent["shared"]["PastolFire.numperweapon"], 0) << "dropped at 0";
  EXPECT_EQ(spent["shared"]["PastolFire.AmmoPastol"], 0);
  EXPECT_EQ(objectsNamed(spent, "Held"), 0);
}

// An enemy takes a dropped flame gun and turns it on the idle player: the
// player, standing, loses the flame's damage (1, no bonus for a new player's
// enemies) again and again, the first time no sooner than the first zone's
// first sample, 0.4 s after the first burst.
TEST(ArmedSim, AnEnemysFlameGunBurnsTheIdlePlayerStandingInFrontOfIt) {
  testing::TempFolder dir;
  const auto file = dir.path() / "dump.json";
  auto run = [&](int seed, bool trace) {
    std::vector<std::string> args = {"--scene", "10",         "--seconds",
                                     "12",      "--seed",     std::to_string(seed),
                                     "--dump",  file.string()};
    // Asks for a snapshot every frame, needed only once a seed has shown a burst.
    if (trace) args.insert(args.end(), {"--trace", std::to_string(1.0 / 60.0)});
    std::ostringstream out, err;
    EXPECT_EQ(runSim(args, out, err), 0) << err.str();
    return nlohmann::json::parse(dir.read("dump.json"));
  };
  // The frame of the first flame burst an enemy fired, or -1.
  auto firstBurst = [](const nlohmann::json& dump) {
    for (auto& e : dump["events"]) {
      if (e["kind"] != "sound") continue;
      // Only sounds carry an object, null for a sound with no source.
      const auto object = e.value("object", nlohmann::json());
      const std::string by = object.is_string() ? object.get<std::string>() : "";
      // The bare name is excluded: enemies' bursts carry a suffix after it.
      if (e.value("clip", "") == "burn" && by.starts_with("FlameGunBurst") && by != "FlameGunBurst")
        return e["frame"].get<int>();
    }
    return -1;
  };
  for (int seed = 1; seed <= 10; ++seed) {
    if (firstBurst(run(seed, false)) < 0) continue;
    const auto dump = run(seed, true);
    // Taken again from the traced run, so that burst and burns are frames of the same game.
    const int burst = firstBurst(dump);
    std::vector<int> burns;  // frames in which the player lost exactly the flame's damage
    const auto& trace = dump["trace"];
    for (std::size_t i = 1; i < trace.size(); ++i) {
      const float lost = trace[i - 1]["shared"]["PlayerHealth.HealthPlayer"].get<float>() -
                         trace[i]["shared"]["PlayerHealth.HealthPlayer"].get<float>();
      // Only a loss of 1 within one frame counts. Healing gives a negative value, and a burn
      // landing together with another hit, say 1 + 3 = 4, is passed over.
      if (std::abs(lost - 1.0f) < 1e-4f) burns.push_back(trace[i]["frame"].get<int>());
    }
    if (burns.empty()) continue;  // this enemy burned someone else
    SCOPED_TRACE("seed " + std::to_string(seed));
    // 0.4 s at 60 frames a second is 24 frames: after a burst in frame 300, a first burn in frame
    // 324 passes and one in 323 fails.
    EXPECT_GE(burns.front() - burst, 24) << "burned before the zone's first sample";
    EXPECT_GE(burns.size(), 2u) << "a fighter left standing in the flame burns on";
    // The first seed with a burn decides the test; later seeds are not run.
    return;
  }
  FAIL() << "no seed from 1 to 10 had an enemy burn the player";
}

}  // namespace
}  // namespace brawl
