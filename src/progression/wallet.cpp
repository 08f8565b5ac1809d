/*
 * Turns match results into coins and XP, and XP into levels. CoinLevels and LEVELS follow the same
 * path each frame: store the shared values, recompute the payout until WinXpCoin is set, then add
 * it once when Pluslevel is raised while the player is active. Each has its own Pluslevel flag and
 * random part, so the two payouts are credited independently. Because storing comes first in
 * onFrame, a credit reaches the preferences on the following frame.
 */
#include "progression/wallet.h"

#include <cmath>
#include <string>

#include "common/scene_refs.h"
#include "progression/economy.h"
#include "progression/widgets.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

namespace {

// The random part of a payout: 1 to 999 inclusive.
constexpr int kRandomMin = 1;
constexpr int kRandomEnd = 1000;

// What each level-up adds to every enemy fighter, for good.
constexpr float kEnemyDamageStep = 0.1f;
constexpr float kEnemyHealthStep = 0.3f;

constexpr std::string_view kCoinTaker = "Player";

// The four mode bonuses, added alike to the XP and the coin payout.
std::int32_t modeBonus() {
  // The cast on the first term makes the whole left-to-right sum 64-bit, so clamp32 sees the true
  // total.
  return economy::clamp32(std::int64_t{state::OneShot::XP_CoinOneShot} +
                          state::CollectTheBalls::XPCoinBalls + state::RPG47Button::RpgXPCoin +
                          state::Team::XPCoin3VS1);
}

std::int32_t payout(std::int32_t random, std::int32_t pickups, std::int32_t levelWeight) {
  return economy::matchPayout({.random = random,
                               .hard = state::ButtonHard::DamageHard,
                               .pickups = pickups,
                               .levels = state::LEVELS::Levels,
                               .modeBonus = modeBonus()},
                              levelWeight);
}

bool playerActive() { return state::combatant<state::kPlayerSlot>().isActive(); }

void strengthenEnemies() {
  for (float* damage : {&state::EnemyDamage::DamageUp, &state::EnemyDamage1::DamageUp,
                        &state::EnemyDamage2::DamageUp})
    *damage += kEnemyDamageStep;
  for (float* health : {&state::EnemyHealth::MaxHealthUp, &state::EnemyHealth1::MaxHealthUp,
                        &state::EnemyHealth2::MaxHealthUp})
    *health += kEnemyHealthStep;
}

}  // namespace

// ---------------------------------------------------------------- CoinLevels

void CoinLevels::onStart() {
  CoinTime = 1;
  state::CoinLevels::Coin = keys::read(world().prefs(), keys::CoinForLevels);
  state::CoinLevels::Pluslevel = false;
  state::CoinLevels::CoinDubal = 0;
  Coinweapon = 0;
  // Drawn once per start, so the payout shown does not jump from frame to frame.
  CoinRandomly = world().randomRange(kRandomMin, kRandomEnd);
}

void CoinLevels::onFrame() {
  World& w = world();
  Coinweapon = state::WeaponTake::CoinWeapon;
  keys::write(w.prefs(), keys::Coin, state::CoinLevels::Coin);
  common::setText(w, CoinAmount, std::to_string(state::CoinLevels::Coin) + "x");
  // Once the win is flagged, Coin_ keeps its last value, so later pickups no longer change the
  // payout.
  if (!state::Winner::WinXpCoin)
    state::CoinLevels::Coin_ = payout(CoinRandomly, Coinweapon, economy::kCoinLevelWeight);
  // With 250 coins and a payout of 534 the wallet becomes 784. CoinTime then drops to 0, so a
  // second Pluslevel before the next onStart pays nothing.
  if (playerActive() && CoinTime == 1 && state::CoinLevels::Pluslevel) {
    state::CoinLevels::CoinDubal = state::CoinLevels::Coin_;
    state::CoinLevels::Coin =
        economy::clamp32(std::int64_t{state::CoinLevels::Coin} + state::CoinLevels::Coin_);
    state::CoinLevels::Pluslevel = false;
    CoinTime = 0;
  }
  common::setText(w, Cointotal, "+" + std::to_string(state::CoinLevels::Coin_));
}

// ---------------------------------------------------------------- LEVELS

void LEVELS::onStart() {
  XPTime = 1;
  auto& prefs = world().prefs();
  state::LEVELS::XP = keys::read(prefs, keys::XP);
  // Must be loaded before the first onFrame, which stores MaxXP before computing it anew.
  MaxXP = keys::read(prefs, keys::MaxXP);
  state::LEVELS::Levels = keys::read(prefs, keys::Levels);
  // The bar keeps the stored threshold as its maximum while the scene lives.
  if (Widget* bar = ui::widgetOf(world(), levels)) bar->maxValue = MaxXP;
  state::LEVELS::Pluslevel = false;
  state::LEVELS::XpDubal = 0;
  Xpweapon = 0;
  XPRandmoly = world().randomRange(kRandomMin, kRandomEnd);
}

