// The game's sound effects made in code: oscillators, noise and envelopes
// (the soundtrack is in soundtrack.h). The build renders them into sound
// files (brawl_sounds); the game plays those files.
#pragma once

#include <string>
#include <vector>

namespace brawl::fe {

// Mono samples in [-1, 1] at `rate` Hz. Any unknown name gets a short blip.
std::vector<float> synthesize(const std::string& clip, int rate);

}  // namespace brawl::fe
