// How a computer fighter comes by a firearm: an unarmed one looks at the items
// of the latest spawn wave, runs to the nearest while it is near enough, and
// takes an item it touches, which gives it a held weapon with the catalogue's
// ammunition. The weapon is dropped when the ammunition is spent or the
// fighter dies.
//
// The run is a straight line: an item on a shelf above the fighter, or behind
// a tower, may never come nearer. One it has not come nearer to for two
// seconds is out of its reach for as long as that item lies there, so the
// fighter goes back to its fight instead of pressing against the shelf.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "enemy/slots.h"
#include "platform/world.h"

namespace brawl::enemy {

// The pick-up, on the fighter.
template <int Slot>
class WeaponPickUp : public Component {
 public:
  using Shared = SlotState<Slot>;

  // Scene fields.
  std::vector<ObjectRef> pos;       // pos[0]: where a taken weapon appears (the hand)
  std::vector<TemplateRef> Weapon;  // held weapons, in catalogue order

  void onStart() override;
  void onFrame() override;
  void onTrigger(const Contact& c) override;

  // Unarmed: no weapon, no ammunition, the unarmed poses.
  void Dropweapon();
};

// The seeking, on the fighter.
template <int Slot>
class WeaponSeeking : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"Sarch", "Sarch2", "Sarch3", "Sarch4"};

  using Shared = SlotState<Slot>;

  // Scene fields.
  std::vector<ObjectRef> Weapon;  // the latest item at each weapon spawn point
  std::vector<float> Dis;         // their distances, measured once a second
  ObjectRef NextWeapon;           // the item it runs to

  void onStart() override;
  void onFrame() override;

  // Called by name through timers: measure Dis[0] to Dis[3].
  void Sarch() { measure(0); }
  void Sarch2() { measure(1); }
  void Sarch3() { measure(2); }
  void Sarch4() { measure(3); }

  // The item strictly nearer than the three others becomes NextWeapon.
  void WeaponNwxt();
  // Runs to NextWeapon while unarmed and near enough.
  void runtoWeapon();

  static constexpr int kSpawnPoints = 4;
  static constexpr double kFirstSearch = 5.0, kSearchPeriod = 1.0;
  static constexpr float kReach = 30.0f;  // farther items are left alone
  static constexpr float kRunSpeed = 10.0f;
  // An item that is gone is out of reach.
  static constexpr float kGone = std::numeric_limits<float>::infinity();
  // How long a run may go without coming nearer, and by how much nearer.
  static constexpr double kPatience = 2.0;
  static constexpr float kProgress = 0.25f;

  bool outOfReach(ObjectRef item) const;

 private:
  void measure(int k);
  // Keeps track of the run's progress; false once the item is given up.
  bool progressing(ObjectRef item, float d);

  Body* rb = nullptr;
  Animator* anim = nullptr;
  ObjectRef running;                   // the item of the run under way
  float nearest = 0.0f;                // the nearest it has come to it ...
  double nearestAt = 0.0;              // ... and when
  std::uint64_t runFrame = 0;          // the last frame of the run
  std::vector<ObjectRef> unreachable;  // items it gave up
};

using EnemyEwaponTake = WeaponPickUp<1>;
using EnemyEwaponTake1 = WeaponPickUp<2>;
using EnemyEwaponTake2 = WeaponPickUp<3>;
using EnemyAttckFire = WeaponSeeking<1>;
using EnemyAttckFire1 = WeaponSeeking<2>;
using EnemyAttckFire2 = WeaponSeeking<3>;

extern template class WeaponPickUp<1>;
extern template class WeaponPickUp<2>;
extern template class WeaponPickUp<3>;
extern template class WeaponSeeking<1>;
extern template class WeaponSeeking<2>;
extern template class WeaponSeeking<3>;

// The pick-up, the seeking and the slot's firearm classes.
void registerWeapons(ComponentRegistry& r);

}  // namespace brawl::enemy
