#include "enemy/health.h"

#include <algorithm>
#include <string>

namespace brawl::enemy {

template <int Slot>
void EnemyHealthSlot<Slot>::onStart() {
  Shared::Health::MaxHealthUp = keys::read(world().prefs(), kRow.maxHealthUp);
  Rp = object().sprite();
  anim = object().animator();
  showSprite(true);
  setBodyCollider(true);
  show(HealthSlider, true);
  state::ButtonOneShot::OneShot = keys::read(world().prefs(), keys::OneShot);
  _Health();
  reviving_ = false;
  Shared::Health::StopPlayer = false;  // held until the fight starts
}

template <int Slot>
void EnemyHealthSlot<Slot>::_Health() {
  const std::int32_t oneShot = state::ButtonOneShot::OneShot;
  if (oneShot == 1)
    maxHealth_ = kOneShotHealth;  // any hit kills
  else if (oneShot == 0)
    maxHealth_ = MaxHealth + Shared::Health::MaxHealthUp;
  else
    return;
  if (GameObject* bar = world().get(Health))
    if (Widget* w = bar->widget()) w->maxValue = maxHealth_;
  Shared::Health::HealthPlayer = maxHealth_;
}

template <int Slot>
void EnemyHealthSlot<Slot>::onFrame() {
  keys::write(world().prefs(), kRow.maxHealthUp, Shared::Health::MaxHealthUp);

  GameObject* place = world().get(HealthPos);
  const GameObject* follow = world().get(Pos);
  if (place && follow) place->setPosition(follow->position());
  setBar(Shared::Health::HealthPlayer);

  if (Shared::Health::HealthPlayer <= 0.0f) {
    show(HealthSlider, false);
    // Only the frame of death still finds the slot active: one effect per death.
    if (Shared::Health::StopPlayer) spawnEffect(world(), EffectDeath, object().position());
    Shared::Health::StopPlayer = false;
    showSprite(false);
    setBodyCollider(false);
    show(Head, false);
    Shared::Fire::Pastol = false;  // the firearm is gone
  }

  if (*kRow.respawnRequest) {
    _Health();
    ReHealth();
  }

  if (state::CollectTheBalls::GoToBall && OSNearEdge()) Col();
}

template <int Slot>
void EnemyHealthSlot<Slot>::ReHealth() {
  // The request stays raised until the revival ends; one revival at a time, so
  // a late duplicate cannot bring back a fighter that died again meanwhile.
  if (reviving_) return;
  reviving_ = true;
  startSequence(revival());
}

template <int Slot>
Sequence EnemyHealthSlot<Slot>::revival() {
  co_await wait(kRevivalDelay);
  setBool(anim, anim::isJumping, false);
  setBool(anim, anim::isRuning, false);
  setBool(anim, anim::isIdleing, true);
  setBool(anim, anim::JumpingSwitch, false);
  show(HealthSlider, true);
  Shared::Health::StopPlayer = true;
  showSprite(true);
  setBodyCollider(true);
  show(Head, true);
  Shared::Move::BallsDis = false;
  Shared::Fire::animator = false;  // back unarmed
  *kRow.respawnRequest = false;
  reviving_ = false;
}

template <int Slot>
bool EnemyHealthSlot<Slot>::OSNearEdge() const {
  const Vec2 p = object().position();
  return world()
      .physics()
      .lineCast(p, p + Vec2{0.0f, -kGroundProbe}, maskBits(Isground))
      .has_value();
}

template <int Slot>
void EnemyHealthSlot<Slot>::Col() {
  setBodyCollider(true);
  show(Head, true);
}

template <int Slot>
void EnemyHealthSlot<Slot>::setBar(float value) {
  GameObject* bar = world().get(Health);
  Widget* w = bar ? bar->widget() : nullptr;
  if (!w) return;
  w->value = value;
  w->fill = w->maxValue > 0.0f ? std::clamp(value / w->maxValue, 0.0f, 1.0f) : 0.0f;
}

template <int Slot>
void EnemyHealthSlot<Slot>::setBodyCollider(bool on) {
  if (Body* b = object().body(); b && b->colliderCount() > 0) b->setColliderEnabled(0, on);
}

template <int Slot>
void EnemyHealthSlot<Slot>::showSprite(bool on) {
  if (Rp) Rp->enabled = on;
}

template <int Slot>
void EnemyHealthSlot<Slot>::show(ObjectRef ref, bool on) {
  if (GameObject* o = world().get(ref)) o->setActive(on);
}

template class EnemyHealthSlot<1>;
template class EnemyHealthSlot<2>;
template class EnemyHealthSlot<3>;

void registerHealths(ComponentRegistry& r) {
  forEachSlot([&]<int Slot>() {
    using H = EnemyHealthSlot<Slot>;
    r.add<H>(std::string(H::Shared::Health::kClass))
        .field("Health", &H::Health)
        .field("MaxHealth", &H::MaxHealth)
        .field("HealthSlider", &H::HealthSlider)
        .field("HealthPos", &H::HealthPos)
        .field("Pos", &H::Pos)
        .field("Head", &H::Head)
        .field("Isground", &H::Isground)
        .field("EffectDeath", &H::EffectDeath)
        .op("_Health", &H::_Health)
        .op("ReHealth", &H::ReHealth)
        .op("Col", &H::Col);
  });
}

}  // namespace brawl::enemy
