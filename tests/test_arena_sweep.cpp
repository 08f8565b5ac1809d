// Every shipped arena with an idle and with a moving player, on seeds 1 to 10
// and in each of the four spawn arrangements: the match is decided within
// 240 s. The enemies know nothing of the arena's hazards, so the sweep also
// counts the deaths that the hazards dealt, and a match that only the hazards
// decided, and prints them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/game.h"
#include "hazards/blast.h"
#include "platform/world.h"
#include "scene_fixture.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kLimit = 240.0;
#ifdef BRAWL_SANITIZED
constexpr int kSeeds = 2;  // ten times slower under the sanitizers
#else
constexpr int kSeeds = 10;
#endif
constexpr int kArrangements = 4;

enum Cause { kFight, kSaw, kHole, kTurret, kRocket, kCauses };
constexpr std::array<const char*, kCauses> kCauseNames{"fight", "saw", "hole", "turret", "rocket"};

struct Outcome {
  bool decided = false;
  double seconds = 0.0;
  std::array<int, kCauses> deaths{};
  std::array<int, kCauses> hits{};  // hazard hits, deadly or not
  bool byHazardsAlone = false;      // every death of the match came from a hazard
};

std::uint64_t key(ObjectRef r) { return (std::uint64_t{r.index} << 32) | r.generation; }

// A new blast hurts whom it caught in its first frame, leaving no pending hit
// to see: a fighter who lost health in the frame just run within the reach
// (and half a body) of a blast that appeared in it or in the frame before was
// hurt by it.
bool hurtByFreshBlast(World& w, const state::Combatant& c, const std::vector<ObjectRef>& young,
                      float healthBefore) {
  if (*c.health >= healthBefore) return false;
  const GameObject* body = w.findWithTag(c.bodyTag);
  if (!body) return false;
  for (ObjectRef r : young)
    if (const GameObject* o = w.get(r); auto* b = o ? o->get<DamageRpgPlatform>() : nullptr) {
      const Vec2 d = body->position() - o->position();
      if (std::hypot(d.x, d.y) < b->Dis + 1.0f) return true;
    }
  return false;
}

// What dealt the death of `slot` in the frame just run: the hazard effects
// made in that frame on that fighter, a launcher blast's hit, or a hole under
// its body.
Cause causeOfDeath(World& w, const state::Combatant& c, const std::vector<GameObject*>& fresh,
                   const std::vector<std::array<bool, 4>>& pendingBefore,
                   const std::vector<ObjectRef>& blasts, const std::vector<ObjectRef>& young,
                   float healthBefore) {
  const std::string slot = std::to_string(c.slot);
  for (GameObject* o : fresh) {
    if (o->name() == "SawSpark" + slot) return kSaw;
    if (o->name() == "TurretHit" + slot) return kTurret;
  }
  if (hurtByFreshBlast(w, c, young, healthBefore)) return kRocket;
  for (std::size_t i = 0; i < blasts.size() && i < pendingBefore.size(); ++i) {
    const GameObject* o = w.get(blasts[i]);
    auto* blast = o ? o->get<DamageRpgPlatform>() : nullptr;
    if (blast && pendingBefore[i][c.slot] && !blast->IsDamage[c.slot]) return kRocket;
  }
  if (*c.health == 0.0f) {
    const GameObject* body = w.findWithTag(c.bodyTag);
    for (GameObject* hole : w.findAllWithTag("Hole")) {
      const Sprite* sp = hole->sprite();
      if (!body || !sp) continue;
      const Vec2 d = body->position() - hole->position();
      if (std::abs(d.x) < sp->size.x / 2 + 0.5f && std::abs(d.y) < sp->size.y / 2 + 1.5f)
        return kHole;
    }
  }
  return kFight;
}

// The moving player runs one way and the other, jumping and punching, so it
// crosses the arena's hazards and lives long enough for the guns to matter.
void move(World& w, std::uint64_t frame) {
  for (const char* b : {"Jump", "AttckHand"}) w.input().release(b);
  if (frame % 150 == 0) w.input().setAxis("Horizontal", (frame / 150) % 2 ? -1.0f : 1.0f);
  if (frame % 70 == 35) {
    w.input().press("Jump");
    w.callOperation(nullptr, "PlayerMove.DubleJump");
  }
  if (frame % 40 == 20) w.input().press("AttckHand");
}

