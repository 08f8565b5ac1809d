// A firearm in a fighter's hand, written once for the four holders:
// - the held weapon follows the hand, faces with the fighter and fires its
//   projectile at its own rate while a fire request is up, one shot of
//   ammunition each, with a muzzle flash;
// - its aim turns the barrel toward the holder's target at every physics step,
//   mirrored while the holder faces left;
// - the projectile flies straight along the barrel line it left, sounds at
//   launch and where it ends, and ends on an active opponent of its holder, a
//   wall or a platform, leaving one effect, or when its lifetime is up; it
//   flies on through the holder's partners and fighters out of the fight. Its
//   damage is dealt by the damage components beside it.
//
// Each holder (the player, each enemy slot) is one row of named cells, kept
// beside the holder's other differences; its classes are HeldFirearm<row>,
// FirearmAim<row> and FirearmShot<row>. The shared state each one talks
// through is its slot's firing and aim classes and its row of the combatant
// table (hand point, facing, aim target, muzzle).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/flight.h"
#include "common/scene_refs.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "state/combatants.h"
#include "state/shared.h"

namespace brawl::common {

struct FirearmRow {
  int slot;                    // the holder's combatant slot
  std::string_view shotClass;  // the class of its projectiles
  // A shot that meets enemy slot 1's body in team mode ends this many seconds
  // later instead of at once (0: at once).
  double slot1InTeamEndsAfter = 0.0;
};

inline constexpr float kRadToDeg = 57.29578f;

// The barrel angle, in degrees, that points a weapon at `d` (target minus
// weapon): mirrored while the holder faces left, so the x-flipped picture
// still points at the target.
inline float aimDegrees(Vec2 d, bool facingRight) {
  return facingRight ? std::atan2(d.y, d.x) * kRadToDeg : std::atan2(-d.y, -d.x) * kRadToDeg;
}

template <const FirearmRow& Row>
class HeldFirearm : public Component {
 public:
  static constexpr const FirearmRow& kRow = Row;
  static constexpr const state::Combatant& kHolder = state::combatant<Row.slot>();
  using Shared = state::PastolFireSlot<Row.slot>;

  // Scene fields.
  TemplateRef Ammo;           // the projectile
  ObjectRef Shotpoint;        // the barrel's end
  TemplateRef EffectMuzzle;   // the muzzle flash made at each shot
  float StarTimeBtwShot = 0;  // seconds between two shots

  void onStart() override;
  void onFrame() override;

  // One projectile out of the barrel, one shot spent.
  void Fire();

  float cooldown() const { return timeBtwShot; }

  static constexpr std::string_view kHandTag = kHolder.handPoint;
  static constexpr double kMuzzleFlashLife = 0.1;

 private:
  ObjectRef Pos;  // the hand anchor
  float timeBtwShot = 0.0f;
  Vec2 localScale{1.0f, 1.0f};
};

template <const FirearmRow& Row>
class FirearmAim : public Component {
 public:
  static constexpr const state::Combatant& kHolder = state::combatant<Row.slot>();

  void onStart() override { GoToEneny(); }
  void onFixed() override { GoToEneny(); }

