/*
 * Keeps the player's health in shared state and acts on it once a frame: the bar is updated,
 * health at 0 or below switches the fighter off, and a raised respawn request refills health and
 * starts the timed revival. StopPlayer is the held flag that ties these together: it is set at
 * start and at death, and cleared by ReHealth.
 */
#include "player/player_health.h"

#include "common/modes.h"
#include "common/scene_refs.h"
#include "player/fighter_parts.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr float kGroundProbe = 3.0f;  // how far below the fighter ground still counts
constexpr double kRevivalDelay = 0.1;
}  // namespace

void PlayerHealth::onStart() {
  Rp = object().sprite();
  if (Rp) Rp->enabled = true;
  common::show(world(), HealthSlider, true);
  common::setBodyCollider(object(), true);

  auto& prefs = world().prefs();
  const state::Combatant& me = player::self();
  *me.healthBonus = keys::read(prefs, me.healthBonusKey);
  // The upgrade bonus and the one-shot mode both go into the maximum, so both are loaded before
  // _Health runs.
  common::loadOneShot(prefs);

  _Health();
  state::PlayerHealth::StopPlayer = true;
}

void PlayerHealth::_Health() {
  const std::optional<float> max = common::maxHealthInMode(MaxHealth, *player::self().healthBonus);
  // Without a maximum, the bar and the current health stay as they are.
  if (!max) return;
  maxHealth_ = *max;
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
  common::setBar(w, Health, health);

  if (health <= 0.0f) {
    common::show(w, HealthSlider, false);
    // Once per death, and never for a fighter that was still held.
    if (!state::PlayerHealth::StopPlayer)
      common::spawnEffect(w, EffectDeath, object().position(), 0.0f);
    // Set after the test above, so the next frame at zero health finds the fighter held and spawns
    // no second effect.
    state::PlayerHealth::StopPlayer = true;
    setEnabledParts(false);
    state::PastolFire::Pastol = false;
  }

  if (state::Respown::_Player) {
    // Health is refilled before the 0.1 s wait, so the death branch does not run again while
    // ReHealth is pending.
    _Health();
    startSequence(ReHealth());
  }

  // Coming after the death branch, this can turn the body collider and head back on in the same
  // frame; the sprite is left alone.
  if (state::CollectTheBalls::GoToBall && OSNearEdge()) Col();
}

bool PlayerHealth::OSNearEdge() const {
  return common::groundBelow(object(), kGroundProbe, Isground);
}

void PlayerHealth::Col() {
  common::setBodyCollider(object(), true);
  common::show(world(), Head, true);
}

void PlayerHealth::setEnabledParts(bool on) {
  if (Rp) Rp->enabled = on;
  common::setBodyCollider(object(), on);
  common::show(world(), Head, on);
}

Sequence PlayerHealth::ReHealth() {
  co_await wait(kRevivalDelay);
  if (auto* a = object().animator()) {
    a->setBool(player::kUnarmed.jumping, false);
    a->setBool(player::kUnarmed.running, false);
    a->setBool(player::kUnarmed.idle, true);
    a->setBool(anim::JumpingSwitch, false);
  }
  common::show(world(), HealthSlider, true);
  state::PlayerHealth::StopPlayer = false;
  setEnabledParts(true);
  state::PastolFire::animator = false;  // the revived fighter is unarmed
  state::Respown::_Player = false;
}

}  // namespace brawl
