// The player's attacks: the attack control, the punch and rocket blast area
// strikes with their pending hits, the fist's contact damage, the one-hit box
// and the shotgun's pellet group.
#include <gtest/gtest.h>

#include "match_rig.h"
#include "player/area_strikes.h"
#include "player/contact_damage.h"
#include "player/player_attck.h"
#include "player/shotgun_player.h"

namespace brawl::matchtest {
namespace {

using matchtest::PrintTo;  // table rows print as their name

// Drives the player's attacks in a small match and checks the health each fighter loses. The
// attack control does no damage itself: it raises a static request, which the punch component
// consumes in a later test group, while a blast strikes as it starts and the contact boxes act on
// touch. Area strikes first mark their victims in IsDamage and hurt them once they are active and
// the mode allows it, so a hit can wait. Upgrades are stored in the prefs before a component's
// first frame.
constexpr std::string_view kAttack = "AttckHand";

struct AttackRig : MatchRig {
  PlayerAttck* attack = nullptr;
  AttackRig() {
    // The animator must be there to count the AttackHand triggers that strikes() reads.
    body[0]->addAnimator();
    attack = &body[0]->add<PlayerAttck>();
    // The cooldown in seconds, set before the first frame.
    attack->StarTimeBtwShot = 0.3f;
    frames();
  }
  // Frames with the button held; counts the strikes they made.
  int holdFrames(int n) {
    int strikes = 0;
    for (int i = 0; i < n; ++i) {
      // No punch component lives in this rig to consume the request, so it is cleared by hand
      // before each frame. A request seen afterwards was raised in that very frame, and the bool
      // adds 0 or 1.
      state::DamageAttackMelee::DamagePlayer = false;
      w.frame(kDt);
      strikes += state::DamageAttackMelee::DamagePlayer;
    }
    return strikes;
  }
  // Counts over the rig's whole life, where holdFrames counts its own frames alone.
  int strikes() const { return body[0]->animator()->triggerCount("AttackHand"); }
};

TEST(PlayerAttck, ArmedKeepsTheFireRequestUpWhileHeld) {
  AttackRig rig;
  state::PastolFire::Pastol = true;
  rig.w.input().press(kAttack);
  for (int i = 0; i < 5; ++i) {
    // Clearing the request before the frame proves that the held button raises it again, not that
    // an old one was left standing.
    state::PastolFire::FirePastol = false;  // the weapon takes its shot
    rig.frames();
    EXPECT_TRUE(state::PastolFire::FirePastol) << "frame " << i;
  }
  rig.w.input().release(kAttack);
  state::PastolFire::FirePastol = false;
  rig.frames();
  EXPECT_FALSE(state::PastolFire::FirePastol);
  EXPECT_EQ(rig.strikes(), 0) << "armed, the button never punches";
}

TEST(PlayerAttck, UnarmedHoldingPunchesOnceAndTheNextPressWaitsForTheCooldown) {
  AttackRig rig;
  rig.w.input().press(kAttack);
  EXPECT_EQ(rig.holdFrames(60), 1) << "held for a second: one punch";
  rig.w.input().release(kAttack);
  EXPECT_FALSE(state::PastolFire::FirePastol);

  rig.w.input().press(kAttack);
  // The 0.3 s cooldown ran down during the second of holding, so it is the missing release, not
  // the cooldown, that kept the held button to one punch.
  EXPECT_EQ(rig.holdFrames(1), 1) << "the cooldown ran out while the button was held";
  rig.w.input().release(kAttack);
  rig.frames(6);
  rig.w.input().press(kAttack);
  EXPECT_EQ(rig.holdFrames(1), 0) << "0.1 s later the cooldown still runs";
  rig.w.input().release(kAttack);
  rig.seconds(0.3);
  rig.w.input().press(kAttack);
  EXPECT_EQ(rig.holdFrames(1), 1);
  // The punches were 1 + 1 + 0 + 1. A press refused during the cooldown is dropped and does not
  // punch later.
  EXPECT_EQ(rig.strikes(), 3);
}

TEST(PlayerAttck, AHeldPlayerDoesNotAttack) {
  AttackRig rig;
  setActive(0, false);
  rig.w.input().press(kAttack);
  EXPECT_EQ(rig.holdFrames(1), 0);
  // The button is still down, so the same hold is tried with a weapon and must not fire either.
  state::PastolFire::Pastol = true;
  rig.frames();
  EXPECT_FALSE(state::PastolFire::FirePastol);
}

// ---- area strikes

template <class Strike>
Strike& addStrike(MatchRig& rig, GameObject& point, float damage, bool maskPlayer = false) {
  // Before the component starts: the blast tests its circle at start.
  auto& s = rig.body[0]->add<Strike>();
  s.Damage = damage;
  s.Point = point.ref();
  s.Dis = 1.5f;
  // A zero mask selects nobody, which keeps the player out of its own strike unless a test asks
  // otherwise. The fields count from one: Player2 is enemy slot 1.
  s.Player = maskPlayer ? maskOf(0) : 0;
  s.Player2 = maskOf(1);
  s.Player3 = maskOf(2);
  s.Player4 = maskOf(3);
  return s;
}

// Everyone within the strike's circle at x = 0.
void gatherAt(MatchRig& rig, float x) {
  // The last fighter stands 0.6 from the first, well inside the reach of 1.5.
  for (int s = 0; s < kFighters; ++s) rig.place(s, {x + 0.2f * static_cast<float>(s), 0.0f});
}

TEST(DamageAttackMelee, AStrikeHurtsEveryOneItCatchesOnceWithTheUpgrade) {
  MatchRig rig;
  rig.body[0]->addAudio();
  rig.w.prefs().setFloat(keys::AttackMeleeUpgradeUp.name, 2.5f);
  GameObject& point = rig.w.create("Point");
  auto& melee = addStrike<DamageAttackMelee>(rig, point, 10.0f);
  melee.Sound = {"punch"};
  melee.Dis = 0.2f;  // the punch always reaches 1.5
  // Slots 1 and 2 stand on either side at 1.2, too far for the 0.2 set above but within the fixed
  // 1.5.
  rig.place(1, {1.2f, 0.0f});
  rig.place(2, {-1.2f, 0.0f});
  rig.place(3, {3.0f, 0.0f});  // out of reach
  rig.frames();
  EXPECT_EQ(melee.Dis, 1.5f);
  EXPECT_EQ(rig.lost(1), 0.0f) << "nothing before a strike";

  state::DamageAttackMelee::DamagePlayer = true;
  rig.frames();
  EXPECT_FALSE(state::DamageAttackMelee::DamagePlayer) << "the request is consumed";
  // The scene's 10 plus the stored upgrade of 2.5.
  EXPECT_FLOAT_EQ(rig.lost(1), 12.5f);
  EXPECT_FLOAT_EQ(rig.lost(2), 12.5f);
  EXPECT_EQ(rig.lost(3), 0.0f);
  EXPECT_EQ(rig.lost(0), 0.0f) << "a zero slot 0 mask never selects the player";
  // One sound for each victim, not one for the strike.
  EXPECT_EQ(rig.sounds("punch"), 2);

  rig.frames(10);
  EXPECT_FLOAT_EQ(rig.lost(1), 12.5f) << "one hit per strike";
}

TEST(DamageAttackMelee, ThePlayersOwnMaskDecidesWhetherItHurtsThePlayer) {
  MatchRig rig;
  GameObject& point = rig.w.create("Point");
  addStrike<DamageAttackMelee>(rig, point, 10.0f, /*maskPlayer=*/true);
  rig.frames();
  state::DamageAttackMelee::DamagePlayer = true;
  rig.frames();
  EXPECT_FLOAT_EQ(rig.lost(0), 10.0f);
}

TEST(DamageAttackMelee, OneShotModeAddsFiftyToEveryStrike) {
  struct Row {
    std::int32_t stored;
    std::int32_t before;  // DamageOneShot left by someone else
    std::int32_t after;
  };
  // A stored 1 sets the extra to 50 and a stored 0 clears an old 50. Another value such as 7 is
  // loaded as it is but leaves the extra alone, so the 3 stays. The hits are then 60, 10 and 13.
  for (Row r : {Row{1, 0, 50}, Row{0, 50, 0}, Row{7, 3, 3}}) {
    SCOPED_TRACE(r.stored);
    MatchRig rig;
    rig.w.prefs().setInt(keys::OneShot.name, r.stored);
    state::OneShot::DamageOneShot = r.before;
    GameObject& point = rig.w.create("Point");
    addStrike<DamageAttackMelee>(rig, point, 10.0f);
    rig.place(1, {1.0f, 0.0f});
    rig.frames();
    EXPECT_EQ(state::ButtonOneShot::OneShot, r.stored);
    EXPECT_EQ(state::OneShot::DamageOneShot, r.after);
    state::DamageAttackMelee::DamagePlayer = true;
    rig.frames();
    EXPECT_FLOAT_EQ(rig.lost(1), 10.0f + static_cast<float>(r.after));
  }
}

TEST(PlayerDamageRPG, BlastsOnceAtStartWithTheRocketUpgradeAndNotAgain) {
  MatchRig rig;
  rig.w.prefs().setFloat(keys::DamageRPG_47.name, 4.0f);
  state::OneShot::DamageOneShot = 50;  // the blast has no one-shot extra
  GameObject& point = rig.w.create("Point", nullptr);
  // The fighters must be in place before the first frame, when the blast tests its circle.
  gatherAt(rig, 0.0f);
  addStrike<PlayerDamageRPG>(rig, point, 30.0f);
  rig.frames();
  EXPECT_FLOAT_EQ(state::RPG47Upgrade::DamageweaponUpgrade, 4.0f);
  // 30 + 4 = 34; with the one-shot extra it would be 84. The player is left out because its mask
  // is zero.
  for (int s = 1; s < kFighters; ++s) EXPECT_FLOAT_EQ(rig.lost(s), 34.0f) << s;
  state::DamageAttackMelee::DamagePlayer = true;  // not its request
  rig.frames(5);
  for (int s = 1; s < kFighters; ++s) EXPECT_FLOAT_EQ(rig.lost(s), 34.0f) << s;
}

TEST(PlayerDamageRPG, AHitOnAHeldEnemyWaitsUntilItIsActiveAgain) {
  MatchRig rig;
  GameObject& point = rig.w.create("Point");
  gatherAt(rig, 0.0f);
  setActive(2, false);  // dead and waiting for the respawn
  auto& blast = addStrike<PlayerDamageRPG>(rig, point, 30.0f);
  rig.frames(30);
  EXPECT_EQ(rig.lost(2), 0.0f);
  // The circle was tested while slot 2 was inactive, and the flag is what carries the hit over the
  // 30 frames.
  EXPECT_TRUE(blast.IsDamage[2]);
  setActive(2, true);
  rig.frames();
  EXPECT_FLOAT_EQ(rig.lost(2), 30.0f);
  // Landing the hit clears the flag, otherwise the five frames below would hurt slot 2 again.
  EXPECT_FALSE(blast.IsDamage[2]);
  rig.frames(5);
  EXPECT_FLOAT_EQ(rig.lost(2), 30.0f);
}

// Which sources hurt enemy slot 1, by mode.
enum class Source { Melee, Blast, Contact, OneHitBox };
struct SpareCase {
  const char* name;
  Source source;
  Mode mode;
  bool hurtsSlot1;
};

class SlotOneInTeamMode : public ::testing::TestWithParam<SpareCase> {};

TEST_P(SlotOneInTeamMode, IsSparedOnlyBySomeSources) {
  const SpareCase& c = GetParam();
  MatchRig rig;
  setMode(c.mode);
  state::AttackMeleeUpgrade::AttackMeleeUpgrade_ = 0.0f;
  // The contact source has no Damage of its own and hurts by this upgrade alone. At zero its hit
  // would cost nothing and look like a spared one.
  rig.w.prefs().setFloat(keys::AttackMeleeUpgradeUp.name, 3.0f);
  GameObject& point = rig.w.create("Point");
  rig.place(1, {0.0f, 0.0f});
  rig.place(2, {0.3f, 0.0f});
  // The sources start differently: the punch needs one frame before its request, the blast goes
  // off in its first frame, and the fist and the box act by touching.
  switch (c.source) {
    case Source::Melee:
      addStrike<DamageAttackMelee>(rig, point, 10.0f);
      rig.frames();
      state::DamageAttackMelee::DamagePlayer = true;
      break;
    case Source::Blast:
      addStrike<PlayerDamageRPG>(rig, point, 10.0f);
      break;
    case Source::Contact:
      rig.hitBox("Fist", {0.1f, 0.0f}).add<AttackMeleeDamage>();
      break;
    case Source::OneHitBox: {
      // The box lies on the side of slot 1 away from slot 2, because it spends itself on a single
      // enemy and that one has to be slot 1.
      auto& box = rig.hitBox("Bullet", {-0.3f, 0.0f}, {0.2f, 0.2f}).add<Playerdamage>();
      box.Damage = 10.0f;
      break;
    }
  }
  rig.frames(3);
  // The amounts differ by source, so just hurt or not hurt is compared.
  EXPECT_EQ(rig.lost(1) > 0.0f, c.hurtsSlot1) << rig.lost(1);
}

// Team mode spares slot 1 from the punch, the blast and the one-hit box, but not from contact.
// Adding three-against-one makes slot 1 an opponent again.
INSTANTIATE_TEST_SUITE_P(
    Sources, SlotOneInTeamMode,
    ::testing::Values(SpareCase{"melee_team", Source::Melee, Mode::Team, false},
                      SpareCase{"melee_ffa", Source::Melee, Mode::FreeForAll, true},
                      SpareCase{"melee_team_3v1", Source::Melee, Mode::TeamAnd3v1, true},
                      SpareCase{"blast_team", Source::Blast, Mode::Team, false},
                      SpareCase{"blast_3v1", Source::Blast, Mode::ThreeVsOne, true},
                      SpareCase{"blast_team_3v1", Source::Blast, Mode::TeamAnd3v1, true},
                      SpareCase{"contact_team", Source::Contact, Mode::Team, true},
                      SpareCase{"contact_ffa", Source::Contact, Mode::FreeForAll, true},
                      SpareCase{"hitbox_team", Source::OneHitBox, Mode::Team, false},
                      SpareCase{"hitbox_team_3v1", Source::OneHitBox, Mode::TeamAnd3v1, true},
                      SpareCase{"hitbox_ffa", Source::OneHitBox, Mode::FreeForAll, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SlotOneInTeamMode, ASparedHitStaysPendingRatherThanLost) {
  MatchRig rig;
  setMode(Mode::Team);
  GameObject& point = rig.w.create("Point");
  rig.place(1, {0.0f, 0.0f});
  auto& blast = addStrike<PlayerDamageRPG>(rig, point, 10.0f);
  rig.frames(3);
  EXPECT_EQ(rig.lost(1), 0.0f);
  // The mode holds the damage back after the victim is marked, so the flag stays set just as it
  // does for an inactive fighter.
  EXPECT_TRUE(blast.IsDamage[1]);
}

// ---- contact damage

TEST(AttackMeleeDamage, HurtsActiveEnemiesByTheUpgradeAndNeverThePlayer) {
  MatchRig rig;
  rig.w.prefs().setFloat(keys::AttackMeleeUpgradeUp.name, 3.0f);
  setActive(3, false);
  // Starts far from the fighters, so the first touch is the one the loop makes.
  rig.hitBox("Fist", {50.0f, 0.0f}, {0.3f, 0.6f}).add<AttackMeleeDamage>();
  rig.frames();
  // Touches each fighter's body (and the enemies' heads) in turn.
  for (int s = 0; s < kFighters; ++s) {
    GameObject* f = rig.w.findByName("Fist");
    f->setPosition(rig.body[s]->position());
    rig.frames(2);
    // Moving away ends the contact, so the next fighter is touched afresh. An active enemy loses 3
    // for the body and 3 for the head, 6 in total.
    f->setPosition({50.0f, 0.0f});
    rig.frames(2);
  }
  EXPECT_EQ(rig.lost(0), 0.0f);
  EXPECT_FLOAT_EQ(rig.lost(1), 6.0f) << "body and head each touched once";
  EXPECT_FLOAT_EQ(rig.lost(2), 6.0f);
  EXPECT_EQ(rig.lost(3), 0.0f) << "held";
}

TEST(Playerdamage, HurtsOnlyTheFirstOfTwoEnemiesItTouchesAtOnce) {
  MatchRig rig;
  rig.place(2, {0.0f, 0.0f});
  rig.place(3, {0.5f, 0.0f});
  state::OneShot::DamageOneShot = 50;
  // Wide enough to reach both bodies in the same frame.
  GameObject& b = rig.hitBox("Bullet", {0.25f, -0.6f}, {1.5f, 0.2f});
  auto& box = b.add<Playerdamage>();
  box.Damage = 10.0f;
  rig.frames(3);
  const float lost2 = rig.lost(2), lost3 = rig.lost(3);
  // The order of two touches in one frame is not fixed, so either enemy may take the hit of 10 +
  // 50 = 60, but not both.
  EXPECT_TRUE((lost2 == 60.0f && lost3 == 0.0f) || (lost2 == 0.0f && lost3 == 60.0f))
      << lost2 << " " << lost3;
  EXPECT_TRUE(box.Stop);
  EXPECT_FALSE(b.body()->colliderEnabled(0));
}

TEST(Playerdamage, AHeadHitAddsDamageHeadAndInactiveEnemiesAreLeftAlone) {
  MatchRig rig;
  setActive(1, false);
  rig.place(1, {0.0f, 0.0f});
  rig.place(2, {5.0f, 0.0f});
  rig.head[2]->setLocalPosition({0.0f, 2.0f});  // clear of the body: a head hit alone
  GameObject& b = rig.hitBox("Bullet", {0.0f, 0.0f}, {0.2f, 0.2f});
  auto& box = b.add<Playerdamage>();
  box.Damage = 10.0f;
  box.DamageHead = 5.0f;
  rig.frames(3);
  EXPECT_EQ(rig.lost(1), 0.0f);
  EXPECT_FALSE(box.Stop) << "a held fighter does not use the hit up";
  // Slot 2's head is at (5, 2), its body at (5, 0) plus the lifted offset. The box is still
  // unspent and costs 10 + 5 = 15 there.
  b.setPosition({5.0f, 2.0f});
  rig.frames(3);
  EXPECT_FLOAT_EQ(rig.lost(2), 15.0f);
  EXPECT_TRUE(box.Stop);
}

TEST(ShotgunPlayer, SpawnsThePelletGroupWhereTheShotAppears) {
  MatchRig rig;
  ObjectSpec pellets;
  pellets.name = "Pellets";
  rig.w.addTemplate("Pellets", pellets);
  GameObject& shot = rig.w.create("Shot");
  shot.setPosition({3.0f, 4.0f});
  shot.setRotation(30.0f);
  // The list has two entries, yet a single group must appear, which the count at the end checks.
  shot.add<ShotgunPlayer>().AmmoShotgun = {{"Pellets"}, {"Pellets"}};
  rig.frames();
  GameObject* p = rig.w.findByName("Pellets");
  ASSERT_NE(p, nullptr);
  // The group takes over the shot's position and rotation, so the pellets leave from where the
  // shot was made and in its direction.
  EXPECT_EQ(p->position(), (Vec2{3.0f, 4.0f}));
  EXPECT_FLOAT_EQ(p->rotation(), 30.0f);
  int copies = 0;
  for (auto* o : rig.w.objects()) copies += o->name() == "Pellets";
  EXPECT_EQ(copies, 1);
}

}  // namespace
}  // namespace brawl::matchtest
