// The two languages of LanugueManager.Lanugue, and what every settings
// behaviour does with a scene reference: a missing one does nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace brawl::settings {

inline constexpr int kEnglish = 0;
inline constexpr int kArabic = 1;

inline void show(World& w, ObjectRef ref, bool shown) {
  if (auto* o = w.get(ref)) o->setActive(shown);
}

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
