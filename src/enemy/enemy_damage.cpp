#include "enemy/enemy_damage.h"

#include <string>

namespace brawl::enemy {

namespace {

constexpr std::int32_t kOneShotOn = 1;
constexpr std::int32_t kOneShotOff = 0;
constexpr std::int32_t kOneShotExtraDamage = 50;

struct VictimRow {
  std::string_view bodyTag, headTag;
  bool* held;       // the victim's held flag ...
  bool activeWhen;  // ... and the value it has while the victim is active
};
constexpr std::array<VictimRow, kVictims> kVictimRows{{
    {"Player", "Head", &state::PlayerHealth::StopPlayer, false},
    {kSlotRows[0].bodyTag, kSlotRows[0].headTag, &state::EnemyHealth::StopPlayer, true},
    {kSlotRows[1].bodyTag, kSlotRows[1].headTag, &state::EnemyHealth1::StopPlayer, true},
    {kSlotRows[2].bodyTag, kSlotRows[2].headTag, &state::EnemyHealth2::StopPlayer, true},
}};

constexpr Victims kEveryone = victims(0, 1, 2, 3);

bool threeAgainstOne() { return state::Team::_3V1; }

// The mode factor of projectiles and punches: 1 normal, 2 hard, +50 one-shot.
float modeFactor() {
  return static_cast<float>(state::ButtonHard::DamageHard + state::OneShot::DamageOneShot);
}

}  // namespace

bool victimActive(int slot) {
  const VictimRow& v = kVictimRows.at(static_cast<std::size_t>(slot));
  return *v.held == v.activeWhen;
}

TaggedVictim victimTagged(std::string_view tag) {
  for (int i = 0; i < kVictims; ++i) {
    if (kVictimRows[i].bodyTag == tag) return {i, false};
    if (kVictimRows[i].headTag == tag) return {i, true};
  }
  return {-1, false};
}

// ---- projectile hit

template <int Slot>
void EnemyDamageSlot<Slot>::onStart() {
  damageUp<Slot>() = keys::read(world().prefs(), kRow.bonusKey);
  Damage *= modeFactor();
  box = object().body();
}

template <int Slot>
void EnemyDamageSlot<Slot>::onFrame() {
  keys::write(world().prefs(), kRow.bonusKey, damageUp<Slot>());
}

template <int Slot>
Victims EnemyDamageSlot<Slot>::opponents() {
  if (threeAgainstOne()) return victims(0);
  if (state::Team::_Team) return kRow.teamOpponents;
  return kEveryone & static_cast<Victims>(~victims(Slot));
}

template <int Slot>
float EnemyDamageSlot<Slot>::superAttack() {
  if (threeAgainstOne()) return 0.0f;
  const bool applies = state::Team::_Team ? kRow.superInTeam : kRow.superInFreeForAll;
  return applies ? state::EnemySuperAttck::PowerSuperAttck : 0.0f;
}

template <int Slot>
void EnemyDamageSlot<Slot>::onTrigger(const Contact& c) {
  if (Stop) return;
  const TaggedVictim hit = victimTagged(c.otherTag);
  // Teammates, walls and fighters out of the fight are left alone.
  if (hit.slot < 0 || !contains(opponents(), hit.slot) || !victimActive(hit.slot)) return;
  Box();
  fighterHealth(hit.slot) -=
      Damage + (hit.head ? DamageHead : 0.0f) + damageUp<Slot>() + superAttack();
}

template <int Slot>
void EnemyDamageSlot<Slot>::Box() {
  if (box && box->colliderCount() > 0) box->setColliderEnabled(0, false);
  Stop = true;
}

// ---- blast and punch

template <StrikeKind Kind, int Slot>
void EnemyStrike<Kind, Slot>::onStart() {
  AS = object().audio();
  auto& prefs = world().prefs();
  damageUp<Slot>() = keys::read(prefs, kRow.bonusKey);
  if constexpr (kRules.reloadsHard)
    state::ButtonHard::DamageHard = keys::read(prefs, keys::DamageHard);
  if constexpr (kKind.oneShotFactor) {
    state::ButtonOneShot::OneShot = keys::read(prefs, keys::OneShot);
    if (state::ButtonOneShot::OneShot == kOneShotOn)
      state::OneShot::DamageOneShot = kOneShotExtraDamage;
    else if (state::ButtonOneShot::OneShot == kOneShotOff)
      state::OneShot::DamageOneShot = 0;
    Damage *= modeFactor();
  } else {
    Damage *= static_cast<float>(state::ButtonHard::DamageHard);
  }
  if constexpr (kKind.fixedRadius > 0.0f) Dis = kKind.fixedRadius;
  if constexpr (!kKind.samplesOnRequest) DamageRPG();
}

template <StrikeKind Kind, int Slot>
void EnemyStrike<Kind, Slot>::onFrame() {
  if constexpr (kKind.writesBonusKey) keys::write(world().prefs(), kRow.bonusKey, damageUp<Slot>());
  if constexpr (kKind.samplesOnRequest) {
    if (Request::DamagePlayer) {
      Request::DamagePlayer = false;
      DamageRPG();
    }
  }
  land();
}

template <StrikeKind Kind, int Slot>
void EnemyStrike<Kind, Slot>::DamageRPG() {
  const GameObject* point = world().get(Point);
  if (!point) return;
  const std::array<int, kVictims> masks{Player, Player2, Player3, Player4};
  for (int i = 0; i < kVictims; ++i)
    IsDamage[i] =
        !world().physics().overlapCircle(point->position(), Dis, maskBits(masks[i])).empty();
}

template <StrikeKind Kind, int Slot>
bool EnemyStrike<Kind, Slot>::allowed(int victim) {
  if (teamMode() && contains(kRules.sparedInTeam, victim)) return false;
  if (threeAgainstOne() && contains(kRules.sparedIn3v1, victim)) return false;
  return true;
}

template <StrikeKind Kind, int Slot>
void EnemyStrike<Kind, Slot>::land() {
  for (int i = 0; i < kVictims; ++i) {
    if (!IsDamage[i] || !victimActive(i) || !allowed(i)) continue;
    fighterHealth(i) -= Damage + damageUp<Slot>();
    IsDamage[i] = false;
    if (kKind.soundAtHit && AS) world().playClip(object(), Sound);
  }
}

// ---- super attack (slot 2)

void EnemySuperAttck::onStart() {
  state::EnemySuperAttck::PowerSuperAttckUP = keys::read(world().prefs(), keys::PowerSuperAttckUP);
  state::EnemySuperAttck::SuperAttck = false;
  // An attack cut short by the last scene change must not outlive it.
  state::EnemySuperAttck::PowerSuperAttck = 0.0f;
  timedash = 1;
}

void EnemySuperAttck::onFrame() {
  keys::write(world().prefs(), keys::PowerSuperAttckUP, state::EnemySuperAttck::PowerSuperAttckUP);
  if (!victimActive(2) || !state::EnemySuperAttck::SuperAttck || timedash != 1) return;
  state::EnemySuperAttck::PowerSuperAttck = state::EnemySuperAttck::PowerSuperAttckUP + kPower;
  timedash = 0;
  invoke("timedash_", kLength);
}

void EnemySuperAttck::timedash_() {
  timedash = 1;
  state::EnemySuperAttck::SuperAttck = false;
  state::EnemySuperAttck::PowerSuperAttck = 0.0f;
}

template class EnemyDamageSlot<1>;
template class EnemyDamageSlot<2>;
template class EnemyDamageSlot<3>;
template class EnemyStrike<StrikeKind::Blast, 1>;
template class EnemyStrike<StrikeKind::Blast, 2>;
template class EnemyStrike<StrikeKind::Blast, 3>;
template class EnemyStrike<StrikeKind::Melee, 1>;
template class EnemyStrike<StrikeKind::Melee, 2>;
template class EnemyStrike<StrikeKind::Melee, 3>;

namespace {
template <class S>
TypeBuilder<S> addStrike(ComponentRegistry& r, std::string_view name) {
  auto b = r.add<S>(std::string(name));
  b.field("Damage", &S::Damage)
      .field("Point", &S::Point)
      .field("Dis", &S::Dis)
      .field("Player", &S::Player)
      .field("Player2", &S::Player2)
      .field("Player3", &S::Player3)
      .field("Player4", &S::Player4)
      .op("DamageRPG", &S::DamageRPG);
  return b;
}
}  // namespace

void registerDamage(ComponentRegistry& r) {
  forEachSlot([&]<int Slot>() {
    using P = EnemyDamageSlot<Slot>;
    r.add<P>(std::string(state::EnemyDamageSlot<Slot>::kClass))
        .field("Damage", &P::Damage)
        .field("DamageHead", &P::DamageHead)
        .field("Stop", &P::Stop)
        .op("Box", &P::Box);
    addStrike<EnemyBlast<Slot>>(r, damageRow<Slot>().blastClass);
    using M = EnemyMelee<Slot>;
    addStrike<M>(r, M::Request::kClass).field("Sound", &M::Sound);
  });
  r.add<EnemySuperAttck>("EnemySuperAttck").op("timedash_", &EnemySuperAttck::timedash_);
}

}  // namespace brawl::enemy