Outcome play(int scene, std::uint64_t seed, int arrangement, bool moving) {
  testing::TempFolder prefs;
  GameConfig config;
  config.prefsDir = prefs.path();
  config.seed = seed;
  config.firstScene = scene;
  config.warn = [](const std::string&) {};
  config.beforeFirstScene = [&](World& w) {
    keys::write(w.prefs(), keys::NumperRespown, arrangement);
  };
  state::resetAll();
  std::unique_ptr<World> world = makeGame(config);
  World& w = *world;
  Outcome out;
  std::set<std::uint64_t> seen;
  for (GameObject* o : w.objects()) seen.insert(key(o->ref()));
  std::array<bool, 4> living{};
  for (const auto& c : state::kCombatants) living[c.slot] = true;
  std::vector<ObjectRef> lastNewBlasts;
  while (w.time().time < kLimit) {
    // Blasts by reference: one may be gone after the frame.
    std::vector<ObjectRef> blasts;
    std::vector<std::array<bool, 4>> pending;
    for (GameObject* o : w.objects())
      if (auto* b = o->get<DamageRpgPlatform>()) {
        blasts.push_back(o->ref());
        pending.push_back({b->IsDamage[0], b->IsDamage[1], b->IsDamage[2], b->IsDamage[3]});
      }
    std::array<float, 4> healthBefore{};
    for (const auto& c : state::kCombatants) healthBefore[c.slot] = *c.health;
    if (moving) move(w, w.time().frame);
    w.frame(kFrame);
    std::vector<GameObject*> fresh;
    std::vector<ObjectRef> young = lastNewBlasts;
    lastNewBlasts.clear();
    for (GameObject* o : w.objects())
      if (seen.insert(key(o->ref())).second) {
        fresh.push_back(o);
        out.hits[kSaw] += o->name().starts_with("SawSpark");
        out.hits[kTurret] += o->name().starts_with("TurretHit");
        if (o->get<DamageRpgPlatform>()) {
          young.push_back(o->ref());
          lastNewBlasts.push_back(o->ref());
        }
      }
    std::array<bool, 4> blasted{};
    for (std::size_t i = 0; i < blasts.size(); ++i)
      if (const GameObject* o = w.get(blasts[i]))
        if (auto* b = o->get<DamageRpgPlatform>())
          for (int k = 0; k < 4; ++k) blasted[k] = blasted[k] || (pending[i][k] && !b->IsDamage[k]);
    for (const auto& c : state::kCombatants)
      out.hits[kRocket] += blasted[c.slot] || hurtByFreshBlast(w, c, young, healthBefore[c.slot]);
    for (const auto& c : state::kCombatants) {
      // Before the countdown ends every fighter is set up afresh.
      if (!living[c.slot] || c.living() || w.time().time < 1.0) continue;
      living[c.slot] = false;
      const Cause cause = causeOfDeath(w, c, fresh, pending, blasts, young, healthBefore[c.slot]);
      ++out.deaths[cause];
      out.hits[kHole] += cause == kHole;
    }
    if (state::Winner::WinXpCoin || state::Winner::StopWin || state::Pasue::Lossit ||
        w.sceneLoads() > 1) {
      out.decided = true;
      break;
    }
  }
  out.seconds = w.time().time;
  out.byHazardsAlone = out.decided && out.deaths[kFight] == 0;
  state::resetAll();
  return out;
}

class ArenaSweep : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(ArenaSweep, TheMatchIsDecidedWithinFourMinutesAndNotByFixturesAlone) {
  const auto [scene, moving] = GetParam();
  std::array<int, kCauses> deaths{}, hits{};
  double longest = 0.0;
  int matches = 0, byHazards = 0;
  for (int seed = 1; seed <= kSeeds; ++seed)
    for (int a = 0; a < kArrangements; ++a) {
      const Outcome o = play(scene, static_cast<std::uint64_t>(seed), a, moving);
      EXPECT_TRUE(o.decided) << "arena " << scene << ", seed " << seed << ", arrangement " << a
                             << (moving ? ", moving" : ", idle");
      longest = std::max(longest, o.seconds);
      for (int k = 0; k < kCauses; ++k) {
        deaths[k] += o.deaths[k];
        hits[k] += o.hits[k];
      }
      byHazards += o.byHazardsAlone;
      ++matches;
    }
  // A moving player runs blindly into holes and saws of its own accord; only
  // the idle player's matches must be decided by the fight. With fighters that
  // take half a minute and more to wear down, the enemies, who know nothing of
  // the hazards, often chase each other into an arena's holes before anyone is
  // beaten, and a stray rocket may finish an idle player the armed enemies left
  // alone; but an arena whose hazards decide more than half its matches is a
  // trap.
  if (!moving) {
    EXPECT_LE(byHazards * 2, matches) << "matches that only the hazards decided";
  }
  std::string line = "arena " + std::to_string(scene) + (moving ? " moving" : " idle") + ": " +
                     std::to_string(matches) + " matches, longest " +
                     std::to_string(static_cast<int>(longest + 0.5)) + " s, deaths:";
  for (int k = 0; k < kCauses; ++k)
    line += " " + std::string(kCauseNames[k]) + " " + std::to_string(deaths[k]);
  line += "; hazard hits:";
  for (int k = kSaw; k < kCauses; ++k)
    line += " " + std::string(kCauseNames[k]) + " " + std::to_string(hits[k]);
  std::printf("%s\n", line.c_str());
  RecordProperty("deaths", line);
}

INSTANTIATE_TEST_SUITE_P(Arenas, ArenaSweep,
                         ::testing::Combine(::testing::Range(1, 11), ::testing::Bool()),
                         [](const auto& info) {
                           return "Arena" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "Moving" : "Idle");
                         });

}  // namespace
}  // namespace brawl
