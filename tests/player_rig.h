// A small arena for the player's behaviours: a static ground whose top is
// y = 0, and the player's fighter standing on it with its head hit box, its
// health bar and the on-screen dash button.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string_view>
#include <type_traits>

#include "game/components.h"
#include "platform/object_spec.h"
#include "platform/world.h"
#include "player/player_dash.h"
#include "player/player_dublejump.h"
#include "player/player_health.h"
#include "player/player_move.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl::test {

// Table rows print as their name in test output.
template <class Row>
requires std::is_same_v<decltype(Row::name), const char*>
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr int kGroundLayer = 8;
inline constexpr int kPlayerLayer = 9;
inline constexpr int kHeadLayer = 13;
inline constexpr Vec2 kFighterSize{0.9f, 2.0f};
inline constexpr float kStandY = 1.0f;  // centre of a fighter standing on the ground
inline constexpr std::string_view kDeathFx = "DeathFx";
inline constexpr std::string_view kDashFx = "DashFx";
inline constexpr std::string_view kJumpFx = "JumpFx";
inline constexpr float kJumpFxRotation = 30.0f;

struct PlayerRig {
  World w;
  GameObject* ground = nullptr;
  GameObject* fighter = nullptr;
  GameObject* head = nullptr;
  GameObject* bar = nullptr;
  GameObject* barPoint = nullptr;
  GameObject* dashButton = nullptr;
  PlayerHealth* health = nullptr;
  PlayerMove* move = nullptr;
  PlayerDash* dash = nullptr;
  PlayerDublejump* dublejump = nullptr;

  // Built but not started: preferences written now are what the components load.
  explicit PlayerRig(Vec2 fighterAt = {0.0f, kStandY}, Vec2 fighterScale = {1.0f, 1.0f}) {
    registerAllComponents();
    state::resetAll();
    // Living enemies, so the match is not decided unless a test says so.
    for (const state::Combatant& c : state::kCombatants)
      if (c.slot != state::kPlayerSlot) *c.health = 100.0f;

    for (auto name : {kDeathFx, kDashFx, kJumpFx}) {
      ObjectSpec fx;
      fx.name = std::string(name);
      if (name == kJumpFx) fx.rotation = kJumpFxRotation;
      w.addTemplate(fx.name, fx);
    }

    ground = &w.create("Ground");
    ground->setLayer(kGroundLayer);
    ground->setPosition({0.0f, -0.5f});
    ground->addBody({.kind = BodyKind::Static}, {{.size = {200.0f, 1.0f}}});

    dashButton = &w.create("DashButton");
    dashButton->addWidget({.kind = WidgetKind::Button});

    fighter = &w.create("Player");
    fighter->setTag(state::combatant<state::kPlayerSlot>().bodyTag);
    fighter->setLayer(kPlayerLayer);
    fighter->setPosition(fighterAt);
    fighter->setLocalScale(fighterScale);
    fighter->addSprite();
    fighter->addAnimator();
    fighter->addAudio();
    fighter->addBody({}, {{.size = kFighterSize, .density = 0.55f}});

    head = &w.create("Head", fighter);
    head->setTag(state::combatant<state::kPlayerSlot>().headTag);
    head->setLayer(kHeadLayer);
    head->setLocalPosition({0.0f, 0.6f});
    head->addBody({.kind = BodyKind::Kinematic, .gravityScale = 0.0f},
                  {{.size = {0.8f, 0.8f}, .trigger = true}});

    bar = &w.create("HealthBar", fighter);
    bar->addWidget({.kind = WidgetKind::Image});
    barPoint = &w.create("HealthPoint", fighter);
    barPoint->setLocalPosition({0.0f, 1.6f});

    health = &fighter->add<PlayerHealth>();
    health->Health = bar->ref();
    health->HealthSlider = bar->ref();
    health->HealthPos = bar->ref();
    health->Pos = barPoint->ref();
    health->Head = head->ref();
    health->MaxHealth = 100.0f;
    health->Isground = static_cast<int>(layerBit(kGroundLayer));
    health->EffectDeath = {std::string(kDeathFx)};

    move = &fighter->add<PlayerMove>();
    move->Spped = 8.0f;
    move->soundjump = {"jump"};

    dash = &fighter->add<PlayerDash>();
    dash->dashspeed = 4.0f;
    dash->dash = dashButton->ref();
    dash->Effectdash = {std::string(kDashFx)};

    dublejump = &fighter->add<PlayerDublejump>();
    dublejump->EffectJump = {std::string(kJumpFx)};
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) w.frame(kFrame);
  }
  void run(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }
  // Starts the components and lets the fighter settle; it is still held.
  void start() { run(0.5); }
  // What the fight countdown does at "Fight!".
  void release() { state::PlayerHealth::StopPlayer = false; }
  // A button pressed for one frame.
  void tap(std::string_view button) {
    w.input().press(button);
    w.frame(kFrame);
    w.input().release(button);
  }

  float vy() { return fighter->body()->velocity().y; }
  Vec2 pos() const { return fighter->position(); }
  Animator& anim() { return *fighter->animator(); }
  int count(std::string_view objectName) const {
    int n = 0;
    for (auto* o : w.objects()) n += o->name() == objectName;
    return n;
  }
  int sounds(std::string_view clip) {
    int n = 0;
    for (auto& e : w.audio().played) n += e.clip == clip;
    return n;
  }
  // Frames until the vertical velocity has the sign asked for (+1 rising, -1
  // falling, 0 resting), at most `limit` seconds.
  bool runUntilVy(int sign, double limit = 3.0) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      float v = vy();
      if ((sign > 0 && v > 0) || (sign < 0 && v < 0) || (sign == 0 && v == 0.0f)) return true;
      w.frame(kFrame);
    }
    return false;
  }
};

// A test whose fighter has started, settled and been released.
template <class Base = ::testing::Test>
struct ActivePlayerT : Base {
  PlayerRig rig;
  void SetUp() override {
    rig.start();
    rig.release();
  }
};
using ActivePlayer = ActivePlayerT<>;
template <class Row>
using ActivePlayerTable = ActivePlayerT<::testing::TestWithParam<Row>>;

}  // namespace brawl::test
