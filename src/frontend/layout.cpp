#include "frontend/layout.h"

#include "platform/world.h"
#include "state/language.h"
#include "state/shared.h"

namespace brawl::fe {

namespace {
bool isOnScreenControl(const GameObject& o) {
  const Widget* w = const_cast<GameObject&>(o).widget();
  return w && (w->kind == WidgetKind::Joystick || !w->inputButton.empty());
}
}  // namespace

bool rightToLeftLayout() { return state::LanugueManager::Lanugue == state::kArabic; }

bool mirrored(const GameObject& o) {
  if (!rightToLeftLayout()) return false;
  for (const GameObject* p = &o; p; p = p->parent())
    if (isOnScreenControl(*p)) return false;
  return true;
}

}  // namespace brawl::fe
