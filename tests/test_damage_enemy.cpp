// The computer fighters' hits: projectiles, rocket blasts and punches, with
// the mode factors, the per-slot bonus, the sides of each mode and the hits
// that wait for their victim.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "enemy/enemy_damage.h"
#include "match_rig.h"

namespace brawl::matchtest {
namespace {

using matchtest::PrintTo;  // table rows print as their name

// Puts projectiles, blasts and punches of a chosen enemy slot next to the four fighters, steps the
// frames and compares the health lost. The slot is a plain number in the tables but a template
// argument in the components, so the builders go through a switch that turns one into the other.
// Upgrades and mode values live twice, as stored prefs and as static state shared by the
// components, and several tests depend on which of the two is read. Prefs are therefore set before
// the component's first frame, and statics after the rig is built.
enum class StrikeKind { Blast, Melee };

// Turns a runtime slot into an integral_constant, so the callable can use decltype(s)::value as a
// template argument. The callable must return void, as FAIL() can only leave a void function. That
// exit leaves this helper alone, so a caller with a wrong slot carries on with its callable never
// run.
template <class F>
void withSlot(int slot, F&& f) {
  switch (slot) {
    case 1:
      return f(std::integral_constant<int, 1>{});
    case 2:
      return f(std::integral_constant<int, 2>{});
    case 3:
      return f(std::integral_constant<int, 3>{});
    default:
      FAIL() << "no enemy slot " << slot;
  }
}

// Indexed by slot. Slot 0 is the player and has no enemy bonus, so its entry is a filler that lets
// slots 1 to 3 index directly.
constexpr std::array<keys::Key<float>, 4> kBonusKeys{keys::DamageUp, keys::DamageUp,
                                                     keys::DamageUp2, keys::DamageUp3};
// The live bonus that belongs to the stored one in kBonusKeys. The state names run one behind the
// slot: slot 2 uses EnemyDamage1 and slot 3 EnemyDamage2. Slot 0 holds a null pointer, so callers
// must pass 1 to 3.
float& bonusOf(int slot) {
  static const std::array<float*, 4> kBonus{nullptr, &state::EnemyDamage::DamageUp,
                                            &state::EnemyDamage1::DamageUp,
                                            &state::EnemyDamage2::DamageUp};
  return *kBonus.at(slot);
}

// ---- projectiles

struct Projectile {
  GameObject* object = nullptr;
  // Points into the component, so a test can read the flag after some frames without knowing the
  // slot's component type. It is valid as long as the component is.
  bool* stop = nullptr;
};

// The component's type depends on the slot, so its fields can be filled in only inside the lambda.
// No frame runs here, which leaves the caller free to set more state before the projectile starts.
Projectile addProjectile(MatchRig& rig, int slot, Vec2 at, float damage, float damageHead) {
  Projectile p;
  p.object = &rig.hitBox("Bullet" + std::to_string(slot), at, {0.2f, 0.2f});
  withSlot(slot, [&](auto s) {
    auto& c = p.object->add<enemy::EnemyDamageSlot<decltype(s)::value>>();
    c.Damage = damage;
    c.DamageHead = damageHead;
    p.stop = &c.Stop;
  });
  return p;
}

// Heads lifted clear of the bodies, so a touch is a body hit or a head hit.
void liftHeads(MatchRig& rig) {
  for (int s = 0; s < kFighters; ++s) rig.head[s]->setLocalPosition({0.0f, 2.0f});
}
Vec2 bodyOf(const MatchRig& rig, int s) { return rig.body[s]->position(); }
Vec2 headOf(const MatchRig& rig, int s) { return rig.head[s]->position(); }

struct ProjectileCase {
  const char* name;
  int shooter;
  Mode mode;
  // The slot whose body or head the projectile is laid on; 0 is the player.
  int touched;
  bool head;
  bool hits;
};

class EnemyProjectile : public ::testing::TestWithParam<ProjectileCase> {};

TEST_P(EnemyProjectile, HitsOpponentsOfTheModeOnce) {
  const ProjectileCase& c = GetParam();
  MatchRig rig;
  liftHeads(rig);
  setMode(c.mode);
  // The bonus goes in through the prefs, so the test also covers its loading.
  rig.w.prefs().setFloat(kBonusKeys[c.shooter].name, 0.25f);
  const Vec2 at = c.head ? headOf(rig, c.touched) : bodyOf(rig, c.touched);
  Projectile p = addProjectile(rig, c.shooter, at, 10.0f, 4.0f);
  rig.frames(2);
  // A head hit costs 10 + 4 + 0.25 = 14.25 and a body hit 10.25. A hit the mode refuses costs
  // nothing, not even the bonus.
  const float expected = c.hits ? 10.0f + (c.head ? 4.0f : 0.0f) + 0.25f : 0.0f;
  EXPECT_FLOAT_EQ(rig.lost(c.touched), expected);
  EXPECT_EQ(*p.stop, c.hits);
  // A landed hit switches the collider off. A refused one must leave it on, or a projectile would
  // be used up by passing through its own side.
  EXPECT_EQ(p.object->body()->colliderEnabled(0), !c.hits);
  for (int s = 0; s < kFighters; ++s)
    if (s != c.touched) {
      EXPECT_EQ(rig.lost(s), 0.0f) << s;
    }
}

// Team mode pairs the player with slot 1 and slot 2 with slot 3. Three-against-one puts slots 1 to
// 3 together against the player. With both modes on, the three-against-one sides hold: slot 1
// spares slot 2, and slot 2 hits the player.
INSTANTIATE_TEST_SUITE_P(
    Modes, EnemyProjectile,
    ::testing::Values(
        ProjectileCase{"slot2_player_head_ffa", 2, Mode::FreeForAll, 0, true, true},
        ProjectileCase{"slot2_player_body_ffa", 2, Mode::FreeForAll, 0, false, true},
        ProjectileCase{"slot1_slot3_head_ffa", 1, Mode::FreeForAll, 3, true, true},
        ProjectileCase{"slot3_slot2_body_ffa", 3, Mode::FreeForAll, 2, false, true},
        ProjectileCase{"own_body_ffa", 1, Mode::FreeForAll, 1, false, false},
        ProjectileCase{"slot1_player_team", 1, Mode::Team, 0, false, false},
        ProjectileCase{"slot1_slot2_team", 1, Mode::Team, 2, false, true},
        ProjectileCase{"slot2_slot1_head_team", 2, Mode::Team, 1, true, true},
        ProjectileCase{"slot2_slot3_team", 2, Mode::Team, 3, false, false},
        ProjectileCase{"slot3_player_3v1", 3, Mode::ThreeVsOne, 0, true, true},
        ProjectileCase{"slot3_slot1_3v1", 3, Mode::ThreeVsOne, 1, false, false},
        ProjectileCase{"slot1_slot2_team_and_3v1", 1, Mode::TeamAnd3v1, 2, false, false},
        ProjectileCase{"slot2_player_team_and_3v1", 2, Mode::TeamAnd3v1, 0, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyProjectile, PassesThroughInactiveFightersAndHitsOnlyOnce) {
  MatchRig rig;
  liftHeads(rig);
  setActive(0, false);
  Projectile p = addProjectile(rig, 2, bodyOf(rig, 0), 10.0f, 4.0f);
  rig.frames(2);
  EXPECT_EQ(rig.lost(0), 0.0f);
  EXPECT_FALSE(*p.stop);
  // The same projectile is moved on, still unspent after the inactive player. It is used up on
  // slot 1, so slot 3 must come away unhurt.
  p.object->setPosition(bodyOf(rig, 1));
  rig.frames(2);
  EXPECT_FLOAT_EQ(rig.lost(1), 10.0f);
  p.object->setPosition(bodyOf(rig, 3));
  rig.frames(2);
  EXPECT_EQ(rig.lost(3), 0.0f) << "a projectile hits once";
}

TEST(EnemyProjectile, SavesTheSlotBonusEveryFrame) {
  MatchRig rig;
  addProjectile(rig, 3, {50.0f, 50.0f}, 10.0f, 0.0f);
  // The first frame gets the component's start out of the way, so the value saved after the next
  // one comes from the changed static.
  rig.frames();
  state::EnemyDamage2::DamageUp = 0.7f;  // a level-up
  rig.frames();
  EXPECT_FLOAT_EQ(rig.w.prefs().getFloat(keys::DamageUp3.name, 0.0f), 0.7f);
  // Slot 1's key must stay untouched, as a slot saves under its own key.
  EXPECT_FLOAT_EQ(rig.w.prefs().getFloat(keys::DamageUp.name, 0.0f), 0.0f);
}

// ---- mode factors

struct FactorCase {
  const char* name;
  std::int32_t hard;
  std::int32_t oneShot;  // the stored one-shot switch
  // The Damage expected on the component after its start, from a scene value of 10.
  float projectile, melee, blast;
};

class EnemyModeFactor : public ::testing::TestWithParam<FactorCase> {};

// The factors are written into the component's own Damage field, so the test reads that field and
// needs no victim. The order matters: the punch must have had its frame before the blast and the
// shot are added, because the shot takes the mode values from the statics the punch has filled.
TEST_P(EnemyModeFactor, ScalesTheSceneDamage) {
  const FactorCase& c = GetParam();
  MatchRig rig;
  rig.w.prefs().setInt(keys::DamageHard.name, c.hard);
  rig.w.prefs().setInt(keys::OneShot.name, c.oneShot);
  // The punch loads the mode values first; the projectile uses them as they are.
  GameObject& point = rig.w.create("Point", rig.body[1]);
  auto& melee = rig.body[1]->add<enemy::DamageAttackMeleeEnemy>();
  melee.Damage = 10.0f;
  melee.Point = point.ref();
  rig.frames();
  auto& blast = rig.hitBox("Blast", {50.0f, 50.0f}).add<enemy::EnemyDamageRPG>();
  blast.Damage = 10.0f;
  auto& shot = rig.hitBox("Shot", {60.0f, 50.0f}).add<enemy::EnemyDamage1>();
  shot.Damage = 10.0f;
  rig.frames();
  EXPECT_FLOAT_EQ(melee.Damage, c.melee);
  EXPECT_FLOAT_EQ(shot.Damage, c.projectile);
  EXPECT_FLOAT_EQ(blast.Damage, c.blast);
}

// Hard doubles the scene damage and one-shot adds 500 to the result: 10 * 2 + 500 = 520, where
// adding first would give 1020. The blast takes the hard factor but not the one-shot extra, so it
// stays at 20.
INSTANTIATE_TEST_SUITE_P(Modes, EnemyModeFactor,
                         ::testing::Values(FactorCase{"normal", 1, 0, 10, 10, 10},
                                           FactorCase{"hard", 2, 0, 20, 20, 20},
                                           FactorCase{"one_shot", 1, 1, 510, 510, 10},
                                           FactorCase{"hard_one_shot", 2, 1, 520, 520, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyModeFactor, HardProjectileBodyHitIsTwentyPlusTheBonus) {
  MatchRig rig;
  liftHeads(rig);
  // Set on the static directly, since this rig has no punch to load the stored value. The bonus
  // comes after the factor: 10 * 2 + 1.5 = 21.5, where doubling the sum would give 23.
  state::ButtonHard::DamageHard = 2;
  rig.w.prefs().setFloat(keys::DamageUp.name, 1.5f);
  addProjectile(rig, 1, bodyOf(rig, 0), 10.0f, 4.0f);
  rig.frames(2);
  EXPECT_FLOAT_EQ(rig.lost(0), 21.5f);
}

TEST(EnemyModeFactor, OnlyTheSlotThreeBlastTakesTheCurrentHardValue) {
  for (int slot = 1; slot <= 3; ++slot) {
    SCOPED_TRACE(slot);
    MatchRig rig;
    rig.w.prefs().setInt(keys::DamageHard.name, 2);
    // The stored and the current value disagree on purpose. Slots 1 and 2 go by the stored 2 and
    // reach 20; slot 3 goes by the current 1 and stays at 10.
    state::ButtonHard::DamageHard = 1;
    withSlot(slot, [&](auto s) {
      auto& blast =
          rig.hitBox("Blast", {50.0f, 50.0f}).add<enemy::EnemyBlast<decltype(s)::value>>();
      blast.Damage = 10.0f;
      rig.frames();
      EXPECT_FLOAT_EQ(blast.Damage, slot == 3 ? 10.0f : 20.0f);
    });
  }
}

// ---- blasts and punches: who they may hurt

struct Strike {
  // Points to the component's flags, one for each victim slot, set while a hit waits to land.
  std::array<bool, 4>* pending = nullptr;
  bool* request = nullptr;  // the punch's strike request
  // Does nothing for a blast, which has no request, so one test body can drive both kinds.
  void strike() const {
    if (request) *request = true;
  }
};

// A strike of `slot` with every fighter's mask, its own included.
Strike addStrike(MatchRig& rig, StrikeKind kind, int slot, Vec2 at, float damage) {
  Strike out;
  GameObject& point = rig.w.create("Point");
  point.setPosition(at);
  // A punch sits on the body of the slot that throws it; a blast gets an object of its own. Both
  // measure their reach from the separate point.
  GameObject& carrier = kind == StrikeKind::Melee ? *rig.body[slot] : rig.hitBox("Blast", at);
  withSlot(slot, [&](auto s) {
    constexpr int kSlot = decltype(s)::value;
    // The lambda's type parameter cannot be deduced from an argument, hence the spelled-out
    // operator() calls below. The fields are filled before any frame runs, which a blast needs
    // because it tests its circle just once, as it starts.
    auto add = [&]<class S>() {
      auto& c = carrier.add<S>();
      c.Damage = damage;
      c.Point = point.ref();
      c.Dis = 1.5f;
      // The mask fields count from one and the slots from zero: Player is slot 0 and Player4 is
      // slot 3.
      c.Player = maskOf(0);
      c.Player2 = maskOf(1);
      c.Player3 = maskOf(2);
      c.Player4 = maskOf(3);
      c.Sound = {"punch"};
      out.pending = &c.IsDamage;
      out.request = S::kRow.request;  // none for a blast
    };
    if (kind == StrikeKind::Melee)
      add.template operator()<enemy::EnemyMelee<kSlot>>();
    else
      add.template operator()<enemy::EnemyBlast<kSlot>>();
  });
  return out;
}

void gather(MatchRig& rig, Vec2 at) {
  for (int s = 0; s < kFighters; ++s) rig.place(s, {at.x + 0.2f * static_cast<float>(s), at.y});
}

struct SideCase {
  const char* name;
  StrikeKind kind;
  int slot;
  Mode mode;
  const char* hurt;  // the victims hurt, as slot digits
};

class EnemyStrikeSides : public ::testing::TestWithParam<SideCase> {};

// In team mode both kinds spare the partner: slot 1 spares the player, slot 2 spares slot 3 and
// the reverse. Three-against-one narrows a blast to the player and the slot's own fighter, but a
// punch still hurts everyone its masks select.
TEST_P(EnemyStrikeSides, HurtsWhomTheModeAllows) {
  const SideCase& c = GetParam();
  MatchRig rig;
  rig.body[c.slot]->addAudio();
  setMode(c.mode);
  gather(rig, {0.0f, 0.0f});
  const Strike s = addStrike(rig, c.kind, c.slot, {0.3f, 0.0f}, 10.0f);
  // A blast lands in this frame, while a punch just starts and waits for the request that follows.
  rig.frames();
  s.strike();
  rig.frames(2);
  const std::string hurt = c.hurt;
  for (int v = 0; v < kFighters; ++v) {
    const bool expected = hurt.find(static_cast<char>('0' + v)) != std::string::npos;
    EXPECT_FLOAT_EQ(rig.lost(v), expected ? 10.0f : 0.0f) << "victim " << v;
  }
  if (c.kind == StrikeKind::Melee) {
    // The punch sounds once per victim, so "0123" means four sounds and "123" three.
    EXPECT_EQ(rig.sounds("punch"), static_cast<int>(hurt.size()));
  }
}

// The own slot is never excluded; the masks decide (here they include it).
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyStrikeSides,
    ::testing::Values(SideCase{"blast1_ffa", StrikeKind::Blast, 1, Mode::FreeForAll, "0123"},
                      SideCase{"blast1_team", StrikeKind::Blast, 1, Mode::Team, "123"},
                      SideCase{"blast1_3v1", StrikeKind::Blast, 1, Mode::ThreeVsOne, "01"},
                      SideCase{"blast1_team_3v1", StrikeKind::Blast, 1, Mode::TeamAnd3v1, "01"},
                      SideCase{"blast2_ffa", StrikeKind::Blast, 2, Mode::FreeForAll, "0123"},
                      SideCase{"blast2_team", StrikeKind::Blast, 2, Mode::Team, "012"},
                      SideCase{"blast2_3v1", StrikeKind::Blast, 2, Mode::ThreeVsOne, "02"},
                      SideCase{"blast2_team_3v1", StrikeKind::Blast, 2, Mode::TeamAnd3v1, "02"},
                      SideCase{"blast3_ffa", StrikeKind::Blast, 3, Mode::FreeForAll, "0123"},
                      SideCase{"blast3_team", StrikeKind::Blast, 3, Mode::Team, "013"},
                      SideCase{"blast3_3v1", StrikeKind::Blast, 3, Mode::ThreeVsOne, "03"},
                      SideCase{"blast3_team_3v1", StrikeKind::Blast, 3, Mode::TeamAnd3v1, "03"},
                      SideCase{"melee1_ffa", StrikeKind::Melee, 1, Mode::FreeForAll, "0123"},
                      SideCase{"melee1_team", StrikeKind::Melee, 1, Mode::Team, "123"},
                      SideCase{"melee1_3v1", StrikeKind::Melee, 1, Mode::ThreeVsOne, "0123"},
                      SideCase{"melee1_team_3v1", StrikeKind::Melee, 1, Mode::TeamAnd3v1, "0123"},
                      SideCase{"melee2_ffa", StrikeKind::Melee, 2, Mode::FreeForAll, "0123"},
                      SideCase{"melee2_team", StrikeKind::Melee, 2, Mode::Team, "012"},
                      SideCase{"melee2_3v1", StrikeKind::Melee, 2, Mode::ThreeVsOne, "0123"},
                      SideCase{"melee3_ffa", StrikeKind::Melee, 3, Mode::FreeForAll, "0123"},
                      SideCase{"melee3_team", StrikeKind::Melee, 3, Mode::Team, "013"},
                      SideCase{"melee3_3v1", StrikeKind::Melee, 3, Mode::ThreeVsOne, "0123"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyMelee, StrikesOnlyOnRequestWithTheFixedReachAndTheSlotBonus) {
  for (int slot = 1; slot <= 3; ++slot) {
    SCOPED_TRACE(slot);
    MatchRig rig;
    // Every slot gets a different bonus, 0.1, 0.2 and 0.3, so a punch that read another slot's key
    // would show up in the damage.
    for (int other = 1; other <= 3; ++other)
      rig.w.prefs().setFloat(kBonusKeys[other].name, 0.1f * static_cast<float>(other));
    rig.place(0, {1.4f, 0.0f});  // body edge 0.95 from the point: inside 1.5 only
    const Strike s = addStrike(rig, StrikeKind::Melee, slot, {0.0f, 0.0f}, 10.0f);
    withSlot(slot, [&](auto k) {
      // Whatever the scene says, the punch reaches 1.5.
      rig.body[slot]->get<enemy::EnemyMelee<decltype(k)::value>>()->Dis = 0.1f;
    });
    rig.frames(3);
    EXPECT_EQ(rig.lost(0), 0.0f) << "no request, no punch";
    s.strike();
    rig.frames();
    EXPECT_FALSE(*s.request) << "the request is consumed";
    EXPECT_FLOAT_EQ(bonusOf(slot), 0.1f * static_cast<float>(slot));
    EXPECT_FLOAT_EQ(rig.lost(0), 10.0f + 0.1f * static_cast<float>(slot));
  }
}

TEST(EnemyMelee, APunchOnAnInactiveVictimWaitsForItUntilTheNextPunch) {
  MatchRig rig;
  gather(rig, {0.0f, 0.0f});
  setActive(0, false);
  const Strike s = addStrike(rig, StrikeKind::Melee, 2, {0.3f, 0.0f}, 10.0f);
  rig.frames();
  s.strike();
  rig.frames(5);
  EXPECT_EQ(rig.lost(0), 0.0f);
  // No new request is made here: the flag left by the earlier punch is enough once the victim is
  // active.
  setActive(0, true);
  rig.frames();
  EXPECT_FLOAT_EQ(rig.lost(0), 10.0f) << "the pending hit lands";

  // Pending again, then a punch that finds nobody recomputes the flags.
  health(0) = kFullHealth;
  setActive(0, false);
  s.strike();
  rig.frames();
  EXPECT_TRUE((*s.pending)[0]);
  // Slot 0 moves far out of reach while its hit is still pending. The next punch works the flags
  // out afresh and so drops the old hit, which is why activating slot 0 afterwards costs it
  // nothing.
  rig.place(0, {30.0f, 0.0f});
  rig.frames();
  s.strike();
  rig.frames();
  EXPECT_FALSE((*s.pending)[0]);
  setActive(0, true);
  rig.frames();
  EXPECT_EQ(rig.lost(0), 0.0f);
}

TEST(EnemyBlast, TestsItsCircleOnceAndKeepsHitsForInactiveVictims) {
  MatchRig rig;
  rig.w.prefs().setFloat(keys::DamageUp2.name, 0.5f);
  gather(rig, {0.0f, 0.0f});
  setActive(3, false);
  addStrike(rig, StrikeKind::Blast, 2, {0.3f, 0.0f}, 10.0f);
  rig.frames();
  EXPECT_FLOAT_EQ(rig.lost(1), 10.5f);
  EXPECT_EQ(rig.lost(3), 0.0f);
  // Someone walking into the blast later is not caught.
  rig.place(1, {0.0f, 0.0f});
  // Full health again makes the loss below count from zero. Slot 1 stands inside the circle, so a
  // second test of the circle would hurt it.
  health(1) = kFullHealth;
  rig.frames(3);
  EXPECT_EQ(rig.lost(1), 0.0f);
  setActive(3, true);
  rig.frames();
  EXPECT_FLOAT_EQ(rig.lost(3), 10.5f);
  // This is slot 2's live bonus despite its name, and the blast saves it under DamageUp2.
  state::EnemyDamage1::DamageUp = 0.6f;
  rig.frames();
  EXPECT_FLOAT_EQ(rig.w.prefs().getFloat(keys::DamageUp2.name, 0.0f), 0.6f);
}

// ---- the super attack (slot 2): prepared, never raised

struct SuperRig : MatchRig {
  Component* super = nullptr;
  SuperRig() {
    // Stored before the component is added, so that its first frame loads 1.0.
    rig_prefs().setFloat(keys::PowerSuperAttckUP.name, 1.0f);
    // Looked up by its registered name. The result is dereferenced at once, so the name must be in
    // the registry.
    super = &body[2]->addByType(*ComponentRegistry::global().find("EnemySuperAttck"));
    frames();
  }
  Prefs& rig_prefs() { return w.prefs(); }
};

// Two seconds with no raise must leave the power at 0, while the upgrade is loaded from the prefs
// and later changes to it are saved.
TEST(EnemySuperAttck, StaysIdleUntilRaised) {
  SuperRig rig;
  rig.seconds(2.0);
  EXPECT_EQ(state::EnemySuperAttck::PowerSuperAttck, 0.0f);
  EXPECT_FLOAT_EQ(state::EnemySuperAttck::PowerSuperAttckUP, 1.0f);
  state::EnemySuperAttck::PowerSuperAttckUP = 2.0f;
  rig.frames();
  EXPECT_FLOAT_EQ(rig.w.prefs().getFloat(keys::PowerSuperAttckUP.name, 0.0f), 2.0f);
}

TEST(EnemySuperAttck, WhenRaisedPowersSlotTwoProjectilesForASecond) {
  SuperRig rig;
  liftHeads(rig);
  setActive(2, false);
  // The raise outlasts the frames in which slot 2 is inactive and takes effect in the first frame
  // after it comes back.
  state::EnemySuperAttck::SuperAttck = true;
  rig.frames(3);
  EXPECT_EQ(state::EnemySuperAttck::PowerSuperAttck, 0.0f) << "only while slot 2 is active";
  setActive(2, true);
  rig.frames();
  EXPECT_FLOAT_EQ(state::EnemySuperAttck::PowerSuperAttck, 5.0f);
  addProjectile(rig, 2, bodyOf(rig, 0), 10.0f, 0.0f);
  rig.frames(2);
  EXPECT_FLOAT_EQ(rig.lost(0), 15.0f) << "free-for-all: the power is added";
  // The second counts from the frame that set the power. Three frames and a full second later it
  // has run out, and the raise is cleared with it.
  rig.seconds(1.0);
  EXPECT_EQ(state::EnemySuperAttck::PowerSuperAttck, 0.0f);
  EXPECT_FALSE(state::EnemySuperAttck::SuperAttck);
}

TEST(EnemySuperAttck, PowerCountsOnlyInTheModesOfEachSlot) {
  struct Row {
    int shooter;
    Mode mode;
    int target;
    bool adds;
  };
  for (Row r : {Row{2, Mode::FreeForAll, 0, true}, Row{2, Mode::Team, 0, true},
                Row{2, Mode::ThreeVsOne, 0, false}, Row{3, Mode::Team, 0, true},
                Row{3, Mode::FreeForAll, 0, false}, Row{1, Mode::FreeForAll, 0, false}}) {
    SCOPED_TRACE(std::to_string(r.shooter) + " " + modeName(r.mode));
    MatchRig rig;
    liftHeads(rig);
    setMode(r.mode);
    // Set by hand in a rig without the super attack component, so the value stays at 4 and the
    // rows test just who adds it: slot 2 in free-for-all and team mode, slot 3 in team mode, and
    // slot 1 not in free-for-all.
    state::EnemySuperAttck::PowerSuperAttck = 4.0f;
    addProjectile(rig, r.shooter, bodyOf(rig, r.target), 10.0f, 0.0f);
    rig.frames(2);
    EXPECT_FLOAT_EQ(rig.lost(r.target), r.adds ? 14.0f : 10.0f);
  }
}

}  // namespace
}  // namespace brawl::matchtest
