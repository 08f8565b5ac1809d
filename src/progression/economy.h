// The sums behind the wallet, the XP levels and the shop's prices, kept apart
// from the components so that the tables of thresholds and prices can be
// checked on their own. The order of the float operations is part of the
// result: single precision, in the order written here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brawl::economy {

// The three weights every cost formula of the game uses.
inline constexpr std::int32_t kBase = 10;
inline constexpr std::int32_t kBase2 = 20;
inline constexpr std::int32_t kBase3 = 30;

// Coin and XP sums are 32-bit; a sum past the range stays at its end instead
// of wrapping round to the other sign.
inline std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// (k³ × Base) + ((k × k) × Base2) + linear, in single precision: k³ is the
// float power of k, k × k a float product, `linear` an integer product
// converted to float.
inline float cubicCost(std::int32_t k, std::int64_t linear) {
  const auto kf = static_cast<float>(k);
  const auto cube = static_cast<float>(std::pow(static_cast<double>(kf), 3.0));
  return cube * static_cast<float>(kBase) + kf * kf * static_cast<float>(kBase2) +
         static_cast<float>(clamp32(linear));
}

// XP needed to leave `levels`: 10c³ + 20c² + 30c with c = levels + 1.
inline float xpThreshold(std::int32_t levels) {
  const std::int32_t c = clamp32(std::int64_t{levels} + 1);
  return cubicCost(c, std::int64_t{c} * kBase3);
}

// The level term of the match payout: (10c) XOR (60c) XOR (60c) XOR 1 with
// c = levels + 1, on 32-bit integers (the middle two cancel: 10c + 1).
inline std::int32_t levelTerm(std::int32_t levels) {
  const std::int64_t c = std::int64_t{levels} + 1;
  const auto term = [&](std::int64_t weight) {
    return static_cast<std::uint32_t>(clamp32(weight * c));
  };
  return static_cast<std::int32_t>(term(kBase) ^ term(3 * kBase2) ^ term(2 * kBase3) ^ 1u);
}

// What a won match pays, in XP (levelWeight 20) or coins (levelWeight 10):
// random part + 2 × hard factor × (pick-up share + levelWeight × level term)
// + the mode bonuses.
struct PayoutInputs {
  std::int32_t random;     // 1 to 999, drawn when the scene starts
  std::int32_t hard;       // 1 normally, 2 in hard mode
  std::int32_t pickups;    // what the player's pick-ups earned this match
  std::int32_t levels;     // the player's level
  std::int32_t modeBonus;  // the sum of the four mode bonuses
};
inline constexpr std::int32_t kXpLevelWeight = 20;
inline constexpr std::int32_t kCoinLevelWeight = 10;

inline std::int32_t matchPayout(const PayoutInputs& in, std::int32_t levelWeight) {
  const std::int64_t share =
      std::int64_t{in.pickups} + std::int64_t{levelWeight} * levelTerm(in.levels);
  // A stored hard factor may be anything: both factors held to 32 bits keep
  // the product inside 64.
  const std::int64_t factor = clamp32(2 * std::int64_t{in.hard});
  return clamp32(std::int64_t{in.random} + factor * clamp32(share) + in.modeBonus);
}

// The price of the next buy at `upgradeLevel`: 10n³ + 20n² + 30Mn with
// n = upgradeLevel + 1, halved for the screens that halve.
inline float upgradePrice(std::int32_t upgradeLevel, std::int32_t multiplier, bool half) {
  const std::int32_t n = clamp32(std::int64_t{upgradeLevel} + 1);
  const float price = cubicCost(n, std::int64_t{kBase3} * n * multiplier);
  return half ? price * 0.5f : price;
}

// The coins a buy takes: the smallest whole number not below the price.
inline std::int32_t pricePaid(float price) {
  const double up = std::ceil(static_cast<double>(price));
  if (!(up < 2147483647.0)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::max(up, 0.0));
}

}  // namespace brawl::economy
