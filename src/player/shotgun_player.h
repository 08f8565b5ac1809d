// A shotgun shot: the pellet group appears where the shot does.
#pragma once

#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class ShotgunPlayer : public Component {
 public:
  std::vector<TemplateRef> AmmoShotgun;  // the first one is spawned

  void onStart() override;
};

}  // namespace brawl
