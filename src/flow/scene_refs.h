// Small helpers for the scene references the match-flow behaviours hold: a
// reference that is missing simply does nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace brawl {
class World;
class GameObject;
}  // namespace brawl

namespace brawl::flow {

// Shows or hides the referenced object.
void show(World& w, ObjectRef ref, bool shown);
// Sets the text of the referenced widget.
void setText(World& w, ObjectRef ref, std::string_view text);
// Sets a trigger on the referenced object's animator.
void setTrigger(World& w, ObjectRef ref, std::string_view trigger);
// A float as the screen shows it: general format, up to seven significant digits.
std::string generalFormat(float value);
// The first object carrying an animator: `root` itself, then its children depth-first.
ObjectRef firstAnimatorIn(const GameObject& root);

}  // namespace brawl::flow
