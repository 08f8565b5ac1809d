// What the settings behaviours do with a widget reference (a missing one does
// nothing), and the scene faults they find themselves.
#pragma once

#include <string>

#include "platform/world.h"

namespace brawl::settings {

inline Widget* widgetOf(World& w, ObjectRef ref) {
  auto* o = w.get(ref);
  return o ? o->widget() : nullptr;
}

// A scene data fault found once the fields are set (two arrays that must
// match): names the object by its path, as the loader does for a field.
[[noreturn]] inline void badScene(const Component& c, const std::string& field,
                                  const std::string& why) {
  std::string path = c.object().name();
  for (GameObject* p = c.object().parent(); p; p = p->parent()) path = p->name() + "/" + path;
  throw SpawnError(path, std::string(c.typeName()) + "." + field, why);
}

}  // namespace brawl::settings
