/*
 * Each helper that takes a reference resolves it through the World, then asks for the part it
 * needs, and quits quietly if either is null.
 */
#include "flow/scene_refs.h"

#include "platform/text_format.h"
#include "platform/world.h"

namespace brawl::flow {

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

// The qualified name matters: a plain generalFormat would find this function and recurse without
// end.
std::string generalFormat(float value) { return brawl::generalFormat(value); }

ObjectRef firstAnimatorIn(const GameObject& root) {
  if (const_cast<GameObject&>(root).animator()) return root.ref();
  // A whole branch is searched before the next child, so a grandchild can win over a later
  // sibling.
  for (auto r : root.children())
    if (auto* child = root.world().get(r))
      if (auto found = firstAnimatorIn(*child); !found.isNone()) return found;
  return {};
}

}  // namespace brawl::flow
