#include "flow/hud_effects.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "flow/fighters.h"
#include "flow/scene_refs.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

namespace {

// The body tags of combatant slots 0 to 3.
constexpr std::array<std::string_view, flow::kFighterSlots> kBodyTags{"Player", "Player1",
                                                                      "Player2", "Player3"};

// The shared health of the fighter with body tag `tag`, or nullptr.
const float* healthOfTag(std::string_view tag) {
  for (int slot = 0; slot < flow::kFighterSlots; ++slot)
    if (kBodyTags[static_cast<std::size_t>(slot)] == tag) return &flow::fighterHealth(slot);
  return nullptr;
}

constexpr std::string_view kDamageText = "2";
constexpr float kTextJitter = 0.35f;  // the texts of quick hits do not sit on one another

}  // namespace

// ---------------------------------------------------------------- HealthBar

Color HealthBar::colour() const {
  if (state::Team::_3V1) return bar3v1 ? Bar3V1 : barTeam;
  if (state::Team::_Team) return barTeam;
  return Bar;
}

void HealthBar::apply() {
  if (GameObject* o = world().get(Healthbar))
    if (Widget* fill = o->widget()) fill->color = colour();
}

void HealthBar::onStart() { apply(); }

void HealthBar::onFrame() { apply(); }

// ---------------------------------------------------------------- EffectDamageText

void EffectDamageText::onFrame() { flow::setText(world(), text, kDamageText); }

// ---------------------------------------------------------------- EffectHealth

void EffectHealth::onStart() {
  GameObject* fighter = world().findWithTag(Player);
  Effect = fighter ? fighter->ref() : ObjectRef{};
}

void EffectHealth::onFrame() {
  if (GameObject* fighter = world().get(Effect)) object().setPosition(fighter->position());
  const float* health = healthOfTag(Player);
  if (health && *health <= 0.0f) world().destroy(object());
}

// ---------------------------------------------------------------- Destroy

void Destroy::onFrame() {
  // Asked for in every frame, but only the first request can ever land: the
  // later ones would fall after the object is gone, so they are not queued.
  if (!isInvoking("Destroy_")) invoke("Destroy_", Desroy_);
}

void Destroy::Destroy_() { world().destroy(object()); }

// ---------------------------------------------------------------- PlayerCoin

void PlayerCoin::onStart() {
  state::PlayerCoin::CoinAmount = keys::read(world().prefs(), keys::CoinAmount);
}

void PlayerCoin::onFrame() {
  flow::setText(world(), Coin, "x" + std::to_string(state::PlayerCoin::CoinAmount));
  keys::write(world().prefs(), keys::CoinAmount, state::PlayerCoin::CoinAmount);
}

// ---------------------------------------------------------------- DamageTextSpawner

void DamageTextSpawner::onStart() {
  for (int slot = 0; slot < flow::kFighterSlots; ++slot)
    last_[static_cast<std::size_t>(slot)] = flow::fighterHealth(slot);
}

void DamageTextSpawner::onFrame() {
  World& w = world();
  for (int slot = 0; slot < flow::kFighterSlots; ++slot) {
    const auto i = static_cast<std::size_t>(slot);
    const float health = flow::fighterHealth(slot);
    const bool hit = health < last_[i] && last_[i] > 0.0f;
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
  r.add<Destroy>("Destroy").field("Desroy_", &Destroy::Desroy_).op("Destroy_", &Destroy::Destroy_);
  r.add<PlayerCoin>("PlayerCoin").field("Coin", &PlayerCoin::Coin);
  r.add<DamageTextSpawner>("DamageTextSpawner")
      .field("Text", &DamageTextSpawner::Text)
      .field("Anchors", &DamageTextSpawner::Anchors);
}

}  // namespace brawl
