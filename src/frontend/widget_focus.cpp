/*
 * Turns the scene's widgets into the list of targets that keyboard or controller focus can move
 * between. widgetFocus() finds the topmost modal panel, then keeps the controls that lie inside
 * it, are drawn and have an uncovered centre. Each target carries an id packed from its object
 * reference, which objectOfId() turns back into the object, and a disabled one also carries the
 * text from lockReason(). The operations bound to a widget's click decide whether it is a main or
 * a back target.
 */
#include "frontend/widget_focus.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "frontend/layout.h"
#include "frontend/words.h"
#include "platform/world.h"
#include "state/shared.h"

namespace brawl::fe {

namespace {

// Where the focus starts on a screen, and what going back presses.
constexpr std::string_view kMainOps[] = {"Pasue.NextLevel", "Pasue.Resume",
                                         "LanugueManager.PanelStart"};
// Two operations are also in kMainOps, so one widget can be both the main and the back target.
constexpr std::string_view kBackOps[] = {"Shop._PanelShopfalse",  "DailyRewardPanel.Panel_",
                                         "LanugueManager.Panel2", "LanugueManager.PanelStart",
                                         "RateGame.NotNow",       "Pasue.Resume"};

bool bound(const Widget& w, std::span<const std::string_view> ops) {
  return std::ranges::any_of(w.onClick, [&](const Binding& b) {
    return std::ranges::find(ops, std::string_view(b.op)) != std::end(ops);
  });
}

bool inside(const GameObject& o, const GameObject* ancestor) {
  // With no panel open, every widget counts as inside.
  if (!ancestor) return true;
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

bool endsWith(std::string_view s, std::string_view end) {
  // The size test must come first: the unsigned subtraction would wrap for a shorter `s`, and
  // substr would throw.
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The topmost open panel that holds the screen, if one is open.
GameObject* topPanel(const std::vector<GameObject*>& widgets) {
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    if (isModalPanel(**it)) return *it;
  return nullptr;
}

}  // namespace

std::string lockReason(World& world, GameObject& button) {
  const Widget* w = button.widget();
  if (!w) return {};
  for (const Binding& click : w->onClick) {
    const std::string_view op = click.op;
    // With Levels at 4 the text names level 5.
    if (endsWith(op, ".Upgrade")) {
      // An upgrade stops at the player's level.
      const std::string level = std::to_string(state::LEVELS::Levels + 1);
      return rightToLeftLayout() ? "ارفع مستواك إلى " + level + " للترقية"
                                 : "Reach level " + level + " to upgrade";
    }
    if (endsWith(op, ".On")) {
      // A mode switch below its level wears its lock label; one that an
      // excluding mode keeps off does not.
      if (GameObject* parent = button.parent())
        for (ObjectRef r : parent->children()) {
          GameObject* label = world.get(r);
          const Widget* lw = label ? label->widget() : nullptr;
          // A sibling counts as the lock label only if it is active, has text and its rectangle
          // contains the button's centre.
          if (!lw || label == &button || lw->text.empty() || !label->activeInHierarchy() ||
              !widgetRect(*label).contains(widgetRect(button).center))
            continue;
          return rightToLeftLayout() ? "يُفتح عند " + lw->text : "Unlocks at " + lw->text;
        }
      if (op == "buttonTeam.On")
        return inLanguage("Off while 3 VS 1 is on", "متوقف ما دام وضع 3 ضد 1 يعمل");
      if (op == "ButtonOneShot.On")
        return inLanguage("Off while COLLECT THE BALLS is on", "متوقف ما دام وضع اجمع الكرات يعمل");
    }
    if (op.find(".ClimeClick") != std::string_view::npos)
      return inLanguage("Not ready yet", "ليست جاهزة بعد");
  }
  return {};
}

// Index 2 with generation 3 gives 0x0000000200000003.
std::uint64_t objectId(ObjectRef r) { return (std::uint64_t{r.index} << 32) | r.generation; }

GameObject* objectOfId(World& world, std::uint64_t id) {
  // The top bit marks the window's own buttons, which have no object behind them.
  if (id & kOwnIds) return nullptr;
  ObjectRef r;
  r.index = static_cast<std::uint32_t>(id >> 32);
  r.generation = static_cast<std::uint32_t>(id);
  return world.get(r);
}

std::optional<FocusScreen> widgetFocus(World& world, const UiState& ui) {
  const std::vector<GameObject*> widgets = screenWidgets(world);
  GameObject* panel = topPanel(widgets);
  const bool match =
      std::ranges::any_of(widgets, [](GameObject* o) { return onScreenControl(*o); });
  if (match && !panel) return std::nullopt;
  FocusScreen screen;
  screen.scope = panel ? objectId(panel->ref()) : 0;
  screen.rightToLeft = rightToLeftLayout();
  for (GameObject* o : widgets) {
    const Widget& w = *o->widget();
    // A disabled slider is dropped here, while a disabled button or input field stays as a target
    // with its reason.
    const bool control = w.kind == WidgetKind::Button || w.kind == WidgetKind::InputField ||
                         (w.kind == WidgetKind::Slider && w.interactable);
    if (!control || onScreenControl(*o) || !inside(*o, panel) || !drawnOnScreen(*o, &ui)) continue;
    const WidgetRect r = widgetRect(*o);
    if (!uncoveredAfter(widgets, *o, r.center, &ui)) continue;
    FocusTarget t;
    t.id = objectId(o->ref());
    t.rect = r;
    t.enabled = w.interactable;
    t.main = bound(w, kMainOps);
    t.back = bound(w, kBackOps);
    t.slider = w.kind == WidgetKind::Slider;
    if (!t.enabled) t.reason = lockReason(world, *o);
    screen.targets.push_back(std::move(t));
    // An own button follows the widget it is tied to, so it is left out when that widget was
    // skipped. The loop must go by reference, since the address is compared with what
    // ownButtonAt() finds at the button's centre.
    for (const OwnButton& b : ui.own)
      if (b.after == o->ref() && ownButtonAt(world, ui, b.rect.center) == &b)
        screen.targets.push_back({.id = b.id, .rect = b.rect});
  }
  return screen;
}

}  // namespace brawl::fe