  // Points the barrel at the holder's target.
  void GoToEneny();
};

template <const FirearmRow& Row>
class FirearmShot : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"DestroyAmmo", "Destroy2"};

  static constexpr const FirearmRow& kRow = Row;
  static constexpr const state::Combatant& kHolder = state::combatant<Row.slot>();

  // Scene fields.
  float Speed = 0.0f;     // the flight speed is 10 less
  float lifeTime = 1.0f;  // seconds
  // Effects of a hit on each other fighter in slot order, then on a wall or a
  // platform.
  std::vector<TemplateRef> destroyEffect;
  Clip SoundFire;

  bool Stop = false;  // ending has begun

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onTrigger(const Contact& c) override;

  // Ends the projectile: its sound where it is, its sprite hidden, removed
  // shortly after. DestroyAmmo2 also switches its collider off at once.
  void DestroyAmmo();
  void DestroyAmmo2();
  void Destroy2() { world().destroy(object()); }

  bool right() const { return Right; }

  static constexpr float kSpeedOffset = 10.0f;
  static constexpr double kRemoveAfter = 0.3;
  static constexpr int kWallEffect = 3;
  // The destroyEffect of a hit on combatant slot `victim`: the three other
  // fighters are 0, 1, 2 in slot order.
  static constexpr int effectOf(int victim) { return victim < Row.slot ? victim : victim - 1; }

  // Whether the shot ends on the object tagged so: a wall or a platform, or,
  // until it has hit, an active opponent of its holder.
  bool endsOn(std::string_view tag) const;

 private:
  void effect(int index);

  Sprite* SP = nullptr;
  Body* Box = nullptr;
  bool Right = true;
  bool Hit = false;            // it has made its one hit (a body and a head in one step are one)
  std::uint32_t stopMask = 0;  // the layers its flight looks along
  StraightFlight flight;
};

// Adds the holder's held weapon, aim and projectile classes to the registry.
template <const FirearmRow& Row>
void registerFirearm(ComponentRegistry& r);

// ---- held weapon

template <const FirearmRow& Row>
void HeldFirearm<Row>::onStart() {
  Shared::FirePastol = false;
  Shared::animator = true;
  Shared::Pastol = true;
  localScale = object().localScale();
  const GameObject* hand = world().findWithTag(kHandTag);
  Pos = hand ? hand->ref() : ObjectRef{};
  // The flashes of this weapon's shots stay on its barrel.
  *kHolder.muzzle = Shotpoint;
}

template <const FirearmRow& Row>
void HeldFirearm<Row>::onFrame() {
  GameObject& weapon = object();
  if (!Shared::Pastol) {
    world().destroy(weapon);
    return;
  }
  if (Shared::numperweapon == 0) world().destroy(weapon);
  if (const GameObject* hand = world().get(Pos)) weapon.setPosition(hand->position());
  weapon.setLocalScale({*kHolder.facingRight ? 1.0f : -1.0f, localScale.y});

  if (timeBtwShot > 0.0f) {
    timeBtwShot -= static_cast<float>(world().time().delta);
    return;
  }
  const GameObject* muzzle = world().get(Shotpoint);
  if (!Shared::FirePastol || !muzzle) return;
  Fire();
  if (!EffectMuzzle.isNone())
    if (GameObject* flash =
            world().instantiate(EffectMuzzle.name, muzzle->position(), weapon.rotation()))
      world().destroy(*flash, kMuzzleFlashLife);
  timeBtwShot = StarTimeBtwShot;
  Shared::FirePastol = false;
}

template <const FirearmRow& Row>
void HeldFirearm<Row>::Fire() {
  const GameObject* muzzle = world().get(Shotpoint);
  if (!muzzle) return;
  if (!Ammo.isNone()) world().instantiate(Ammo.name, muzzle->position(), object().rotation());
  Shared::AmmoPastol -= 1;
  state::CamareShake::Shake = true;
}

// ---- aim

template <const FirearmRow& Row>
void FirearmAim<Row>::GoToEneny() {
  const GameObject* target = world().get(*kHolder.aimTarget);
  if (!target) return;
  object().setRotation(aimDegrees(target->position() - object().position(), *kHolder.facingRight));
}

// ---- projectile

template <const FirearmRow& Row>
void FirearmShot<Row>::onCreate() {
  // The facing of the moment it leaves the barrel, whose rotation was aimed
  // for that facing: a turn later in the same frame must not reverse it.
  Right = *kHolder.facingRight;
}

