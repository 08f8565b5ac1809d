// The fighters' colours. The scene gives each slot its colour; the
// colour-blind-safe palette replaces them with four colours that stay apart
// under the common colour-vision deficiencies (and in team mode with two team
// colours, partners sharing one), and every fighter then also wears its slot's
// shape on its chest, so that no one has to tell fighters apart by colour alone.
#pragma once

#include <array>
#include <string_view>

#include "frontend/gfx.h"

namespace brawl::fe {

enum class Cue { Circle, Triangle, Square, Diamond };

struct SafePalette {
  std::array<RGBA, 4> fighters;  // by combatant slot
  std::array<RGBA, 2> teams;     // the player's side, the other side
  std::array<Cue, 4> cues;       // by combatant slot
};
extern const SafePalette kSafePalette;

// The colour slot `slot` is drawn in: `scene` (its colour in the scene data)
// unless the safe palette is on.
RGBA slotColour(int slot, RGBA scene);
// A health bar's: the slot's, but in versus two against two the side's hue
// for both partners.
RGBA barColour(int slot, RGBA scene);
// The slot of a fighter by its body tag, or of the health bar under it; -1
// for anything else.
int slotOfTag(std::string_view tag);

// The shape cue, centred on `c`, `r` pixels from centre to corner.
void drawCue(Gfx& g, P c, float r, Cue cue, RGBA fill, RGBA ink);

// What a colour looks like under a colour-vision deficiency (the full form:
// protanopia, deuteranopia, tritanopia), and how far apart two colours look
// (CIE 1976 colour difference in CIELAB; about 2.3 is just noticeable).
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
RGBA simulate(RGBA c, Vision v);
float colourDifference(RGBA a, RGBA b);

}  // namespace brawl::fe
