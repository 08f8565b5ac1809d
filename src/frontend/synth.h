// The game's sounds made in code: oscillators, noise and envelopes for the
// effects (the soundtrack is in music.h). No sound files.
#pragma once

#include <string>
#include <vector>

namespace brawl::fe {

// Mono samples in [-1, 1] at `rate` Hz. Music clips ("music_...") are the
// soundtrack's loop; any other unknown name gets a short blip.
std::vector<float> synthesize(const std::string& clip, int rate);
bool isMusic(const std::string& clip);

}  // namespace brawl::fe
