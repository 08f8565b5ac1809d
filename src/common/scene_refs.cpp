/*
 * Each helper resolves its reference at the moment of use and checks the object, then the part it
 * needs, before touching it. Callers can therefore pass references left empty in the scene. The
 * rest is small arithmetic on positions, bars and number text.
 */
#include "common/scene_refs.h"

#include <algorithm>
#include <cstdio>

#include "platform/object_spec.h"
#include "platform/world.h"

namespace brawl::common {

Vec2 stepToward(Vec2 c, Vec2 p, float d) {
  const Vec2 to = p - c;
  const float len = to.length();
  // A zero length must leave here, since the last line divides by it.
  if (d == 0.0f || len == 0.0f) return c;
  if (d > 0.0f && len <= d) return p;
  // From (0,0) toward (10,0), d = 3 lands on (3,0) and d = -3 on (-3,0).
  return c + to * (d / len);
}

void show(World& w, ObjectRef ref, bool shown) {
  if (auto* o = w.get(ref)) o->setActive(shown);
}

void setText(World& w, ObjectRef ref, std::string_view text) {
  if (auto* o = w.get(ref))
    if (auto* widget = o->widget()) widget->text = std::string(text);
}

void setTrigger(World& w, ObjectRef ref, std::string_view trigger) {
  if (auto* o = w.get(ref))
    if (auto* a = o->animator()) a->setTrigger(trigger, w.time().frame);
}

void setBool(Animator* a, std::string_view name, bool value) {
  if (a) a->setBool(name, value);
}

void setBar(World& w, ObjectRef bar, float value) {
  GameObject* o = w.get(bar);
  Widget* widget = o ? o->widget() : nullptr;
  if (!widget) return;
  widget->value = value;
  // A value of 30 out of 120 fills 0.25, and 150 fills 1 while the widget keeps 150 as its value.
  // A maximum of zero gives an empty bar instead of a division by zero.
  widget->fill = widget->maxValue > 0.0f ? std::clamp(value / widget->maxValue, 0.0f, 1.0f) : 0.0f;
}

std::string generalFormat(float value) {
  char buf[32];
  // Trailing zeros are dropped, so 3.0 prints as "3".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return buf;
}

ObjectRef firstAnimatorIn(const GameObject& root) {
  if (const_cast<GameObject&>(root).animator()) return root.ref();
  // The search ends at the first branch that yields an animator; children that no longer resolve
  // are skipped.
  for (auto r : root.children())
    if (auto* child = root.world().get(r))
      if (auto found = firstAnimatorIn(*child); !found.isNone()) return found;
  return {};
}

void setBodyCollider(GameObject& fighter, bool on) {
  if (auto* b = fighter.body(); b && b->colliderCount() > 0) b->setColliderEnabled(0, on);
}

bool groundBelow(const GameObject& o, float depth, int ground) {
  const Vec2 from = o.position();
  return o.world().physics().lineHits(from, from - Vec2{0.0f, depth}, maskBits(ground));
}

GameObject* spawnEffect(World& w, const TemplateRef& effect, Vec2 position, float rotationDeg) {
  if (effect.isNone()) return nullptr;
  GameObject* copy = w.instantiate(effect.name, position, rotationDeg);
  // Removal is already scheduled here, so a caller must not keep the pointer beyond
  // kEffectLifetime.
  if (copy) w.destroy(*copy, kEffectLifetime);
  return copy;
}

float templateRotation(const World& w, const TemplateRef& effect) {
  if (effect.isNone()) return 0.0f;
  const ObjectSpec* spec = w.findTemplate(effect.name);
  return spec ? spec->rotation : 0.0f;
}

}  // namespace brawl::common
