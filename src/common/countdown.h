// The HUD countdown that repeats for the life of its component: the
// collect-the-balls respawn waves and the health regeneration both count a
// label down from a number, act at zero, and start the next round.
#pragma once

#include <functional>
#include <string_view>

#include "platform/sequence.h"
#include "platform/types.h"

namespace brawl {
class World;
}

namespace brawl::common {

// One round: `seconds` runs down from `from`, the label showing it as a whole
// number one second after another; at 0 `pulse` runs and the label shows
// `word` for a second; then `next` starts the following round.
Sequence countdownRound(World& w, ObjectRef label, float& seconds, float from,
                        std::string_view word, std::function<void()> pulse,
                        std::function<void()> next);

}  // namespace brawl::common
