// The widget a scene reference points at, or nullptr: a reference that is
// missing does nothing.
#pragma once

#include "platform/world.h"

namespace brawl::ui {

inline Widget* widgetOf(World& w, ObjectRef ref) {
  GameObject* o = w.get(ref);
  return o ? o->widget() : nullptr;
}

}  // namespace brawl::ui
