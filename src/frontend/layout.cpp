#include "frontend/layout.h"

#include "frontend/access.h"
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

bool onScreenControl(const GameObject& o) { return isOnScreenControl(o); }

Vec2 controlPosition(const GameObject& o, Vec2 scenePosition) {
  if (!accessibility().oneThumb || !isOnScreenControl(o)) return scenePosition;
  // The stick in the corner and the buttons in an arc around it, all within
  // a thumb's reach without lifting the hand.
  const Widget& w = *const_cast<GameObject&>(o).widget();
  if (w.kind == WidgetKind::Joystick) return {600, -280};
  if (w.inputButton == "Jump") return {340, -110};
  if (w.inputButton == "Dash") return {600, -30};
  if (w.inputButton == "AttckHand") return {340, -340};
  return scenePosition;
}

std::optional<HudPlace> hudPlace(const GameObject& o) {
  // The collect-the-balls respawn countdown hung over the highest platforms
  // (Twin Towers' top one): it goes up under the XP bar, smaller.
  if (o.name() == "RespownTime")
    return HudPlace{.at = {0, 353}, .size = {400, 42}, .textScale = 0.6f};
  return std::nullopt;
}

bool rightToLeftLayout() { return state::LanugueManager::Lanugue == state::kArabic; }

bool mirrored(const GameObject& o) {
  if (!rightToLeftLayout()) return false;
  for (const GameObject* p = &o; p; p = p->parent())
    if (isOnScreenControl(*p)) return false;
  return true;
}

}  // namespace brawl::fe
