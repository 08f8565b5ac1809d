#include "frontend/access.h"

#include <algorithm>
#include <cstdint>

#include "state/keys.h"

namespace brawl::fe {

namespace {
Access current;
}

Access readAccess(const Prefs& prefs) {
  Access a;
  a.safePalette = keys::read(prefs, keys::ColourBlindPalette) != 0;
  a.reduceMotion = keys::read(prefs, keys::ReduceShakeAndFlashes) != 0;
  // A size that is not offered reads as the nearest one that is (the distance
  // taken in 64 bits, so a stored value at the int's end does not wrap).
  const std::int64_t percent = keys::read(prefs, keys::TextSize);
  a.textPercent = *std::ranges::min_element(
      kTextPercents, {}, [&](int p) { return p > percent ? p - percent : percent - p; });
  a.oneThumb = keys::read(prefs, keys::OneThumbControls) != 0;
  return a;
}

void writeAccess(Prefs& prefs, const Access& a) {
  keys::write(prefs, keys::ColourBlindPalette, a.safePalette ? 1 : 0);
  keys::write(prefs, keys::ReduceShakeAndFlashes, a.reduceMotion ? 1 : 0);
  keys::write(prefs, keys::TextSize, a.textPercent);
  keys::write(prefs, keys::OneThumbControls, a.oneThumb ? 1 : 0);
}

const Access& accessibility() { return current; }
void setAccess(const Access& a) { current = a; }
float flashStrength() { return current.reduceMotion ? 0.3f : 1.0f; }

}  // namespace brawl::fe