template <const FirearmRow& Row>
void FirearmShot<Row>::onStart() {
  GameObject& shot = object();
  SP = shot.sprite();
  Box = shot.body();
  Speed -= kSpeedOffset;
  invoke(kTimedCalls("DestroyAmmo"), lifeTime);
  world().playClip(shot, SoundFire);
  shot.setLocalScale({Right ? 1.0f : -1.0f, 1.0f});
  Stop = false;
  stopMask = layersMeeting(world(), shot.layer());
}

template <const FirearmRow& Row>
void FirearmShot<Row>::onFrame() {
  // An ended projectile is out of sight and stays where it ended.
  if (Stop) return;
  GameObject& shot = object();
  const float sense = Right ? 1.0f : -1.0f;
  flight.fly(world(), shot,
             heading(shot.rotation()) * (sense * Speed * static_cast<float>(world().time().delta)),
             stopMask, [this](std::string_view tag) { return endsOn(tag); });
}

template <const FirearmRow& Row>
bool FirearmShot<Row>::endsOn(std::string_view tag) const {
  if (isObstacle(tag)) return true;
  const auto part = state::partTagged(tag);
  // The holder's own side and fighters out of the fight are passed through.
  return !Hit && part && state::opponents(Row.slot, part->fighter->slot) &&
         part->fighter->isActive();
}

template <const FirearmRow& Row>
void FirearmShot<Row>::onTrigger(const Contact& c) {
  if (Hit || !endsOn(c.otherTag)) return;
  Hit = true;
  if (isObstacle(c.otherTag)) {
    DestroyAmmo2();
    effect(kWallEffect);
    return;
  }
  const auto part = state::partTagged(c.otherTag);
  const state::Combatant& victim = *part->fighter;
  if (Row.slot1InTeamEndsAfter > 0.0 && victim.slot == 1 && !part->head && state::teamMode())
    invoke(kTimedCalls("DestroyAmmo"), Row.slot1InTeamEndsAfter);
  else
    DestroyAmmo();
  effect(effectOf(victim.slot));
}

template <const FirearmRow& Row>
void FirearmShot<Row>::effect(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= destroyEffect.size()) return;
  spawnEffect(world(), destroyEffect[static_cast<std::size_t>(index)], object().position(), 0.0f);
}

template <const FirearmRow& Row>
void FirearmShot<Row>::DestroyAmmo() {
  if (Stop) return;
  world().playClipAt(SoundFire, object().position());
  if (SP) SP->enabled = false;
  invoke(kTimedCalls("Destroy2"), kRemoveAfter);
  Stop = true;
}

template <const FirearmRow& Row>
void FirearmShot<Row>::DestroyAmmo2() {
  DestroyAmmo();
  if (Box && Box->colliderCount() > 0) Box->setColliderEnabled(0, false);
}

template <const FirearmRow& Row>
void registerFirearm(ComponentRegistry& r) {
  using Held = HeldFirearm<Row>;
  using Aim = FirearmAim<Row>;
  using Shot = FirearmShot<Row>;
  r.add<Held>(std::string(state::PastolFireSlot<Row.slot>::kClass))
      .field("Ammo", &Held::Ammo)
      .field("Shotpoint", &Held::Shotpoint)
      .field("EffectMuzzle", &Held::EffectMuzzle)
      .field("StarTimeBtwShot", &Held::StarTimeBtwShot)
      .op("Fire", &Held::Fire);
  r.add<Aim>(std::string(state::PastolRotationSlot<Row.slot>::kClass))
      .op("GoToEneny", &Aim::GoToEneny);
  r.add<Shot>(std::string(Row.shotClass))
      .field("Speed", &Shot::Speed)
      .field("lifeTime", &Shot::lifeTime)
      .field("destroyEffect", &Shot::destroyEffect)
      .field("SoundFire", &Shot::SoundFire)
      .op("DestroyAmmo", &Shot::DestroyAmmo)
      .op("DestroyAmmo2", &Shot::DestroyAmmo2)
      .op("Destroy2", &Shot::Destroy2);
}

}  // namespace brawl::common
