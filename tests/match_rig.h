// A small arena for the damage and match-end rules, built in code: the four
// fighters as weightless boxes on their own layers with a head hit box each,
// nothing that moves them, and the shared state reset around every test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <type_traits>

#include "enemy/enemy_damage.h"
#include "flow/winner.h"
#include "game/components.h"
#include "platform/object_spec.h"
#include "platform/world.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl::matchtest {

// Table rows print as their name in test output.
template <class Row>
requires std::is_same_v<decltype(Row::name), const char*>
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

inline constexpr double kDt = 1.0 / 60.0;
inline constexpr int kFighters = state::kCombatantCount;
inline constexpr int kHeadLayer = 13;
inline constexpr int bodyLayer(int slot) { return 9 + slot; }  // Player, Enemy1, Enemy2, Enemy3
inline constexpr int maskOf(int slot) { return static_cast<int>(layerBit(bodyLayer(slot))); }
inline constexpr float kFullHealth = 100.0f;

inline float& health(int slot) { return *state::combatant(slot).health; }
// Active fighters may act and be hurt; held ones neither.
inline void setActive(int slot, bool active) { state::combatant(slot).setActive(active); }

enum class Mode { FreeForAll, Team, ThreeVsOne, TeamAnd3v1 };
inline const char* modeName(Mode m) {
  switch (m) {
    case Mode::FreeForAll:
      return "free-for-all";
    case Mode::Team:
      return "team";
    case Mode::ThreeVsOne:
      return "3v1";
    case Mode::TeamAnd3v1:
      return "team+3v1";
  }
  return "?";
}
inline void setMode(Mode m) {
  state::Team::_Team = m == Mode::Team || m == Mode::TeamAnd3v1;
  state::Team::_3V1 = m == Mode::ThreeVsOne || m == Mode::TeamAnd3v1;
}

struct MatchRig {
  World w;
  std::array<GameObject*, kFighters> body{};
  std::array<GameObject*, kFighters> head{};

  // Fighters 10 units apart on a line, all at full health and active.
  MatchRig() {
    registerAllComponents();
    state::resetAll();
    state::ButtonHard::DamageHard = 1;
    // Fighters pass through each other, as in the game's layer matrix.
    for (int a = 0; a < kFighters; ++a)
      for (int b = 0; b < kFighters; ++b)
        w.physics().setLayersCollide(bodyLayer(a), bodyLayer(b), false);
    for (const state::Combatant& c : state::kCombatants) {
      const int s = c.slot;
      GameObject& b = w.create(std::string(c.bodyTag));
      b.setTag(c.bodyTag);
      b.setLayer(bodyLayer(s));
      b.setPosition({10.0f * static_cast<float>(s), 0.0f});
      // Dynamic, so that trigger boxes touching it report contacts; nothing pulls it.
      b.addBody({.kind = BodyKind::Dynamic, .gravityScale = 0.0f}, {{.size = {0.9f, 2.0f}}});
      body[s] = &b;
      GameObject& h = w.create(std::string(c.headTag), &b);
      h.setTag(c.headTag);
      h.setLayer(kHeadLayer);
      h.setLocalPosition({0.0f, 0.6f});
      h.addBody({.kind = BodyKind::Kinematic, .gravityScale = 0.0f},
                {{.size = {0.8f, 0.8f}, .trigger = true}});
      head[s] = &h;
      health(s) = kFullHealth;
      setActive(s, true);
    }
  }
  ~MatchRig() { state::resetAll(); }

  void place(int slot, Vec2 at) {
    body[slot]->setPosition(at);
    w.physics().setTransform(body[slot]->body()->id(), at, 0.0f);
  }
  float lost(int slot) const { return kFullHealth - health(slot); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) w.frame(kDt);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  int sounds(std::string_view clip) const {
    int n = 0;
    for (auto& e : const_cast<World&>(w).audio().played) n += e.clip == clip;
    return n;
  }
  // A plain object with a trigger box: what a projectile or a hit box is.
  GameObject& hitBox(const std::string& name, Vec2 at, Vec2 size = {0.3f, 0.3f}) {
    GameObject& o = w.create(name);
    o.setLayer(15);
    o.setPosition(at);
    o.addBody({.kind = BodyKind::Dynamic, .gravityScale = 0.0f}, {{.size = size, .trigger = true}});
    return o;
  }
};

}  // namespace brawl::matchtest
