/*
 * Tries out a parsed object tree before anything is built from it, walking parents before children
 * and growing the path by each child's name, so that a fault points at its place in the tree.
 */
#include "platform/spec_checks.h"

#include "platform/scene_error.h"
#include "platform/world.h"

namespace brawl::loader {

void checkFieldValues(const ObjectSpec& s, const std::string& path, FieldContext& ctx) {
  for (auto& cs : s.components) {
    const ComponentType* type = ComponentRegistry::global().find(cs.type);
    auto c = type->create();
    for (auto& [fname, v] : cs.fields.items()) {
      const FieldInfo* f = type->field(fname);
      try {
        f->set(*c, v, ctx);
      } catch (const FieldError& e) {
        fail(path, cs.type + "." + fname, e.what());
      }
    }
  }
  for (auto& [target, op] : s.bindings) {
    // An empty target names no object, so there is nothing to look up.
    if (target.empty()) continue;
    try {
      ctx.object(target);
    } catch (const FieldError& e) {
      fail(path, "onClick", e.what());
    }
  }
  for (auto& child : s.children) checkFieldValues(child, path + "/" + child.name, ctx);
}

ObjectRef CheckContext::object(const std::string& name) {
  // A null set passes every name; otherwise the set or, if given, the world must know it.
  if (!names_ || names_->count(name) || (world_ && world_->findByName(name))) return {};
  throw FieldError("no object named " + inQuotes(name));
}

void collectNames(const ObjectSpec& s, const std::string& path,
                  std::map<std::string, std::string>& seen) {
  // emplace leaves an existing entry alone, so on a clash it->second is still the first object's
  // path.
  auto [it, fresh] = seen.emplace(s.name, path);
  // References name objects across the whole scene, so a second object of the
  // same name would make them ambiguous.
  if (!fresh)
    fail(path, "name",
         "another object of the scene is also named " + inQuotes(s.name) + " (" +
             inQuotes(it->second) + ")");
  for (auto& c : s.children) collectNames(c, path + "/" + c.name, seen);
}

}  // namespace brawl::loader
