// The music object: the first one made in a run is kept across scene changes
// for good; every later copy (the one in a scene loaded again) removes itself
// as it is made, so the soundtrack neither restarts nor plays twice.
#pragma once

#include "platform/world.h"

namespace brawl {

class SoundtrackManager : public Component {
 public:
  void onCreate() override;
};

}  // namespace brawl
