/*
 * Ties each player component class to its registered name, along with the fields and operations
 * reachable by name. The strings are separate from the C++ identifiers, so renaming a member
 * leaves its registered name unchanged.
 */
#include "player/register.h"

#include "platform/registry.h"
#include "player/area_strikes.h"
#include "player/contact_damage.h"
#include "player/player_attck.h"
#include "player/player_dash.h"
#include "player/player_disttans.h"
#include "player/player_dublejump.h"
#include "player/player_health.h"
#include "player/player_move.h"
#include "player/shotgun_player.h"

namespace brawl {

void registerPlayerComponents(ComponentRegistry& r) {
  // PlayerMove::onFixed schedules "TimeDublejump" by that string, so the operation's name here and
  // the one passed to invoke have to match. A Jump or Jumping value set before the start does not
  // last: onStart puts 17 and false in their place, while Spped keeps its value.
  r.add<PlayerMove>("PlayerMove")
      .field("Spped", &PlayerMove::Spped)
      .field("Jump", &PlayerMove::Jump)
      .field("soundjump", &PlayerMove::soundjump)
      .field("Jumping", &PlayerMove::Jumping)
      .op("DubleJump", &PlayerMove::DubleJump)
      .op("TimeDublejump", &PlayerMove::TimeDublejump);
  r.add<PlayerDublejump>("PlayerDublejump").field("EffectJump", &PlayerDublejump::EffectJump);
  r.add<PlayerDash>("PlayerDash")
      .field("dashspeed", &PlayerDash::dashspeed)
      .field("Effectdash", &PlayerDash::Effectdash)
      .field("dash", &PlayerDash::dash)
      .op("timeanim", &PlayerDash::timeanim)
      .op("button", &PlayerDash::button);
  // _Health is the one operation offered by name; the revival and the collider switches are run
  // from onFrame.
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
  r.add<PlayerAttck>("PlayerAttck").field("StarTimeBtwShot", &PlayerAttck::StarTimeBtwShot);
  // The two area strikes go through a shared template that is given just the type, so their names
  // and fields are not listed here.
  common::registerAreaStrike<DamageAttackMelee>(r);
  common::registerAreaStrike<PlayerDamageRPG>(r);
  r.add<AttackMeleeDamage>("AttackMeleeDamage");
  r.add<Playerdamage>("Playerdamage")
      .field("Damage", &Playerdamage::Damage)
      .field("DamageHead", &Playerdamage::DamageHead)
      .field("Stop", &Playerdamage::Stop)
      .op("Box", &Playerdamage::Box);
  // Dis and Enemy are registered beside target although GoToEneny, which onFrame also runs, works
  // with them as its results.
  r.add<PlayerDisttans>("PlayerDisttans")
      .field("target", &PlayerDisttans::target)
      .field("Dis", &PlayerDisttans::Dis)
      .field("Enemy", &PlayerDisttans::Enemy)
      .op("GoToEneny", &PlayerDisttans::GoToEneny);
  r.add<ShotgunPlayer>("ShotgunPlayer").field("AmmoShotgun", &ShotgunPlayer::AmmoShotgun);
}

}  // namespace brawl
