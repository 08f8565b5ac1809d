/*
 * Binds the player's component classes to their registry names, along with the fields and
 * operations each one exposes. registerPerson adds the five slot-templated behaviours for one
 * slot; registerPlayerComponents runs it for slots 0 to 3 and then adds the classes that have no
 * slot. Field and operation names are plain strings, so the compiler does not notice when one
 * stops matching its use elsewhere.
 */
#include "player/register.h"

#include "platform/registry.h"
#include "player/area_strikes.h"
#include "player/contact_damage.h"
#include "player/fighter_parts.h"
#include "player/player_attck.h"
#include "player/player_dash.h"
#include "player/player_disttans.h"
#include "player/player_dublejump.h"
#include "player/player_health.h"
#include "player/player_move.h"
#include "player/shotgun_player.h"

namespace brawl {

namespace {

// The player's rules over one slot: the game's own classes for slot 0, the
// same ones under the slot's number for a person's fighter in another slot.
template <int Slot>
void registerPerson(ComponentRegistry& r) {
  using Me = player::Person<Slot>;
  using Move = PersonMove<Slot>;
  using Dash = PersonDash<Slot>;
  using Aim = PersonDisttans<Slot>;
  // Slot 0 registers as PlayerMove and slot 2 as PlayerMove2, so the instances never share a name.
  // TimeDublejump is also the name onFixed passes to invoke, so the two spellings must agree.
  r.add<Move>(Me::className("PlayerMove"))
      .field("Spped", &Move::Spped)
      .field("Jump", &Move::Jump)
      .field("soundjump", &Move::soundjump)
      .field("Jumping", &Move::Jumping)
      .op("DubleJump", &Move::DubleJump)
      .op("TimeDublejump", &Move::TimeDublejump);
  r.add<PersonDublejump<Slot>>(Me::className("PlayerDublejump"))
      .field("EffectJump", &PersonDublejump<Slot>::EffectJump);
  // onFrame schedules timeanim and button by these names; button is what makes the dash ready
  // again.
  r.add<Dash>(Me::className("PlayerDash"))
      .field("dashspeed", &Dash::dashspeed)
      .field("Effectdash", &Dash::Effectdash)
      .field("dash", &Dash::dash)
      .op("timeanim", &Dash::timeanim)
      .op("button", &Dash::button);
  r.add<PersonAttck<Slot>>(Me::className("PlayerAttck"))
      .field("StarTimeBtwShot", &PersonAttck<Slot>::StarTimeBtwShot);
  r.add<Aim>(Me::className("PlayerDisttans"))
      .field("target", &Aim::target)
      .field("Dis", &Aim::Dis)
      .field("Enemy", &Aim::Enemy)
      .op("GoToEneny", &Aim::GoToEneny);
}

}  // namespace

void registerPlayerComponents(ComponentRegistry& r) {
  // Each slot relies on the explicit instantiations in the behaviours' own .cpp files, so a fifth
  // slot added only here would not build.
  registerPerson<0>(r);
  registerPerson<1>(r);
  registerPerson<2>(r);
  registerPerson<3>(r);
  // Registered once, without a slot number; of its methods only _Health is exposed by name.
  r.add<PlayerHealth>("PlayerHealth")
      .field("Health", &PlayerHealth::Health)
      .field("MaxHealth", &PlayerHealth::MaxHealth)
      .field("HealthSlider", &PlayerHealth::HealthSlider)
      .field("HealthPos", &PlayerHealth::HealthPos)
      .field("Pos", &PlayerHealth::Pos)
      .field("Head", &PlayerHealth::Head)
      .field("Isground", &PlayerHealth::Isground)
      .field("EffectDeath", &PlayerHealth::EffectDeath)
      .op("_Health", &PlayerHealth::_Health);
  common::registerAreaStrike<DamageAttackMelee>(r);
  common::registerAreaStrike<PlayerDamageRPG>(r);
  r.add<AttackMeleeDamage>("AttackMeleeDamage");
  r.add<Playerdamage>("Playerdamage")
      .field("Damage", &Playerdamage::Damage)
      .field("DamageHead", &Playerdamage::DamageHead)
      .field("Stop", &Playerdamage::Stop)
      .op("Box", &Playerdamage::Box);
  r.add<ShotgunPlayer>("ShotgunPlayer").field("AmmoShotgun", &ShotgunPlayer::AmmoShotgun);
}

}  // namespace brawl
