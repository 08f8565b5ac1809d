// The match HUD's small components: health bar colours in every mode, effects
// that follow a fighter and go when it dies, timed removal, the picked-up coin
// counter and the floating damage texts.
#include <gtest/gtest.h>

#include <string>

#include "flow/hud_effects.h"
#include "match_rig.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

using matchtest::Mode;
using matchtest::modeName;
using matchtest::setMode;

// Each test builds a small world, wires its components to objects by reference, steps whole frames
// and then reads back widgets, positions or liveness. Bar tests use BarRig, tests that need four
// fighters use the shared match rig, and the others set up a bare World. Components act only while
// a frame runs, so a change to shared state shows after the next step. That state is global, so it
// is reset around the tests that use it.
constexpr Color kOwn{61, 123, 255, 255};
constexpr Color kSide{127, 178, 255, 255};
constexpr Color kThree{239, 71, 111, 255};

// One object carries both the image and the HealthBar that tints it. The three colours differ, so
// a wrong choice cannot pass unnoticed. Shared state is reset on construction and again on
// destruction, so a mode set by one case does not leak into the next.
struct BarRig {
  World w;
  // Both pointers refer to things owned by w and are valid only while it lives.
  HealthBar* bar = nullptr;
  GameObject* fill = nullptr;

  explicit BarRig(bool bar3v1) {
    registerAllComponents();
    state::resetAll();
    fill = &w.create("HealthBar");
    fill->addWidget({.kind = WidgetKind::Image});
    bar = &fill->add<HealthBar>();
    bar->Healthbar = fill->ref();
    bar->Bar = kOwn;
    bar->barTeam = kSide;
    bar->Bar3V1 = kThree;
    bar->bar3v1 = bar3v1;
  }
  ~BarRig() { state::resetAll(); }
  Color shown() const { return fill->widget()->color; }
};

TEST(HealthBar, ColourFollowsTheMode) {
  struct Case {
    Mode mode;
    bool bar3v1;
    Color expected;
  };
  // The flag matters only when three-versus-one is on. With the team flag set as well,
  // three-versus-one decides for flagged bars, and the unflagged bar keeps the side colour.
  const Case cases[] = {
      {Mode::FreeForAll, false, kOwn},  {Mode::FreeForAll, true, kOwn},
      {Mode::Team, false, kSide},       {Mode::Team, true, kSide},
      {Mode::ThreeVsOne, false, kSide}, {Mode::ThreeVsOne, true, kThree},
      {Mode::TeamAnd3v1, false, kSide}, {Mode::TeamAnd3v1, true, kThree},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(modeName(c.mode)) + (c.bar3v1 ? ", one of the three" : ""));
    BarRig rig(c.bar3v1);
    // The mode must be set after the rig is built, since the rig's constructor resets the shared
    // state and would wipe it.
    setMode(c.mode);
    rig.w.frame(matchtest::kDt);
    EXPECT_EQ(rig.shown(), c.expected);
  }
}

TEST(HealthBar, AModeChangeRecoloursOnTheNextFrame) {
  BarRig rig(true);
  rig.w.frame(matchtest::kDt);
  EXPECT_EQ(rig.shown(), kOwn);
  setMode(Mode::ThreeVsOne);
  // Setting the mode alone changes nothing on the widget; the colour is written during a frame.
  EXPECT_EQ(rig.shown(), kOwn);
  rig.w.frame(matchtest::kDt);
  EXPECT_EQ(rig.shown(), kThree);
}

TEST(EffectHealth, FollowsItsFighterAndGoesInTheFrameItDies) {
  matchtest::MatchRig rig;
  std::array<GameObject*, 4> effects{};
  for (int s = 0; s < 4; ++s) {
    effects[s] = &rig.w.create("Effect" + std::to_string(s));
    effects[s]->add<EffectHealth>().Player = std::string(state::combatant(s).bodyTag);
  }
  rig.frames();
  for (int s = 0; s < 4; ++s) EXPECT_EQ(effects[s]->position(), rig.body[s]->position());
  rig.place(2, {3.0f, 4.0f});
  rig.frames();
  EXPECT_EQ(effects[2]->position(), (Vec2{3.0f, 4.0f}));

  // The reference is taken while the object still exists. After the death the raw pointer may
  // dangle, but the world can still answer for the reference.
  const ObjectRef gone = effects[2]->ref();
  matchtest::health(2) = 0.0f;  // enemy slot 2 dies
  rig.frames();
  EXPECT_FALSE(rig.w.alive(gone));
  for (int s : {0, 1, 3}) EXPECT_TRUE(rig.w.alive(effects[s]->ref())) << s;
}

