// Small arenas for the computer fighters, built in code: fighters with a box
// body and an animator, plain points, static blocks, and frame stepping.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <type_traits>

#include "game/components.h"
#include "platform/object_spec.h"
#include "platform/world.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl::enemy_test {

template <int S>
using SlotC = std::integral_constant<int, S>;
using EnemySlots = ::testing::Types<SlotC<1>, SlotC<2>, SlotC<3>>;

// A typed test over the enemy slots with the slot's rig.
template <template <int> class SlotRig, class T>
struct SlotTest : ::testing::Test {
  static constexpr int kSlot = T::value;
  using R = SlotRig<T::value>;
};

// Frames of 0.02 s: exactly one physics step in each, so a body and its
// object agree whenever the brain looks.
inline constexpr double kStep = 0.02;
inline constexpr int kGroundLayer = 8;
inline constexpr int kPlayerLayer = 9;
inline constexpr int kHeadLayer = 13;
inline constexpr Vec2 kFighterSize{0.9f, 2.0f};
inline constexpr float kFighterDensity = 0.55f;
inline constexpr std::uint32_t bit(int layer) { return 1u << layer; }
inline int enemyLayer(int slot) { return kPlayerLayer + slot; }

// Shared health of combatant slot 0 (the player) to 3.
inline float& healthOf(int slot) { return *state::combatant(slot).health; }

struct Rig {
  World w;

  Rig() {
    registerAllComponents();
    state::resetAll();
  }
  ~Rig() { state::resetAll(); }

  GameObject& fighter(const std::string& name, Vec2 at, int layer, float gravityScale = 1.0f) {
    GameObject& o = w.create(name);
    o.setLayer(layer);
    o.setPosition(at);
    o.addSprite();
    o.addAnimator();
    BodyDef def;
    def.gravityScale = gravityScale;
    ColliderDef box;
    box.size = kFighterSize;
    box.density = kFighterDensity;
    o.addBody(def, {box});
    return o;
  }

  GameObject& point(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
    GameObject& o = w.create(name, parent);
    if (parent)
      o.setLocalPosition(at);
    else
      o.setPosition(at);
    return o;
  }

  GameObject& block(const std::string& name, Vec2 centre, Vec2 size, int layer = kGroundLayer) {
    GameObject& o = w.create(name);
    o.setLayer(layer);
    o.setPosition(centre);
    BodyDef def;
    def.kind = BodyKind::Static;
    ColliderDef box;
    box.size = size;
    o.addBody(def, {box});
    return o;
  }

  void effectTemplate(const std::string& name) {
    ObjectSpec fx;
    fx.name = name;
    w.addTemplate(name, fx);
  }
  int countNamed(const std::string& name) const {
    int n = 0;
    for (auto* o : w.objects())
      if (o->name() == name) ++n;
    return n;
  }

  // Moves an object and its body together (a teleport the brain sees at once).
  void place(GameObject& o, Vec2 at) {
    o.setPosition(at);
    if (Body* b = o.body()) w.physics().setTransform(b->id(), at, 0.0f);
  }

  void frames(int n, double dt = kStep) {
    for (int i = 0; i < n; ++i) w.frame(dt);
  }
  void seconds(double s, double dt = kStep) { frames(static_cast<int>(s / dt + 0.5), dt); }
  double now() const { return w.time().time; }
};

}  // namespace brawl::enemy_test
