// A whole match frame of the busiest arena against the physics floor: the
// same bodies, colliders and contacts stepped by Box2D alone, measured in the
// same run. Also what each live projectile adds to a frame, and a versus
// frame of four people's fighters in the same arena beside the single-player
// one (VersusFrame's frame_us against MatchFrame's).
//
//   ./build/brawl_bench --benchmark_filter=Match --benchmark_repetitions=5
//     --benchmark_report_aggregates_only=true
//   taskset -c 2 ./build/brawl_bench --benchmark_filter='^(MatchFrame|VersusFrame)$'
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/versus.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "state/combatants.h"
#include "state/shared.h"
#include "state/versus.h"

using namespace brawl;

namespace {

constexpr double kDt = 1.0 / 60.0;
using Clock = std::chrono::steady_clock;
constexpr int kArenas = 10;  // build indices 1 to 10

// What each fighter is handed whenever it has no firearm, by slot.
constexpr std::array<const char*, 4> kArms = {"SMGItem", "MinigunItem", "ShotgunItem",
                                              "FlameGunItem"};
// Items left lying about, spinning, at the arena's weapon spawn points.
constexpr std::array<const char*, 4> kLying = {"PastolItem", "AK47Item", "UziItem", "SniperItem"};

struct Folder {
  std::filesystem::path path;
  Folder() {
    path = std::filesystem::temp_directory_path() /
           ("brawl-bench-match-" + std::to_string(::getpid()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A match in an arena with everyone fighting, armed, and kept alive so that it
// never ends: the player holds its trigger down, the computer fighters fight
// as they do. In versus four people hold their triggers down instead.
struct Match {
  Folder prefs;
  std::unique_ptr<World> world;

  explicit Match(int arena, bool versus = false) {
    state::resetAll();
    GameConfig config;
    config.prefsDir = prefs.path;
    config.clockStartTicks = 638'000'000'000'000'000;
    config.firstScene = arena;
    config.warn = [](const std::string&) {};
    if (versus)
      config.beforeFirstScene = [arena](World& w) {
        state::versus::Config c;
        c.seats.fill(state::versus::Seat::Person);
        c.arena = arena;
        versus::begin(w, c);
      };
    world = makeGame(config);
    world->input().press("AttckHand");
    for (state::versus::SlotInput& in : state::versus::match().input)
      in.press(state::versus::SlotInput::kHit);
    for (int i = 0; i < 270; ++i) frame();  // past the countdown
    int spot = 0;
    for (const char* item : kLying)
      world->instantiate(item, Vec2{-9.0f + 6.0f * static_cast<float>(spot++), 6.0f}, 0.0f);
    for (int i = 0; i < 120; ++i) frame();  // the first shots are in the air
  }
  ~Match() { state::resetAll(); }

  void frame() {
    for (const state::Combatant& c : state::kCombatants) {
      *c.health = 100.0f;
      // One item at a time at a fighter that has none in hand (a fighter
      // that does not pick items up keeps the one it was given).
      ObjectRef& given = handed[static_cast<std::size_t>(c.slot)];
      if (*c.holding || world->get(given)) continue;
      if (GameObject* f = world->findWithTag(c.bodyTag))
        if (GameObject* item =
                world->instantiate(kArms[static_cast<std::size_t>(c.slot)], f->position(), 0.0f))
          given = item->ref();
    }
    world->frame(kDt);
  }
  std::array<ObjectRef, state::kCombatantCount> handed{};
  std::size_t bodies() const { return world->physics().bodyStates().size(); }
};

// The arena with the most bodies once the fight is under way.
int busiestArena() {
  static const int arena = [] {
    int best = 1;
    std::size_t most = 0;
    for (int a = 1; a <= kArenas; ++a) {
      Match m(a);
      if (m.bodies() > most) {
        most = m.bodies();
        best = a;
      }
    }
    return best;
  }();
  return arena;
}

// The same world with Box2D alone: every body and collider as it stands, the
// same layer matrix deciding which pairs touch.
class BareWorld final : public b2ContactFilter {
 public:
  explicit BareWorld(const Physics& from) : world_(b2Vec2(from.gravity().x, from.gravity().y)) {
    for (int a = 0; a < 32; ++a)
      for (int b = 0; b < 32; ++b)
        if (from.layersCollide(a, b)) matrix_[a] |= 1u << b;
    world_.SetContactFilter(this);
    for (const BodyState& s : from.bodyStates()) {
      b2BodyDef d;
      d.type = s.def.kind == BodyKind::Static      ? b2_staticBody
               : s.def.kind == BodyKind::Kinematic ? b2_kinematicBody
                                                   : b2_dynamicBody;
      d.position.Set(s.position.x, s.position.y);
      d.angle = s.rotationDeg * b2_pi / 180.0f;
      d.linearVelocity.Set(s.velocity.x, s.velocity.y);
      d.angularVelocity = s.angularVelocityDeg * b2_pi / 180.0f;
      d.gravityScale = s.def.gravityScale;
      d.fixedRotation = s.def.fixedRotation;
      d.bullet = s.def.bullet;
      d.linearDamping = s.def.linearDamping;
      d.enabled = s.enabled;
      d.awake = s.awake;
      d.userData.pointer = static_cast<std::uintptr_t>(s.layer);
      b2Body* body = world_.CreateBody(&d);
      for (const ColliderDef& c : s.colliders) {
        if (!c.enabled) continue;
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef f;
        if (c.shape == ColliderDef::Shape::Box) {
          box.SetAsBox(c.size.x * 0.5f, c.size.y * 0.5f, b2Vec2(c.offset.x, c.offset.y), 0.0f);
          f.shape = &box;
        } else {
          circle.m_radius = c.radius;
          circle.m_p.Set(c.offset.x, c.offset.y);
          f.shape = &circle;
        }
        f.isSensor = c.trigger;
        f.density = c.density;
        f.friction = c.friction;
        f.restitution = c.restitution;
        body->CreateFixture(&f);
      }
    }
    // Contacts are found at the end of a step: one step first, so the timed
    // one runs with them in place, as the game's steps do.
    step();
  }
  void step() {
    world_.Step(static_cast<float>(kDt), Physics::kVelocityIterations,
                Physics::kPositionIterations);
  }
  int contacts() const { return world_.GetContactCount(); }

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    auto layer = [](b2Fixture* f) { return f->GetBody()->GetUserData().pointer & 31u; };
    return (matrix_[layer(a)] & (1u << layer(b))) != 0;
  }

 private:
  b2World world_;
  std::array<std::uint32_t, 32> matrix_{};
};

// Keeps `n` projectiles in flight across the arena, topping up the ones that
// ended each frame.
class Volley {
 public:
  explicit Volley(std::size_t n) : n_(n) {}
  void topUp(World& w) {
    std::erase_if(live_, [&](ObjectRef r) {
      GameObject* o = w.get(r);
      return !o || !o->activeInHierarchy();
    });
    while (live_.size() < n_) {
      std::uniform_real_distribution<float> x(-12.0f, 12.0f), y(1.0f, 8.0f), deg(-30.0f, 30.0f);
      if (GameObject* s = w.instantiate("SMGShot", {x(rng_), y(rng_)}, deg(rng_))) {
        live_.push_back(s->ref());
        ++spawned_;
      } else
        break;
    }
  }
  std::size_t live() const { return live_.size(); }
  std::int64_t spawned() const { return spawned_; }

 private:
  std::int64_t spawned_ = 0;
  std::size_t n_;
  std::vector<ObjectRef> live_;
  std::mt19937 rng_{7};
};

// The busiest frame a player sees, and in the same run the bare physics step
// of the same world sampled along the way.
void MatchFrame(benchmark::State& st) {
  Match m(busiestArena());
  double frameSeconds = 0, floorSeconds = 0;
  std::int64_t frames = 0, floors = 0, contacts = 0;
  for (auto _ : st) {
    auto t0 = Clock::now();
    m.frame();
    frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    ++frames;
    if (frames % 8 == 0) {
      st.PauseTiming();
      BareWorld bare(m.world->physics());
      auto t1 = Clock::now();
      bare.step();
      floorSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
      ++floors;
      contacts += bare.contacts();
      st.ResumeTiming();
    }
  }
  const double frame = frameSeconds / static_cast<double>(frames);
  const double floor = floors ? floorSeconds / static_cast<double>(floors) : 0.0;
  st.counters["arena"] = busiestArena();
  st.counters["bodies"] = static_cast<double>(m.bodies());
  st.counters["contacts"] = floors ? static_cast<double>(contacts) / floors : 0.0;
  st.counters["frame_us"] = frame * 1e6;
  st.counters["physics_floor_us"] = floor * 1e6;
  st.counters["ratio"] = floor > 0 ? frame / floor : 0.0;
}
BENCHMARK(MatchFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same arena's frame in versus, four people's fighters firing (at most 1.1
// times MatchFrame's frame_us).
void VersusFrame(benchmark::State& st) {
  Match m(busiestArena(), true);
  double frameSeconds = 0;
  std::int64_t frames = 0;
  for (auto _ : st) {
    auto t0 = Clock::now();
    m.frame();
    frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    ++frames;
  }
  st.counters["arena"] = busiestArena();
  st.counters["bodies"] = static_cast<double>(m.bodies());
  st.counters["frame_us"] = frameSeconds / static_cast<double>(frames) * 1e6;
}
BENCHMARK(VersusFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same frame with `n` more projectiles in flight.
void MatchFrameWithProjectiles(benchmark::State& st) {
  Match m(busiestArena());
  Volley volley(static_cast<std::size_t>(st.range(0)));
  for (int i = 0; i < 60; ++i) {
    volley.topUp(*m.world);
    m.frame();
  }
  const std::int64_t before = volley.spawned();
  std::int64_t frames = 0;
  for (auto _ : st) {
    volley.topUp(*m.world);
    m.frame();
    ++frames;
  }
  st.counters["live"] = static_cast<double>(volley.live());
  st.counters["spawned_per_frame"] = static_cast<double>(volley.spawned() - before) /
                                     static_cast<double>(std::max<std::int64_t>(1, frames));
}
BENCHMARK(MatchFrameWithProjectiles)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace
