#include "common/countdown.h"

#include <string>

#include "common/scene_refs.h"
#include "platform/world.h"

namespace brawl::common {

Sequence countdownRound(World& w, ObjectRef label, float& seconds, float from,
                        std::string_view word, std::function<void()> pulse,
                        std::function<void()> next) {
  // The word outlives the caller's frame: keep a copy in the round.
  const std::string shown(word);
  seconds = from;
  for (;;) {
    setText(w, label, generalFormat(seconds));
    co_await wait(1.0);
    seconds -= 1.0f;
    if (seconds <= 0.0f) break;
  }
  pulse();
  setText(w, label, shown);
  co_await wait(1.0);
  next();
}

}  // namespace brawl::common
