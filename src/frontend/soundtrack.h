// The soundtrack, made in code: one 16-bar loop at 100 beats a minute in two
// arrangements of the same length and harmony ("music_main", the full band,
// and "music_break", pad, arpeggio and a soft pulse), so that switching
// between them is a crossfade within the same music. The build renders both
// into sound files (brawl_sounds); the game plays those files.
#pragma once

#include <string>
#include <vector>

namespace brawl::fe {

// Interleaved stereo (left, right) in [-1, 1] at `rate` Hz; the end runs
// seamlessly into the start. Unknown music names get the main arrangement.
std::vector<float> composeMusic(const std::string& clip, int rate);

}  // namespace brawl::fe
