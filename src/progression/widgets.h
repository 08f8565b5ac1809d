// The shop's and the wallet's scene references to widgets: a reference that
// is missing does nothing.
#pragma once

#include <string>

#include "platform/world.h"

namespace brawl::ui {

inline Widget* widgetOf(World& w, ObjectRef ref) {
  GameObject* o = w.get(ref);
  return o ? o->widget() : nullptr;
}

inline void setText(World& w, ObjectRef ref, std::string text) {
  if (Widget* widget = widgetOf(w, ref)) widget->text = std::move(text);
}

}  // namespace brawl::ui
