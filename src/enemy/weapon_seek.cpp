/*
 * Arms the computer fighters, one set of classes per slot, with the two halves meeting only in the
 * slot's shared statics. In the seeking half, timers store the distance to each of the latest
 * items once a second, and every frame the strictly nearest becomes the target and the fighter
 * steps towards it. Touching an item reaches the pick-up half, which creates the held weapon and
 * fills the ammunition. That half also clears the slot once ammunition or health is down to zero,
 * and clearing Pastol is what lets a new run begin.
 */
#include "enemy/weapon_seek.h"

#include <algorithm>
#include <string>

#include "enemy/firearm.h"
#include "state/weapons.h"

namespace brawl::enemy {

// ---- pick-up

template <int Slot>
void WeaponPickUp<Slot>::onStart() {
  // These are statics, so a weapon held when the last match ended would still count here unless it
  // is cleared.
  Shared::Fire::numperweapon = 0;
  Shared::Fire::Pastol = false;
  Dropweapon();
}

template <int Slot>
void WeaponPickUp<Slot>::onFrame() {
  // This is true on every unarmed frame too, so onTrigger has to grant the ammunition in the same
  // call that marks the hand as full, or the weapon would be dropped at once.
  if (Shared::Fire::AmmoPastol <= 0) Dropweapon();
  if (Shared::Health::HealthPlayer <= 0.0f) Dropweapon();
}

template <int Slot>
void WeaponPickUp<Slot>::onTrigger(const Contact& c) {
  const int index = state::weaponIndex(c.otherTag);
  // A negative index means the tag is no weapon. A non-zero numperweapon means the hand is full,
  // so a second item touched is ignored.
  if (index < 0 || Shared::Fire::numperweapon != 0) return;
  const auto i = static_cast<std::size_t>(index);
  const GameObject* hand = pos.empty() ? nullptr : world().get(pos[0]);
  // Without its held weapon the fighter takes nothing, rather than holding
  // ammunition for a weapon that is not there.
  if (!hand || i >= Weapon.size() || Weapon[i].isNone()) return;
  // The slot is marked as armed only after the weapon exists, so a failed creation leaves the
  // fighter unarmed and free to try again. One index serves both Weapon and kWeapons, which
  // therefore need the same order.
  if (!world().instantiate(Weapon[i].name, hand->position(), 0.0f)) return;
  Shared::Fire::numperweapon = 1;
  Shared::Fire::AmmoPastol = state::kWeapons[i].ammo;
}

template <int Slot>
void WeaponPickUp<Slot>::Dropweapon() {
  Shared::Fire::Pastol = false;
  Shared::Fire::animator = false;
  Shared::Fire::numperweapon = 0;
  Shared::Fire::AmmoPastol = 0;
}

// ---- seeking

template <int Slot>
void WeaponSeeking<Slot>::onStart() {
  rb = object().body();
  anim = object().animator();
  Shared::AttckFire::StopRunToEnemy = false;
  Shared::AttckFire::RunToWeapon = false;
  Weapon.resize(kSpawnPoints);
  // Entries added here start as gone, so they tie with one another and none is chosen before the
  // first search.
  Dis.resize(kSpawnPoints, kGone);
  invokeRepeating(kTimedCalls("Sarch"), kFirstSearch, kSearchPeriod);
  invokeRepeating(kTimedCalls("Sarch2"), kFirstSearch, kSearchPeriod);
  invokeRepeating(kTimedCalls("Sarch3"), kFirstSearch, kSearchPeriod);
  invokeRepeating(kTimedCalls("Sarch4"), kFirstSearch, kSearchPeriod);
}

template <int Slot>
void WeaponSeeking<Slot>::measure(int k) {
  const auto i = static_cast<std::size_t>(k);
  const GameObject* item = world().get(Weapon[i]);
  Dis[i] = item && !outOfReach(Weapon[i]) ? distance(object().position(), item->position()) : kGone;
}

template <int Slot>
bool WeaponSeeking<Slot>::outOfReach(ObjectRef item) const {
  return std::find(unreachable.begin(), unreachable.end(), item) != unreachable.end();
}

// Returns true while the run may go on. Progress means beating the best distance by more than
// kProgress: with a best of 10, a distance of 9.8 does not count but 9.7 does, and restarts the
// two seconds of patience.
template <int Slot>
bool WeaponSeeking<Slot>::progressing(ObjectRef item, float d) {
  const double now = world().time().time;
  const std::uint64_t frame = world().time().frame;
  // A run that stopped, even for a frame, starts afresh.
  const bool fresh = item != running || frame != runFrame + 1;
  runFrame = frame;
  if (fresh || d < nearest - kProgress) {
    running = item;
    nearest = d;
    nearestAt = now;
    return true;
  }
  if (now - nearestAt < kPatience) return true;
  // Items that are gone are forgotten; this one is left where it lies.
  std::erase_if(unreachable, [&](ObjectRef r) { return !world().alive(r); });
  unreachable.push_back(item);
  running = ObjectRef{};
  return false;
}

template <int Slot>
void WeaponSeeking<Slot>::onFrame() {
  for (std::size_t k = 0; k < kSpawnPoints; ++k) Weapon[k] = *state::kLatestItems[k];
  // The flag reads against its name: the fighter acts only while it is true. The item list above
  // is refreshed even while it is held, because the timers measure from it.
  if (!Shared::Health::StopPlayer) return;
  Shared::AttckFire::StopRunToEnemy = Shared::Fire::Pastol;
  WeaponNwxt();
  runtoWeapon();
}

template <int Slot>
void WeaponSeeking<Slot>::WeaponNwxt() {
  // Strict comparison means equal distances rule each other out, and two gone items tie at
  // infinity. Distances 12, gone, gone, gone choose the first; 5, 5, 9, 20 choose none.
  for (std::size_t k = 0; k < kSpawnPoints; ++k) {
    bool nearest = true;
    for (std::size_t o = 0; o < kSpawnPoints; ++o)
      if (o != k && !(Dis[k] < Dis[o])) nearest = false;
    if (nearest) {
      NextWeapon = Weapon[k];
      return;
    }
  }
  // A tie for the nearest: the choice stays as it was.
  Shared::AttckFire::RunToWeapon = false;
}

template <int Slot>
void WeaponSeeking<Slot>::runtoWeapon() {
  if (Shared::Move::StopRun) return;
  if (Shared::Fire::Pastol) {
    Shared::AttckFire::RunToWeapon = false;
    return;
  }
  const GameObject* item = world().get(NextWeapon);
  const Vec2 own = object().position();
  const float d = item ? distance(own, item->position()) : kGone;
  // The distance is taken afresh because Dis may be a second old, and a given-up item can stay
  // NextWeapon until its next measurement. progressing comes last since it records the run:
  // skipped frames make the next run start afresh.
  if (!(d < kReach) || outOfReach(NextWeapon) || !progressing(NextWeapon, d)) {
    Shared::AttckFire::RunToWeapon = false;
    return;
  }
  Shared::AttckFire::RunToWeapon = true;
  const Vec2 at = item->position();
  // With the item straight above or below there is no side to face and no step to take, but
  // patience keeps running down through the check above.
  if (own.x == at.x) return;
  const bool right = own.x < at.x;
  const Vec2 from = rb ? world().physics().position(rb->id()) : own;
  object().setPosition(stepToward(from, at, kRunSpeed * static_cast<float>(world().time().delta)));
  Shared::Move::facingRight = right;
  setBool(anim, anim::isRuning, true);
}

// The member functions are defined in this file and the header declares these instances extern, so
// a further slot needs a line in both places.
template class WeaponPickUp<1>;
template class WeaponPickUp<2>;
template class WeaponPickUp<3>;
template class WeaponSeeking<1>;
template class WeaponSeeking<2>;
template class WeaponSeeking<3>;

void registerWeapons(ComponentRegistry& r) {
  forEachSlot([&]<int Slot>() {
    using Take = WeaponPickUp<Slot>;
    r.add<Take>(std::string(slotRow<Slot>().pickUpClass))
        .field("pos", &Take::pos)
        .field("Weapon", &Take::Weapon)
        .op("Dropweapon", &Take::Dropweapon);
    using Seek = WeaponSeeking<Slot>;
    r.add<Seek>(std::string(Seek::Shared::AttckFire::kClass))
        .field("Weapon", &Seek::Weapon)
        .field("Dis", &Seek::Dis)
        .field("NextWeapon", &Seek::NextWeapon)
        .op("Sarch", &Seek::Sarch)
        .op("Sarch2", &Seek::Sarch2)
        .op("Sarch3", &Seek::Sarch3)
        .op("Sarch4", &Seek::Sarch4);
    common::registerFirearm<kFirearm<Slot>>(r);
  });
}

}  // namespace brawl::enemy