TEST(Destroy, RemovesItsObjectALifetimeAfterItsFirstFrame) {
  World w;
  registerAllComponents();
  GameObject& o = w.create("Puff");
  o.add<Destroy>().Desroy_ = 0.5f;
  const ObjectRef ref = o.ref();
  // The removal is bracketed, not pinned to a frame: alive after 29 steps, gone after 32. That
  // leaves room for the lifetime being counted from the first frame and for rounding.
  for (int i = 0; i < 29; ++i) w.frame(matchtest::kDt);
  EXPECT_TRUE(w.alive(ref));
  // A component that queued a new timer on each of the 29 frames would show up here as a growing
  // count.
  EXPECT_LE(w.pendingTimerCount(), 1u) << "asked every frame, queued once";
  for (int i = 0; i < 3; ++i) w.frame(matchtest::kDt);
  EXPECT_FALSE(w.alive(ref));
}

TEST(PlayerCoin, CountsPickedUpCoinsAcrossMatches) {
  World w;
  registerAllComponents();
  state::resetAll();
  // The store is filled before the component's first frame, so that its start has 11 to load.
  keys::write(w.prefs(), keys::CoinAmount, 11);
  GameObject& text = w.create("PickedCoins");
  text.addWidget({});
  w.create("Hud").add<PlayerCoin>().Coin = text.ref();
  w.frame(matchtest::kDt);
  EXPECT_EQ(text.widget()->text, "x11");
  // This stands in for a pickup. Reaching 12 shows that the shared counter was loaded with the
  // stored 11, and the next frame both redraws the text and writes the store.
  state::PlayerCoin::CoinAmount += 1;
  w.frame(matchtest::kDt);
  EXPECT_EQ(text.widget()->text, "x12");
  EXPECT_EQ(keys::read(w.prefs(), keys::CoinAmount), 12);
  state::resetAll();
}

TEST(DamageText, FloatsOverAFighterWhoseHealthFalls) {
  matchtest::MatchRig rig;
  ObjectSpec text;
  text.name = "DamageText";
  text.widget = Widget{.kind = WidgetKind::WorldText};
  // The template brings its own Destroy, so each spawned text removes itself after half a second
  // without help from the spawner.
  text.components = {{"EffectDamageText", {{"text", "DamageText"}}},
                     {"Destroy", {{"Desroy_", 0.5}}}};
  rig.w.addTemplate("DamageText", text);
  auto& spawner = rig.w.create("Hud").add<DamageTextSpawner>();
  spawner.Text = TemplateRef{"DamageText"};
  // Anchors go in by slot order, since the spawner matches a fighter's health to the anchor at the
  // same index.
  for (int s = 0; s < 4; ++s) spawner.Anchors.push_back(rig.head[s]->ref());
  rig.frames();
  // The list is rebuilt on each call, because texts appear and vanish between frames and old
  // pointers would not stay valid.
  auto texts = [&] {
    std::vector<GameObject*> out;
    for (GameObject* o : rig.w.objects())
      if (o->name() == "DamageText") out.push_back(o);
    return out;
  };
  EXPECT_TRUE(texts().empty());

  matchtest::health(3) -= 10.0f;
  rig.frames(2);
  ASSERT_EQ(texts().size(), 1u);
  // A loss of 10 health reads "2", so the number shown is not the raw loss.
  EXPECT_EQ(texts()[0]->widget()->text, "2");
  EXPECT_NEAR(texts()[0]->position().y, rig.head[3]->position().y, 1e-4);
  // The height must match the head closely, while x may be up to 0.36 to either side.
  EXPECT_NEAR(texts()[0]->position().x, rig.head[3]->position().x, 0.36);

  matchtest::health(3) = 0.0f;  // the killing blow shows too
  rig.frames();
  matchtest::health(3) = -5.0f;  // a dead fighter takes no more hits
  rig.frames();
  // Two texts: the first hit's, still within its half second, and the killing blow's. The drop
  // from 0 to -5 adds none.
  EXPECT_EQ(texts().size(), 2u);
  rig.frames(40);
  EXPECT_TRUE(texts().empty()) << "each text lasts its lifetime";
}

}  // namespace
}  // namespace brawl
