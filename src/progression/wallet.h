// The wallet, the XP level and the coins lying in arenas.
//
// In an arena CoinLevels (coins) and LEVELS (XP and level) keep a running
// match payout while the fight goes on, freeze it at the win and credit it
// once, while the player is active. In the menu CoinShop shows the wallet and
// the level and keeps both stored. Coin is a collectible that only feeds the
// picked-up counter, never the wallet.
#pragma once

#include <cstdint>

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class CoinLevels : public Component {
 public:
  ObjectRef CoinAmount;  // the wallet on the HUD: "250x"
  ObjectRef Cointotal;   // the coin payout on the win panel: "+534"

  void onStart() override;
  void onFrame() override;

  std::int32_t randomPart() const { return CoinRandomly; }

 private:
  std::int32_t CoinTime = 1;  // 1 until the payout is credited
  std::int32_t CoinRandomly = 0;
  std::int32_t Coinweapon = 0;
};

class LEVELS : public Component {
 public:
  ObjectRef levels;     // the XP bar (a slider)
  ObjectRef maxtextXP;  // "35/60xp"
  ObjectRef LevelXP;    // the level number
  ObjectRef TotalXP;    // the XP payout on the win panel: "+812xp"
  float MaxXP = 0.0f;   // the XP threshold

  void onStart() override;
  void onFrame() override;

  std::int32_t randomPart() const { return XPRandmoly; }

 private:
  std::int32_t XPTime = 1;  // 1 until the payout is credited
  std::int32_t XPRandmoly = 0;
  std::int32_t Xpweapon = 0;
};

// The menu's view of the wallet and the level.
class CoinShop : public Component {
 public:
  ObjectRef Coin;      // "x250"
  ObjectRef LevelsXP;  // the level number

  void onStart() override;
  void onFrame() override;
};

// A coin lying in an arena: it spins, and the player's touch takes it.
class Coin : public Component {
 public:
  float SpeedRotiton = 180.0f;  // degrees per second about the vertical axis
  Clip Sound;                   // played where it was taken

  void onStart() override;
  void onFrame() override;
  void onTrigger(const Contact& c) override;

  float spin() const { return angle_; }

 private:
  float angle_ = 0.0f;
  float width_ = 1.0f;  // the coin's own horizontal scale, face on
  bool taken_ = false;
};

void registerWalletComponents(ComponentRegistry& r);

}  // namespace brawl
