// The window's accessibility choices, stored with the other preferences: the
// colour-blind-safe palette with its shape cues, calmer effects (no screen
// shake, dimmer flashes), larger text and the one-thumb touch layout. The
// drawing reads the current choices from here; the screen sets them.
#pragma once

namespace brawl {
class Prefs;
}

namespace brawl::fe {

struct Access {
  bool safePalette = false;
  bool reduceMotion = false;  // "reduce screen shake and flashes"
  int textPercent = 100;      // 100, 125 or 150
  bool oneThumb = false;
  // On-screen touch controls grow by this much so that they keep their size
  // in millimetres on dense screens (1: as laid out).
  float touchScale = 1.0f;

  float textScale() const { return textPercent / 100.0f; }
  bool operator==(const Access&) const = default;
};

inline constexpr int kTextPercents[] = {100, 125, 150};

// The stored choices (touchScale is the screen's, not stored: 1).
Access readAccess(const Prefs& prefs);
void writeAccess(Prefs& prefs, const Access& a);

const Access& accessibility();
// How bright flashes are drawn: dimmed when reducing flashes.
float flashStrength();
void setAccess(const Access& a);

}  // namespace brawl::fe
