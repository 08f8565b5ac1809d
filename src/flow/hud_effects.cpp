/*
 * Turns the shared match state into what the screen shows. Components that depend on that state
 * poll it every frame, so code that changes health, coins or the match mode has nobody to notify.
 * The damage spawner finds hits by comparing each fighter's health with the value it kept from the
 * frame before. The coin counter works both ways: it loads the stored count at start, then shows
 * and saves the shared one.
 */
#include "flow/hud_effects.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/scene_refs.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

namespace {

// The shared health of the fighter whose body carries `tag`, or nullptr.
const float* healthOfTag(std::string_view tag) {
  // The pointer leads to the live shared value, so it must not be kept as a snapshot. An unknown
  // tag gives nullptr, which EffectHealth takes as no reason to vanish.
  for (const state::Combatant& fighter : state::kCombatants)
    if (fighter.bodyTag == tag) return fighter.health;
  return nullptr;
}

constexpr std::string_view kDamageText = "2";
constexpr float kTextJitter = 0.35f;  // the texts of quick hits do not sit on one another

}  // namespace

// ---------------------------------------------------------------- HealthBar

Color HealthBar::colour() const {
  // In three-against-one the lone fighter's bar takes barTeam and the other three take Bar3V1.
  // Free-for-all leaves the switch and gets Bar.
  switch (state::matchMode()) {
    case state::MatchMode::ThreeVsOne:
      return bar3v1 ? Bar3V1 : barTeam;
    case state::MatchMode::Team:
      return barTeam;
    case state::MatchMode::FreeForAll:
      break;
  }
  return Bar;
}

void HealthBar::apply() {
  if (GameObject* o = world().get(Healthbar))
    if (Widget* fill = o->widget()) fill->color = colour();
}

void HealthBar::onStart() { apply(); }

void HealthBar::onFrame() { apply(); }

// ---------------------------------------------------------------- EffectDamageText

void EffectDamageText::onFrame() { common::setText(world(), text, kDamageText); }

// ---------------------------------------------------------------- EffectHealth

void EffectHealth::onStart() {
  // The search runs once. If no object carries the tag at this moment, the effect stays where it
  // was placed.
  GameObject* fighter = world().findWithTag(Player);
  Effect = fighter ? fighter->ref() : ObjectRef{};
}

void EffectHealth::onFrame() {
  if (GameObject* fighter = world().get(Effect)) object().setPosition(fighter->position());
  // Health is looked up by tag rather than through Effect, so the effect still goes at death when
  // the fighter's object was not found or no longer exists.
  const float* health = healthOfTag(Player);
  if (health && *health <= 0.0f) world().destroy(object());
}

// ---------------------------------------------------------------- Destroy

void Destroy::onFrame() {
  // Asked for in every frame, but only the first request can ever land: the
  // later ones would fall after the object is gone, so they are not queued.
  if (!isInvoking(kTimedCalls("Destroy_"))) invoke(kTimedCalls("Destroy_"), Desroy_);
}

void Destroy::Destroy_() { world().destroy(object()); }

// ---------------------------------------------------------------- PlayerCoin

void PlayerCoin::onStart() {
  // This has to come before the first onFrame, which writes the shared count back and would
  // otherwise overwrite the stored one.
  state::PlayerCoin::CoinAmount = keys::read(world().prefs(), keys::CoinAmount);
}

void PlayerCoin::onFrame() {
  common::setText(world(), Coin, "x" + std::to_string(state::PlayerCoin::CoinAmount));
  keys::write(world().prefs(), keys::CoinAmount, state::PlayerCoin::CoinAmount);
}

// ---------------------------------------------------------------- DamageTextSpawner

void DamageTextSpawner::onStart() {
  // Without this the kept values would be 0, and a fall from 100 to 90 before the first frame
  // would fail the test for a living fighter and show no text.
  for (const state::Combatant& fighter : state::kCombatants)
    last_[static_cast<std::size_t>(fighter.slot)] = *fighter.health;
}

void DamageTextSpawner::onFrame() {
  World& w = world();
  for (const state::Combatant& fighter : state::kCombatants) {
    const auto i = static_cast<std::size_t>(fighter.slot);
    const float health = *fighter.health;
    // A fall from 10 to 0 still counts, while 0 to -5 does not, as the fighter was already dead.
    // Several hits within one frame give one text.
    const bool hit = health < last_[i] && last_[i] > 0.0f;
    // Stored before the skips below, so healing moves the baseline as well: after 50 to 80, a hit
    // down to 70 is compared with 80 and seen.
    last_[i] = health;
    if (!hit || Text.isNone() || i >= Anchors.size()) continue;
    GameObject* anchor = w.get(Anchors[i]);
    if (!anchor) continue;
    const Vec2 at = anchor->position() + Vec2{w.randomRange(-kTextJitter, kTextJitter), 0.0f};
    w.instantiate(Text.name, at, 0.0f);
  }
}

void registerHudComponents(ComponentRegistry& r) {
  r.add<HealthBar>("HealthBar")
      .field("Healthbar", &HealthBar::Healthbar)
      .field("barTeam", &HealthBar::barTeam)
      .field("Bar", &HealthBar::Bar)
      .field("Bar3V1", &HealthBar::Bar3V1)
      .field("bar3v1", &HealthBar::bar3v1);
  r.add<EffectDamageText>("EffectDamageText").field("text", &EffectDamageText::text);
  r.add<EffectHealth>("EffectHealth").field("Player", &EffectHealth::Player);
  // Two names one letter apart: Desroy_ is the lifetime field, Destroy_ the operation the timer
  // calls.
  r.add<Destroy>("Destroy").field("Desroy_", &Destroy::Desroy_).op("Destroy_", &Destroy::Destroy_);
  r.add<PlayerCoin>("PlayerCoin").field("Coin", &PlayerCoin::Coin);
  r.add<DamageTextSpawner>("DamageTextSpawner")
      .field("Text", &DamageTextSpawner::Text)
      .field("Anchors", &DamageTextSpawner::Anchors);
}

}  // namespace brawl
