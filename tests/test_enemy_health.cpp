// Health of the computer fighters: the maximum from the stored bonus and the
// one-shot mode, death (once, hidden, not hittable), the revival on request,
// the ball-mode ground contact; and the head sensor.
#include <gtest/gtest.h>

#include <array>

#include "enemy/head.h"
#include "enemy/health.h"
#include "enemy_rig.h"

namespace brawl::enemy_test {
namespace {

// The stored health bonus and the revival request of combatant slot 0 to 3.
keys::Key<float> bonusKey(int slot) { return state::combatant(slot).healthBonusKey; }
// Returns a reference to the slot's shared flag, so a test can raise the request and later see
// whether it was consumed.
bool& revivalRequest(int slot) { return *state::combatant(slot).revival; }

// A complete fighter for one enemy slot. Tested is the component under test, while Health is the
// static state it shares with the rest of the game; tests drive the component by writing that
// state and running frames.
template <int Slot>
struct HealthRig : Rig {
  using Tested = enemy::EnemyHealthSlot<Slot>;
  using Health = state::EnemyHealthSlot<Slot>;
  GameObject* self = nullptr;
  GameObject* head = nullptr;
  GameObject* bar = nullptr;
  GameObject* barPoint = nullptr;
  Tested* health = nullptr;

  // Built, not started: preferences written now are what the start loads.
  HealthRig() {
    effectTemplate("DeathFx");
    block("Ground", {0.0f, -0.5f}, {100.0f, 1.0f});
    self = &fighter("Enemy", {0.0f, 1.0f}, enemyLayer(Slot));
    head = &point("EnemyHead", {0.0f, 0.6f}, self);
    head->setLayer(kHeadLayer);
    ColliderDef hitBox;
    hitBox.size = {0.8f, 0.8f};
    hitBox.trigger = true;
    BodyDef follow;
    // Kinematic and without gravity, so the head does not fall away from the fighter it is
    // attached to.
    follow.kind = BodyKind::Kinematic;
    follow.gravityScale = 0.0f;
    head->addBody(follow, {hitBox});
    bar = &point("HealthBar", {0.0f, 1.6f}, self);
    Widget slider;
    slider.kind = WidgetKind::Slider;
    bar->addWidget(slider);
    // Sits 0.2 above the bar's own starting place, so the two positions match only after the
    // component has moved the bar.
    barPoint = &point("BarPoint", {0.0f, 1.8f}, self);
    health = &self->add<Tested>();
    health->Health = bar->ref();
    health->MaxHealth = 100.0f;
    health->HealthSlider = bar->ref();
    health->HealthPos = bar->ref();
    health->Pos = barPoint->ref();
    health->Head = head->ref();
    health->Isground = static_cast<int>(bit(kGroundLayer));
    health->EffectDeath = {"DeathFx"};
  }

