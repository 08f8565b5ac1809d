// Checks of specs that need more than one object: every component field value
// set on a throwaway component and every button's target resolved, against the
// names a scene holds, so that a wrong value is found when the data is read
// rather than when the object is made; and each object's name used once in a
// scene. Faults are thrown as loader::Fault.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/catalogues.h"
#include "platform/object_spec.h"
#include "platform/registry.h"

namespace brawl {
class World;
}

namespace brawl::loader {

// Sets every component field of a spec tree on a throwaway component and
// resolves every button's target. The reader has already checked the types,
// field names and operations.
void checkFieldValues(const ObjectSpec& s, const std::string& path, FieldContext& ctx);

// What field values may name while they are checked.
class CheckContext : public FieldContext {
 public:
  // `names` null: any object name passes (templates may name scene objects).
  CheckContext(const std::set<std::string>* names, const World* world, const Catalogues& cat,
               std::function<bool(const std::string&)> templateExists)
      : names_(names), world_(world), cat_(cat), templateExists_(std::move(templateExists)) {}
  ObjectRef object(const std::string& name) override;
  bool clipExists(const std::string& name) const override { return cat_.clips.count(name) != 0; }
  bool templateExists(const std::string& name) const override { return templateExists_(name); }

 private:
  const std::set<std::string>* names_;
  const World* world_;
  const Catalogues& cat_;
  std::function<bool(const std::string&)> templateExists_;
};

// Fails on a second object of the same name in a scene; `seen` maps each name
// to the path where it was first seen.
void collectNames(const ObjectSpec& s, const std::string& path,
                  std::map<std::string, std::string>& seen);

}  // namespace brawl::loader
