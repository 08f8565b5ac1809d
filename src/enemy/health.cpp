/*
 * Keeps a computer fighter's bar, visibility and colliders in step with its shared health. Each
 * frame saves the bonus, updates the bar, applies death while health is at or below zero, then
 * serves a raised revival request. A revival refills health at once but brings the body back in a
 * short sequence, which lowers the request at its end. StopPlayer is true while the fighter may
 * act.
 */
#include "enemy/health.h"

#include <string>

#include "common/modes.h"

namespace brawl::enemy {

template <int Slot>
void EnemyHealthSlot<Slot>::onStart() {
  *kSelf.healthBonus = keys::read(world().prefs(), kSelf.healthBonusKey);
  Rp = object().sprite();
  anim = object().animator();
  showSprite(true);
  common::setBodyCollider(object(), true);
  common::show(world(), HealthSlider, true);
  common::loadOneShot(world().prefs());
  _Health();
  reviving_ = false;
  Shared::Health::StopPlayer = false;  // held until the fight starts
}

template <int Slot>
void EnemyHealthSlot<Slot>::_Health() {
  const std::optional<float> max = common::maxHealthInMode(MaxHealth, *kSelf.healthBonus);
  // Without a maximum for the mode, the bar's range and the current health stay as they were.
  if (!max) return;
  maxHealth_ = *max;
  if (GameObject* bar = world().get(Health))
    if (Widget* w = bar->widget()) w->maxValue = maxHealth_;
  Shared::Health::HealthPlayer = maxHealth_;
}

template <int Slot>
void EnemyHealthSlot<Slot>::onFrame() {
  keys::write(world().prefs(), kSelf.healthBonusKey, *kSelf.healthBonus);

  GameObject* place = world().get(HealthPos);
  const GameObject* follow = world().get(Pos);
  if (place && follow) place->setPosition(follow->position());
  common::setBar(world(), Health, Shared::Health::HealthPlayer);

  if (Shared::Health::HealthPlayer <= 0.0f) {
    common::show(world(), HealthSlider, false);
    // Only the frame of death still finds the slot active: one effect per death.
    if (Shared::Health::StopPlayer) spawnEffect(world(), EffectDeath, object().position());
    // Lowered after the effect check, since this block repeats every frame that health stays at or
    // below zero.
    Shared::Health::StopPlayer = false;
    showSprite(false);
    common::setBodyCollider(object(), false);
    common::show(world(), Head, false);
    Shared::Fire::Pastol = false;  // the firearm is gone
  }

  // Refills every frame until the sequence lowers the request, about six times in 0.1 s at 60
  // frames a second, so the death block is no longer running when the fighter reappears.
  if (*kSelf.revival) {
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
  common::show(world(), HealthSlider, true);
  // Also rearms the death effect, which needs this flag up when health next runs out.
  Shared::Health::StopPlayer = true;
  showSprite(true);
  common::setBodyCollider(object(), true);
  common::show(world(), Head, true);
  Shared::Move::BallsDis = false;
  Shared::Fire::animator = false;  // back unarmed
  *kSelf.revival = false;
  // No wait separates this from lowering the request; otherwise onFrame could find the request up
  // with the guard off and start a second revival.
  reviving_ = false;
}

// True with ground below, the opposite of the jump component's method of the same name.
template <int Slot>
bool EnemyHealthSlot<Slot>::OSNearEdge() const {
  return common::groundBelow(object(), kGroundProbe, Isground);
}

template <int Slot>
void EnemyHealthSlot<Slot>::Col() {
  common::setBodyCollider(object(), true);
  common::show(world(), Head, true);
}

template <int Slot>
void EnemyHealthSlot<Slot>::showSprite(bool on) {
  if (Rp) Rp->enabled = on;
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