  // The frame has to come first: starting the component clears StopPlayer, so a value set earlier
  // would be lost. Despite its name, true means the fighter is alive and free to act.
  void start() {
    frames(1);
    Health::StopPlayer = true;  // the fight starts
  }
  Widget& slider() { return *bar->widget(); }
  bool spriteShown() { return self->sprite()->enabled; }
  bool colliderOn() { return self->body()->colliderEnabled(0); }
};

template <class T>
using EnemyHealthTest = SlotTest<HealthRig, T>;
TYPED_TEST_SUITE(EnemyHealthTest, EnemySlots);

TYPED_TEST(EnemyHealthTest, StartsAtTheBaseMaximumPlusItsOwnStoredBonus) {
  constexpr int slot = TestFixture::kSlot;
  using R = typename TestFixture::R;
  R r;
  // The other slots get 5.0, so a component reading the wrong key would start at 105 instead of
  // 100.9.
  for (int s = 1; s <= 3; ++s) keys::write(r.w.prefs(), bonusKey(s), s == slot ? 0.9f : 5.0f);
  r.start();
  // Added in float, so that the exact comparisons below hold; 100.9 written as a double would
  // differ in its last digits.
  const float full = 100.0f + 0.9f;
  EXPECT_EQ(R::Health::MaxHealthUp, 0.9f);
  EXPECT_EQ(R::Health::HealthPlayer, full);
  EXPECT_EQ(r.slider().maxValue, full);
  EXPECT_EQ(r.slider().value, full) << "the bar shows it full";
}

// With a stored bonus of 7, mode 1 gives 0.1 and mode 0 gives 100 + 7 = 107. Mode 2 matches
// neither case, so the 42 written before the start is still there.
TYPED_TEST(EnemyHealthTest, OneShotModeSetsTheMaximum) {
  using R = typename TestFixture::R;
  struct Row {
    const char* what;
    std::int32_t oneShot;
    float expected;
  };
  const Row rows[] = {
      {"on: any hit kills, whatever the bonus", 1, 0.1f},
      {"off", 0, 107.0f},
      {"any other value leaves health alone", 2, 42.0f},
  };
  for (const Row& row : rows) {
    R r;
    keys::write(r.w.prefs(), bonusKey(TestFixture::kSlot), 7.0f);
    keys::write(r.w.prefs(), keys::OneShot, row.oneShot);
    R::Health::HealthPlayer = 42.0f;
    r.start();
    EXPECT_EQ(state::ButtonOneShot::OneShot, row.oneShot) << row.what;
    EXPECT_EQ(R::Health::HealthPlayer, row.expected) << row.what;
  }
}

TYPED_TEST(EnemyHealthTest, WaitsForTheFightStart) {
  using R = typename TestFixture::R;
  R r;
  R::Health::StopPlayer = true;  // left over from the last match
  // Runs the frame directly, because start() would set the flag to true again and hide the result.
  r.frames(1);
  EXPECT_FALSE(R::Health::StopPlayer);
}

TYPED_TEST(EnemyHealthTest, ExactlyZeroKillsAnythingAboveDoesNot) {
  using R = typename TestFixture::R;
  // The smallest case, 1e-6, shows that death is decided by health <= 0, with no rounding or
  // tolerance around zero.
  for (float left : {0.0f, -3.0f, 1e-6f}) {
    R r;
    r.start();
    // Raised beforehand, so that its clearing on death can be seen, as well as its survival when
    // the fighter lives.
    state::PastolFireSlot<TestFixture::kSlot>::Pastol = true;
    R::Health::HealthPlayer = left;
    r.frames(1);
    const bool dead = left <= 0.0f;
    EXPECT_EQ(R::Health::StopPlayer, !dead) << left;
    EXPECT_EQ(r.spriteShown(), !dead) << left;
    EXPECT_EQ(r.colliderOn(), !dead) << left << ": not hittable";
    EXPECT_EQ(r.head->activeSelf(), !dead) << left;
    EXPECT_EQ(r.bar->activeSelf(), !dead) << left;
    EXPECT_EQ(state::PastolFireSlot<TestFixture::kSlot>::Pastol, !dead) << left << ": gun gone";
  }
}

TYPED_TEST(EnemyHealthTest, TheDeathEffectIsSpawnedOncePerDeath) {
  using R = typename TestFixture::R;
  R r;
  r.start();
  R::Health::HealthPlayer = 0.0f;
  // Health stays at zero for the whole second, about 50 frames of 0.02 s, so an effect spawned for
  // every dead frame would show up as many copies.
  r.seconds(1.0);
  EXPECT_EQ(r.countNamed("DeathFx"), 1);
}

TYPED_TEST(EnemyHealthTest, ARevivalRefillsAtOnceAndReleasesATenthOfASecondLater) {
  constexpr int slot = TestFixture::kSlot;
  using R = typename TestFixture::R;
  R r;
  r.start();
  R::Health::HealthPlayer = 0.0f;
  r.frames(3);
  ASSERT_FALSE(R::Health::StopPlayer);
  // This flag and the two settings after it are put in the state a revival must undo; left at
  // their defaults, the checks below could pass without any reset.
  state::EnemyMove<slot>::BallsDis = true;
  state::PastolFireSlot<slot>::animator = true;
  r.self->animator()->setBool("isRuning", true);
  // Raises the request of all three slots, so that a component consuming a neighbour's request is
  // caught.
  for (int s = 1; s <= 3; ++s) revivalRequest(s) = true;

  // This frame consumes the request and starts the delay. Four more frames make 0.08 s, still
  // short of 0.1 s, and the fifth reaches it and releases the fighter.
  r.frames(1);
  // No bonus was stored in this test, so full health is the bare base of 100.
  EXPECT_EQ(R::Health::HealthPlayer, 100.0f) << "full at once";
  EXPECT_FALSE(R::Health::StopPlayer);
  r.frames(4);  // 0.08 s
  EXPECT_FALSE(R::Health::StopPlayer) << "not before 0.1 s";
  EXPECT_FALSE(r.spriteShown());
  r.frames(1);
  EXPECT_TRUE(R::Health::StopPlayer);
  EXPECT_TRUE(r.spriteShown());
  EXPECT_TRUE(r.colliderOn());
  EXPECT_TRUE(r.head->activeSelf());
  EXPECT_TRUE(r.bar->activeSelf());
  EXPECT_FALSE(state::EnemyMove<slot>::BallsDis);
  EXPECT_FALSE(state::PastolFireSlot<slot>::animator) << "back unarmed";
  EXPECT_TRUE(r.self->animator()->getBool("isIdleing"));
  EXPECT_FALSE(r.self->animator()->getBool("isRuning"));
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(revivalRequest(s), s != slot)
        << "only its own request is consumed (slot " << s << ")";
  // Still the one effect from the death; reviving adds none.
  EXPECT_EQ(r.countNamed("DeathFx"), 1);
}

// Only the collider and head return. The fighter stays hidden and StopPlayer stays false, so this
// is no revival. The run with ball mode off shows that ground contact alone does not bring them
// back.
TYPED_TEST(EnemyHealthTest, InBallModeADeadFighterOnTheGroundGetsItsColliderAndHeadBack) {
  using R = typename TestFixture::R;
  for (bool ballMode : {true, false}) {
    R r;
    r.start();
    state::CollectTheBalls::GoToBall = ballMode;
    R::Health::HealthPlayer = 0.0f;
    r.frames(10);
    EXPECT_EQ(r.colliderOn(), ballMode) << ballMode;
    EXPECT_EQ(r.head->activeSelf(), ballMode) << ballMode;
    EXPECT_FALSE(r.spriteShown()) << ballMode;
    EXPECT_FALSE(R::Health::StopPlayer) << ballMode;
  }
}

TYPED_TEST(EnemyHealthTest, TheBonusIsStoredBackEveryFrameAndTheBarFollows) {
  using R = typename TestFixture::R;
  R r;
  r.start();
  // Written to the shared state after the start, so the stored 1.5 can only come from the
  // component saving it during the next frame.
  R::Health::MaxHealthUp = 1.5f;
  R::Health::HealthPlayer = 40.0f;
  // The bar is a child and would move along anyway, but 0.2 too low; equal positions prove that it
  // is placed on BarPoint.
  r.self->setPosition({4.0f, 1.0f});
  r.frames(1);
  EXPECT_EQ(keys::read(r.w.prefs(), bonusKey(TestFixture::kSlot)), 1.5f);
  EXPECT_EQ(r.slider().value, 40.0f);
  EXPECT_EQ(r.bar->position(), r.barPoint->position());
}

// ---- head sensor

TYPED_TEST(EnemyHealthTest, TheHeadSensorSeesWhatIsOnTopAndLetsGoAtOnce) {
  constexpr int slot = TestFixture::kSlot;
  using Head = state::EnemyHeadSlot<slot>;
  // Uses the plain rig, so no health component runs beside the sensor. Both fighters have zero
  // gravity and stay where they are placed.
  Rig r;
  GameObject& self = r.fighter("Enemy", {0.0f, 0.0f}, enemyLayer(slot), 0.0f);
  GameObject& top = r.point("HeadTop", {0.0f, 2.6f}, &self);
  auto& sensor = self.add<enemy::EnemyHeadSlot<slot>>();
  sensor.Head = top.ref();
  // Collects the four combatant layers starting at kPlayerLayer, minus the fighter's own, so the
  // sensor cannot report the body it belongs to.
  std::uint32_t others = 0;
  for (int layer = kPlayerLayer; layer <= kPlayerLayer + 3; ++layer)
    if (layer != enemyLayer(slot)) others |= bit(layer);
  sensor.HeadLayer = static_cast<int>(others);
  // Parked far above the sensor point at y = 2.6, so the first check starts with nothing in
  // contact.
  GameObject& other = r.fighter("Other", {0.0f, 20.0f}, kPlayerLayer, 0.0f);

  r.frames(1);
  EXPECT_FALSE(Head::UpHead);
  r.place(other, {0.3f, 3.2f});
  r.frames(1);
  EXPECT_TRUE(Head::UpHead) << "standing on the head";
  r.place(other, {1.5f, 0.0f});
  r.frames(1);
  EXPECT_FALSE(Head::UpHead) << "beside it, at the same height";
  // Puts the other fighter back on the head for one frame to raise the flag again; otherwise the
  // last check would only see the false left by the step before.
  r.place(other, {0.3f, 3.2f});
  r.frames(1);
  r.place(other, {0.0f, 20.0f});
  r.frames(1);
  EXPECT_FALSE(Head::UpHead) << "false in the first frame nothing touches";
}

}  // namespace
}  // namespace brawl::enemy_test
