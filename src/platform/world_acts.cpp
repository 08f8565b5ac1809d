// What reaches the world from outside its frames: operations called by name,
// clicks on buttons and adverts closed early, each reported to the observer
// (replays record them) as one act.
#include "platform/world.h"

namespace brawl {

template <class F>
auto World::observed(const Act& act, F run) {
  if (!actObserver_ || acting_ > 0) return run();
  actObserver_(act, false);
  ++acting_;
  auto result = run();
  --acting_;
  actObserver_(act, true);
  return result;
}

bool World::callOperation(GameObject* target, std::string_view op) {
  return observed({Act::Kind::Call, target, op}, [&] { return runOperation(target, op); });
}

void World::closeAdvertEarly() {
  if (!adverts_.isShowing()) return;
  observed({Act::Kind::CloseAdvert}, [&] {
    adverts_.closeEarly();
    return true;
  });
}

bool World::runOperation(GameObject* target, std::string_view op) {
  auto dot = op.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view typeName = op.substr(0, dot);
  Component* c = target ? target->getByType(typeName) : findComponentByType(typeName);
  if (!c || !c->type()) return false;
  auto* fn = c->type()->op(op.substr(dot + 1));
  if (!fn) return false;
  (*fn)(*c);
  return true;
}

bool World::click(GameObject& button) {
  return observed({Act::Kind::Click, &button, {}}, [&] { return runClick(button); });
}

bool World::runClick(GameObject& button) {
  Widget* w = button.widget();
  if (!w || !w->interactable || !button.activeInHierarchy()) return false;
  bool ran = false;
  auto bindings = w->onClick;  // an operation may change or destroy the button
  for (auto& b : bindings) {
    GameObject* target = b.target.isNone() ? nullptr : get(b.target);
    if (!b.target.isNone() && !target) continue;
    ran |= callOperation(target, b.op);
  }
  return ran;
}

GameObject* World::findButton(std::string_view op, std::string_view name) const {
  for (auto* o : objects()) {
    if (!name.empty() && o->name() != name) continue;
    auto* w = o->widget();
    if (!w || w->kind != WidgetKind::Button || !w->interactable || !o->activeInHierarchy())
      continue;
    for (auto& b : w->onClick)
      if (b.op == op) return o;
  }
  return nullptr;
}

}  // namespace brawl
