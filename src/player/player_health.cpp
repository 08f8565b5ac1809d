#include "player/player_health.h"

#include <algorithm>

#include "player/fighter_parts.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr std::int32_t kOneShotOn = 1;
constexpr std::int32_t kOneShotOff = 0;
constexpr float kOneShotHealth = 0.1f;  // one-shot mode: any hit kills
constexpr float kGroundProbe = 3.0f;    // how far below the fighter ground still counts
constexpr double kRevivalDelay = 0.1;
}  // namespace

void PlayerHealth::onStart() {
  Rp = object().sprite();
  if (Rp) Rp->enabled = true;
  player::show(world(), HealthSlider, true);
  player::setBodyCollider(object(), true);

  auto& prefs = world().prefs();
  state::HealthUpgrade::HealthUpgrade_ = keys::read(prefs, keys::HealthUp);
  state::ButtonOneShot::OneShot = keys::read(prefs, keys::OneShot);

  _Health();
  state::PlayerHealth::StopPlayer = true;
}

void PlayerHealth::_Health() {
  const std::int32_t mode = state::ButtonOneShot::OneShot;
  if (mode == kOneShotOn) {
    maxHealth_ = kOneShotHealth;
  } else if (mode == kOneShotOff) {
    maxHealth_ = state::HealthUpgrade::HealthUpgrade_ + MaxHealth;
  } else {
    return;
  }
  if (auto* o = world().get(Health))
    if (auto* w = o->widget()) w->maxValue = maxHealth_;
  // Filled even without a bar: a stale value from the last scene must not
  // leave the fighter dead or half dead.
  state::PlayerHealth::HealthPlayer = maxHealth_;
}

void PlayerHealth::onFrame() {
  auto& w = world();
  GameObject* anchor = w.get(HealthPos);
  GameObject* point = w.get(Pos);
  if (anchor && point) anchor->setPosition(point->position());
  const float health = state::PlayerHealth::HealthPlayer;
  if (auto* o = w.get(Health))
    if (auto* bar = o->widget()) {
      bar->value = health;
      bar->fill = bar->maxValue > 0.0f ? std::clamp(health / bar->maxValue, 0.0f, 1.0f) : 0.0f;
    }

  if (health <= 0.0f) {
    player::show(w, HealthSlider, false);
    // Once per death, and never for a fighter that was still held.
    if (!state::PlayerHealth::StopPlayer)
      player::spawnEffect(w, EffectDeath, object().position(), 0.0f);
    state::PlayerHealth::StopPlayer = true;
    setEnabledParts(false);
    state::PastolFire::Pastol = false;
  }

  if (state::Respown::_Player) {
    _Health();
    startSequence(ReHealth());
  }

  if (state::CollectTheBalls::GoToBall && OSNearEdge()) Col();
}

bool PlayerHealth::OSNearEdge() const {
  const Vec2 from = object().position();
  const Vec2 to = from - Vec2{0.0f, kGroundProbe};
  return world().physics().lineCast(from, to, static_cast<std::uint32_t>(Isground)).has_value();
}

void PlayerHealth::Col() {
  player::setBodyCollider(object(), true);
  player::show(world(), Head, true);
}

void PlayerHealth::setEnabledParts(bool on) {
  if (Rp) Rp->enabled = on;
  player::setBodyCollider(object(), on);
  player::show(world(), Head, on);
}

Sequence PlayerHealth::ReHealth() {
  co_await wait(kRevivalDelay);
  if (auto* a = object().animator()) {
    a->setBool(player::kUnarmed.jumping, false);
    a->setBool(player::kUnarmed.running, false);
    a->setBool(player::kUnarmed.idle, true);
    a->setBool(player::kJumpingSwitch, false);
  }
  player::show(world(), HealthSlider, true);
  state::PlayerHealth::StopPlayer = false;
  setEnabledParts(true);
  state::PastolFire::animator = false;  // the revived fighter is unarmed
  state::Respown::_Player = false;
}

}  // namespace brawl
