// The game's sounds made in code: oscillators, noise and envelopes for the
// effects, a small sequencer for the two music loops. No sound files.
#pragma once

#include <string>
#include <vector>

namespace brawl::fe {

// Mono samples in [-1, 1] at `rate` Hz. Music clips ("music_...") loop
// seamlessly; any other unknown name gets a short blip.
std::vector<float> synthesize(const std::string& clip, int rate);
bool isMusic(const std::string& clip);

}  // namespace brawl::fe
