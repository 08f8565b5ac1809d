// Small helpers every behaviour shares for the scene references it holds: a
// reference that is missing simply does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "platform/types.h"

namespace brawl {
class Animator;
class GameObject;
class World;
}  // namespace brawl

namespace brawl::common {

// Shows or hides the referenced object.
void show(World& w, ObjectRef ref, bool shown);
// Sets the text of the referenced widget.
void setText(World& w, ObjectRef ref, std::string_view text);
// Sets a trigger on the referenced object's animator.
void setTrigger(World& w, ObjectRef ref, std::string_view trigger);
// A missing animator takes no parameters.
void setBool(Animator* a, std::string_view name, bool value);
// A health bar: its value, and its fill as the share of its maximum.
void setBar(World& w, ObjectRef bar, float value);
// A float as the screen shows it: general format, up to seven significant digits.
std::string generalFormat(float value);
// The first object carrying an animator: `root` itself, then its children depth-first.
ObjectRef firstAnimatorIn(const GameObject& root);

// A fighter's body collider: the first collider of its own body.
void setBodyCollider(GameObject& fighter, bool on);
// Ground lies within `depth` below the object, by the layer mask `ground`.
bool groundBelow(const GameObject& o, float depth, int ground);

// Moves C toward P by a signed distance d: d > 0 toward P (landing on P when it
// is nearer than d), d < 0 straight away from it, d = 0 or C = P stays.
Vec2 stepToward(Vec2 c, Vec2 p, float d);

// A layer mask as the scene gives it (an int whose bits are layers).
inline std::uint32_t maskBits(int mask) { return static_cast<std::uint32_t>(mask); }

// An effect is a template copy that plays out and is removed a little later,
// so repeated deaths, dashes and jumps do not pile objects up. Returns the
// copy, or nullptr when the template is missing.
inline constexpr double kEffectLifetime = 2.0;
GameObject* spawnEffect(World& w, const TemplateRef& effect, Vec2 position,
                        float rotationDeg = 0.0f);
// The rotation the template itself carries (0 when it is missing).
float templateRotation(const World& w, const TemplateRef& effect);

}  // namespace brawl::common
