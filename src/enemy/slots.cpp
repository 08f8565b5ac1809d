#include "enemy/slots.h"

#include "platform/world.h"

namespace brawl::enemy {

void setBool(Animator* a, std::string_view name, bool value) {
  if (a) a->setBool(name, value);
}

Vec2 stepToward(Vec2 c, Vec2 p, float d) {
  const Vec2 to = p - c;
  const float len = to.length();
  if (d == 0.0f || len == 0.0f) return c;
  if (d > 0.0f && len <= d) return p;
  return c + to * (d / len);
}

void spawnEffect(World& w, const TemplateRef& effect, Vec2 position) {
  if (effect.isNone()) return;
  if (GameObject* fx = w.instantiate(effect.name, position, 0.0f)) w.destroy(*fx, kEffectLifetime);
}

}  // namespace brawl::enemy
