// Shots of the shipped weapon data in flight between the match rig's fighters:
// a shot passes every fighter its holder spares (a partner, a fighter held
// before the release, a dead one) and ends on the opponent behind, whatever
// its speed and angle, never through a thin wall in between; and a rocket that
// meets a body and its head at once makes one blast.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "match_rig.h"
#include "platform/scene_loader.h"
#include "weapons/speedfirepastol.h"

namespace brawl::matchtest {
namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kGroundLayer = 8;

// The game's data on the match rig: its templates and its layer matrix, the
// rig's fighters on the fighters' layers.
struct ShotRig : MatchRig {
  std::shared_ptr<SceneData> data = installSceneData(w, sceneDataDir());

  const ObjectSpec& spec(const std::string& name) const { return *w.findTemplate(name); }
  static const ComponentSpec* component(const ObjectSpec& s, std::string_view type) {
    for (const ComponentSpec& c : s.components)
      if (c.type == type) return &c;
    return nullptr;
  }
  // The field of the first component of the template that has it, or 0.
  float field(const std::string& name, std::string_view key) const {
    for (const ComponentSpec& c : spec(name).components)
      if (c.fields.contains(key)) return c.fields[std::string(key)].get<float>();
    return 0.0f;
  }
  // What a blast made by the effect template does to each fighter in range (0: no blast).
  float blastOf(const std::string& effect) const {
    for (const ComponentSpec& c : spec(effect).components)
      if (c.fields.contains("Dis")) return c.fields["Damage"].get<float>();
    return 0.0f;
  }
  std::vector<std::string> effectsOf(const std::string& shot, std::string_view flight) const {
    std::vector<std::string> out;
    for (const auto& e : component(spec(shot), flight)->fields["destroyEffect"])
      out.push_back(e.get<std::string>());
    return out;
  }
  // The projectiles whose flight is `flight`: every firing weapon's, one of
  // each speed of the weapon table (not the shotgun's volley, which only
  // throws its pellets, nor the pellets' group).
  std::vector<std::string> shotsFlownBy(std::string_view flight) const {
    std::vector<std::string> out;
    for (const auto& [name, s] : data->templates()) {
      const ComponentSpec* c = component(s, flight);
      if (!c || !c->fields.contains("Speed") || s.colliders.empty()) continue;
      if (component(s, "ShotgunPlayer")) continue;
      out.push_back(name);
    }
    return out;
  }
  // A thin static wall tagged "Wall" across the line at `at`.
  void wall(Vec2 at) {
    GameObject& o = w.create("ThinWall");
    o.setTag("Wall");
    o.setLayer(kGroundLayer);
    o.setPosition(at);
    o.addBody({.kind = BodyKind::Static}, {{.size = {0.2f, 8.0f}}});
  }
};

enum class Spared { Partner, Held, Dead };

struct PassCase {
  const char* name;
  const char* flight;  // the projectiles' flight class
  int shooter;         // the holder's slot; -1: a fixed gun's shot
  Mode mode;
  int spared;
  Spared how;
  int opponent;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// The shot's line: its angle, its sense, and how far above the fighters'
// centres it crosses them.
struct Aim {
  const char* name;
  float degrees;
  bool left;
  float above;
};
constexpr Aim kAims[] = {{"level", 0.0f, false, 0.0f},
                         {"up 23.5", 23.5f, false, 0.5f},
                         {"down 41", -41.0f, false, -0.6f},
                         {"left 15", 15.0f, true, 0.3f}};

constexpr Vec2 kFrom{0.0f, 30.0f};
// Along the line: far enough apart that a rocket stopped at the wall leaves the
// opponent out of its blast, and one that reaches the opponent the spared one.
constexpr float kSparedAt = 2.0f, kWallAt = 4.0f, kOpponentAt = 7.5f;

class ShotPassing : public ::testing::TestWithParam<PassCase> {};

TEST_P(ShotPassing, PassesTheSparedFighterAndEndsOnTheOpponentOrAThinWall) {
  const PassCase& c = GetParam();
  const std::vector<std::string> shots = ShotRig().shotsFlownBy(c.flight);
  ASSERT_GE(shots.size(), c.shooter < 0 ? 2u : 10u) << "every firing weapon of the table";
  for (const std::string& shot : shots)
    for (const Aim& aim : kAims)
      for (bool walled : {false, true}) {
        SCOPED_TRACE(shot + ", " + aim.name + (walled ? ", a wall between" : ""));
        ShotRig rig;
        setMode(c.mode);
        const Vec2 along =
            Vec2{std::cos(aim.degrees * kDegToRad), std::sin(aim.degrees * kDegToRad)} *
            (aim.left ? -1.0f : 1.0f);
        for (int s = 0; s < kFighters; ++s) rig.place(s, {100.0f + 10.0f * s, -50.0f});
        rig.place(c.spared, kFrom + along * kSparedAt - Vec2{0.0f, aim.above});
        rig.place(c.opponent, kFrom + along * kOpponentAt - Vec2{0.0f, aim.above});
        if (c.how != Spared::Partner) setActive(c.spared, false);
        if (c.how == Spared::Dead) health(c.spared) = 0.0f;
        if (walled) rig.wall(kFrom + along * kWallAt);
        for (const state::Combatant& f : state::kCombatants) *f.facingRight = !aim.left;
        rig.frames();
        const float sparedHealth = health(c.spared);

        const bool fixedGun = c.shooter < 0;
        const float rotation = fixedGun && aim.left ? aim.degrees + 180.0f : aim.degrees;
        GameObject* made = rig.w.instantiate(shot, kFrom, rotation);
        ASSERT_NE(made, nullptr);
        const ObjectRef ref = made->ref();
        const std::vector<std::string> effects = rig.effectsOf(shot, c.flight);
        const std::set<std::string> effectNames(effects.begin(), effects.end());
        std::set<std::pair<std::uint32_t, std::uint32_t>> seen;  // every effect object made
        float reached = 0.0f;
        const double until = std::min(rig.field(shot, "lifeTime") + 0.6, 2.5);
        while (rig.w.time().time < until) {
          rig.frames();
          if (const GameObject* o = rig.w.get(ref)) {
            const Vec2 d = o->position() - kFrom;
            reached = d.x * along.x + d.y * along.y;
          }
          for (const GameObject* o : rig.w.objects())
            if (effectNames.contains(o->name())) seen.insert({o->ref().index, o->ref().generation});
        }
        EXPECT_EQ(seen.size(), 1u) << "one effect where it ended";
        const int victim = c.opponent;
        // The effect of a hit on the victim: by slot for a fixed gun's shot, by
        // the three other fighters in slot order for a fighter's.
        const int index = fixedGun || victim < c.shooter ? victim : victim - 1;
        const float blast = rig.blastOf(effects[static_cast<std::size_t>(index)]);
        if (walled) {
          EXPECT_EQ(rig.lost(victim), 0.0f) << "the wall stopped it";
          EXPECT_LT(reached, kWallAt) << "it stopped at the wall's face";
          if (blast == 0.0f) {
            EXPECT_EQ(health(c.spared), sparedHealth);
          }
          continue;
        }
        EXPECT_EQ(health(c.spared), sparedHealth) << "it flew through";
        // A body hit, or a head hit with its bonus, once; a rocket's blast once more.
        const float body = rig.field(shot, "Damage");
        const float head = rig.field(shot, "DamageHead");
        const float lost = rig.lost(victim);
        EXPECT_TRUE(lost == body + blast || lost == body + head + blast)
            << "lost " << lost << " of " << body << " (+" << head << " on the head) +" << blast;
        EXPECT_GT(reached, kSparedAt + 0.45f) << "past the spared fighter";
      }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ShotPassing,
    ::testing::Values(PassCase{"team_partner_of_the_player", "Speedfirepastol", 0, Mode::Team, 1,
                               Spared::Partner, 2},
                      PassCase{"team_partner_of_slot_3", "EnemySpeedfirepastol2", 3, Mode::Team, 2,
                               Spared::Partner, 0},
                      PassCase{"three_v_one_partner_of_slot_1", "EnemySpeedfirepastol", 1,
                               Mode::ThreeVsOne, 3, Spared::Partner, 0},
                      PassCase{"three_v_one_partner_of_slot_2", "EnemySpeedfirepastol1", 2,
                               Mode::ThreeVsOne, 1, Spared::Partner, 0},
                      PassCase{"held_before_the_release", "Speedfirepastol", 0, Mode::FreeForAll, 3,
                               Spared::Held, 1},
                      PassCase{"held_player_before_slot_2", "EnemySpeedfirepastol1", 2,
                               Mode::FreeForAll, 0, Spared::Held, 3},
                      PassCase{"dead_before_slot_3", "EnemySpeedfirepastol2", 3, Mode::FreeForAll,
                               1, Spared::Dead, 2},
                      PassCase{"fixed_gun_past_a_dead_player", "SpeedFireMinigunPlatform", -1,
                               Mode::FreeForAll, 0, Spared::Dead, 2},
                      PassCase{"fixed_gun_past_one_waiting", "SpeedFireMinigunPlatform", -1,
                               Mode::Team, 1, Spared::Held, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A shot whose box touched a fighter while it was held, its line still clear of
// it, meets that fighter's face once it is released: no contact begins between
// two that touch already, so rather than stand there until its lifetime runs
// out it flies on through, to the opponent behind.
TEST(ShotFlight, OneThatTouchedAFighterBeforeItsReleaseFliesOnThroughIt) {
  for (int k = -12; k <= 12; ++k) {
    const float degrees = 1.9f * static_cast<float>(k) + 0.37f;
    SCOPED_TRACE(std::to_string(degrees) + " degrees");
    ShotRig rig;
    for (int s = 0; s < kFighters; ++s) rig.place(s, {100.0f + 10.0f * s, -50.0f});
    const Vec2 along{std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
    const Vec2 from{9.4f, -0.4f};  // its line clear of the head
    rig.place(2, {10.0f, 0.0f});
    rig.place(3, from + along * 4.6f);
    setActive(2, false);
    state::PlayerMove::facingRight = true;
    GameObject* shot = rig.w.instantiate("PastolShot", from, degrees);
    ASSERT_NE(shot, nullptr);
    auto* flight = shot->get<Speedfirepastol>();
    ASSERT_NE(flight, nullptr);
    flight->Speed = Speedfirepastol::kSpeedOffset;  // it stands still while the contact begins
    rig.frames(3);
    setActive(2, true);
    flight->Speed = 25.0f;
    rig.seconds(0.4);
    EXPECT_EQ(rig.lost(2), 0.0f);
    EXPECT_GT(rig.lost(3), 0.0f) << "it ended on the opponent behind";
    EXPECT_GT(shot->position().x, 10.45f);
  }
}

// A rocket at hand height meets a fighter's body and head in the same physics
// step; another fighter stands within the blast.
struct RocketCase {
  const char* name;
  const char* rocket;
  const char* flight;
  int shooter;  // -1: the arena's launcher
  int victim;
  int bystander;
};
void PrintTo(const RocketCase& c, std::ostream* os) { *os << c.name; }

class RocketIntoBodyAndHead : public ::testing::TestWithParam<RocketCase> {};

TEST_P(RocketIntoBodyAndHead, MakesOneBlastThatHurtsEachFighterInRangeOnce) {
  const RocketCase& c = GetParam();
  ShotRig rig;
  for (int s = 0; s < kFighters; ++s) rig.place(s, {100.0f + 10.0f * s, -50.0f});
  rig.place(c.victim, {10.0f, 0.0f});
  rig.place(c.bystander, {11.5f, 0.0f});
  for (const state::Combatant& f : state::kCombatants) *f.facingRight = true;
  rig.frames();
  const ObjectSpec& rocket = rig.spec(c.rocket);
  ASSERT_FALSE(rocket.colliders.empty());
  // Its box reaches from the body's height into the head's.
  const float height = rocket.colliders[0].size.y;
  rig.w.instantiate(c.rocket, {6.0f, 0.2f - height * 0.5f + 0.02f}, 0.0f);

  const std::vector<std::string> effects = rig.effectsOf(c.rocket, c.flight);
  const std::set<std::string> names(effects.begin(), effects.end());
  std::set<std::pair<std::uint32_t, std::uint32_t>> blasts;
  rig.seconds(1.5);
  for (int i = 0; i < 30; ++i) {
    for (const GameObject* o : rig.w.objects())
      if (names.contains(o->name())) blasts.insert({o->ref().index, o->ref().generation});
    rig.frames();
  }
  EXPECT_EQ(blasts.size(), 1u);
  const int index = c.shooter < 0 || c.victim < c.shooter ? c.victim : c.victim - 1;
  const float blast = rig.blastOf(effects[static_cast<std::size_t>(index)]);
  ASSERT_GT(blast, 0.0f);
  const float hit = rig.field(c.rocket, "Damage");
  const float head = rig.field(c.rocket, "DamageHead");
  const float lost = rig.lost(c.victim);
  EXPECT_TRUE(lost == hit + blast || lost == hit + head + blast)
      << "lost " << lost << " of " << hit << " (+" << head << " on the head) + " << blast;
  EXPECT_EQ(rig.lost(c.bystander), blast) << "hurt by the one blast, once";
}

INSTANTIATE_TEST_SUITE_P(
    Holders, RocketIntoBodyAndHead,
    ::testing::Values(RocketCase{"the_players_rpg47", "RPG47Shot", "Speedfirepastol", 0, 2, 3},
                      RocketCase{"slot_1s_rpg47", "RPG47Shot1", "EnemySpeedfirepastol", 1, 0, 2},
                      RocketCase{"the_arenas_launcher", "LauncherRocket",
                                 "SpeedFireMinigunPlatform", -1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brawl::matchtest
