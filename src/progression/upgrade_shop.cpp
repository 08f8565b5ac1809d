/*
 * Runs one shop screen: preferences are read once at start, and each frame recomputes the price
 * from the upgrade level, refreshes the widgets and stores the results. A press changes only
 * memory, so the following onFrame saves the new level and bonus. The coins are taken from the
 * shared wallet, which this code does not store; CoinShop does that.
 */
#include "progression/upgrade_shop.h"

#include <string>
#include <utility>

#include "common/scene_refs.h"
#include "progression/economy.h"
#include "progression/widgets.h"

namespace brawl {

namespace {

constexpr Color kAffordable{255, 255, 255, 255};
constexpr Color kTooDear{255, 0, 0, 255};

float wallet() { return static_cast<float>(state::CoinLevels::Coin); }

}  // namespace

void UpgradeScreen::onStart() {
  AS = object().audio();
  auto& prefs = world().prefs();
  Price_ = keys::read(prefs, row_.price);
  LevelWeapon_ = keys::read(prefs, row_.level);
  *row_.bonus = keys::read(prefs, row_.value);
}

void UpgradeScreen::onFrame() {
  World& w = world();
  // Price_ follows from LevelWeapon_, so the stored price loaded at start lasts only until this
  // line.
  Price_ = economy::upgradePrice(LevelWeapon_, row_.multiplier, row_.half);
  common::setText(w, Price, common::generalFormat(Price_));
  common::setText(w, LevelWeapon, std::to_string(LevelWeapon_));
  auto& prefs = w.prefs();
  keys::write(prefs, row_.price, Price_);
  keys::write(prefs, row_.level, LevelWeapon_);
  keys::write(prefs, row_.value, *row_.bonus);
  if (Widget* price = ui::widgetOf(w, Price))
    price->textColor = Price_ > wallet() ? kTooDear : kAffordable;
  if (Widget* buy = ui::widgetOf(w, button))
    buy->interactable = LevelWeapon_ < state::LEVELS::Levels;
}

void UpgradeScreen::Upgrade() {
  const bool belowCap = LevelWeapon_ < state::LEVELS::Levels;
  // Rows without silentAtCap go on to the error check below, so at the cap a price above the
  // wallet can still play Error.
  if (row_.silentAtCap && !belowCap) return;
  // The price shown stays until the next frame computes the new one.
  if (belowCap && Price_ < wallet()) {
    // Widened to 64 bits so the addition cannot overflow before clamp32 narrows it.
    LevelWeapon_ = economy::clamp32(std::int64_t{LevelWeapon_} + 1);
    *row_.bonus += row_.step;
    state::CoinLevels::Coin =
        economy::clamp32(std::int64_t{state::CoinLevels::Coin} - economy::pricePaid(Price_));
    play(sound);
  }
  if (row_.errorSound && Price_ > wallet()) play(Error);
}

// Without an audio source on the object the screen stays silent.
void UpgradeScreen::play(const Clip& clip) {
  if (AS) world().playClip(object(), clip);
}

void registerUpgradeScreens(ComponentRegistry& r) {
  common::registerRows<UpgradeScreen, kUpgradeRows>(r, [](auto type, const UpgradeRow& row) {
    type.template field<ObjectRef>("Price", &UpgradeScreen::Price)
        .template field<ObjectRef>("LevelWeapon", &UpgradeScreen::LevelWeapon)
        .template field<ObjectRef>("button", &UpgradeScreen::button)
        .template field<Clip>("sound", &UpgradeScreen::sound)
        .op("Upgrade", &UpgradeScreen::Upgrade);
    // The screen without an error sound has no clip for it either.
    if (row.errorSound) type.template field<Clip>("Error", &UpgradeScreen::Error);
  });
}

}  // namespace brawl