void LEVELS::onFrame() {
  World& w = world();
  auto& prefs = w.prefs();
  keys::write(prefs, keys::XP, state::LEVELS::XP);
  keys::write(prefs, keys::MaxXP, MaxXP);  // still last frame's threshold
  keys::write(prefs, keys::Levels, state::LEVELS::Levels);
  common::setText(w, LevelXP, std::to_string(state::LEVELS::Levels));
  MaxXP = economy::xpThreshold(state::LEVELS::Levels);
  if (!state::Winner::WinXpCoin)
    state::LEVELS::XP_ = payout(XPRandmoly, Xpweapon, economy::kXpLevelWeight);
  // One level at most per frame; XP above the threshold is dropped.
  if (MaxXP <= static_cast<float>(state::LEVELS::XP)) {
    // With a threshold of 60, XP of 60 or 75 both give one level and restart at 0.
    state::LEVELS::Levels = economy::clamp32(std::int64_t{state::LEVELS::Levels} + 1);
    state::LEVELS::XP = 0;
    strengthenEnemies();
  }
  // The bar is set before the credit below and the XP label after it, so the bar shows a payout
  // one frame later.
  if (Widget* bar = ui::widgetOf(w, levels)) bar->value = static_cast<float>(state::LEVELS::XP);
  Xpweapon = state::WeaponTake::XpWeapon;
  // The level check has already run, so credited XP meets the threshold on the next frame: 35 plus
  // 812 gives 847, then one level-up and 0 XP if the threshold is 60.
  if (playerActive() && XPTime == 1 && state::LEVELS::Pluslevel) {
    state::LEVELS::XpDubal = state::LEVELS::XP_;
    state::LEVELS::XP = economy::clamp32(std::int64_t{state::LEVELS::XP} + state::LEVELS::XP_);
    state::LEVELS::Pluslevel = false;
    XPTime = 0;
  }
  common::setText(w, TotalXP, "+" + std::to_string(state::LEVELS::XP_) + "xp");
  common::setText(w, maxtextXP,
                  std::to_string(state::LEVELS::XP) + "/" + common::generalFormat(MaxXP) + "xp");
}

// ---------------------------------------------------------------- CoinShop

void CoinShop::onStart() {
  // Loaded first because onFrame writes both values straight back.
  auto& prefs = world().prefs();
  state::CoinLevels::Coin = keys::read(prefs, keys::Coin);
  state::LEVELS::Levels = keys::read(prefs, keys::Levels);
}

void CoinShop::onFrame() {
  World& w = world();
  // This also saves coins that an UpgradeScreen took from the shared wallet.
  keys::write(w.prefs(), keys::Coin, state::CoinLevels::Coin);
  keys::write(w.prefs(), keys::Levels, state::LEVELS::Levels);
  common::setText(w, Coin, "x" + std::to_string(state::CoinLevels::Coin));
  common::setText(w, LevelsXP, std::to_string(state::LEVELS::Levels));
}

// ---------------------------------------------------------------- Coin

void Coin::onStart() { width_ = object().localScale().x; }

void Coin::onFrame() {
  angle_ = std::fmod(angle_ + SpeedRotiton * static_cast<float>(world().time().delta), 360.0f);
  // A turn about the vertical axis, seen side on: the coin narrows to its
  // edge and widens again.
  Vec2 s = object().localScale();
  // Scaled from the stored width_, not from the current x, which would stay shrunken after passing
  // the edge. At 180 degrees per second, 0.5 seconds gives 90 degrees and almost no width; at 180
  // degrees the coin is mirrored at full width.
  s.x = width_ * std::cos(angle_ * 3.14159265f / 180.0f);
  object().setLocalScale(s);
}

void Coin::onTrigger(const Contact& c) {
  // taken_ keeps a further contact from counting the coin twice, should one arrive before the
  // object is gone.
  if (taken_ || c.otherTag != kCoinTaker) return;
  taken_ = true;
  state::PlayerCoin::CoinAmount = economy::clamp32(std::int64_t{state::PlayerCoin::CoinAmount} + 1);
  world().playClipAt(Sound, c.otherPosition);
  world().destroy(object());
}

void registerWalletComponents(ComponentRegistry& r) {
  r.add<CoinLevels>("CoinLevels")
      .field("CoinAmount", &CoinLevels::CoinAmount)
      .field("Cointotal", &CoinLevels::Cointotal);
  r.add<LEVELS>("LEVELS")
      .field("levels", &LEVELS::levels)
      .field("maxtextXP", &LEVELS::maxtextXP)
      .field("LevelXP", &LEVELS::LevelXP)
      .field("TotalXP", &LEVELS::TotalXP);
  r.add<CoinShop>("CoinShop").field("Coin", &CoinShop::Coin).field("LevelsXP", &CoinShop::LevelsXP);
  r.add<Coin>("Coin").field("SpeedRotiton", &Coin::SpeedRotiton).field("Sound", &Coin::Sound);
}

}  // namespace brawl
