// A plain description of an object tree: what scene files and templates hold,
// checked by the scene loader and built by the world.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/parts.h"
#include "platform/physics.h"
#include "platform/types.h"

namespace brawl {

struct ComponentType;
struct FieldInfo;

// What a component description's names stand for in the component registry
// (its type, each field in the order they are set), found once where a
// description is kept to be built many times (a template). A copy starts
// without it, since whoever holds the copy may change it.
class ResolvedComponent {
 public:
  struct Field {
    const FieldInfo* info;
    const nlohmann::json* value;  // in the description's own `fields`
  };
  ResolvedComponent() = default;
  ResolvedComponent(const ResolvedComponent&) {}
  ResolvedComponent& operator=(const ResolvedComponent&) {
    type_ = nullptr;
    fields_.clear();
    return *this;
  }
  const ComponentType* type() const { return type_; }
  const std::vector<Field>& fields() const { return fields_; }
  void set(const ComponentType* type, std::vector<Field> fields) {
    type_ = type;
    fields_ = std::move(fields);
  }

 private:
  const ComponentType* type_ = nullptr;
  std::vector<Field> fields_;
};

struct ComponentSpec {
  std::string type;
  nlohmann::json fields = nlohmann::json::object();
  ResolvedComponent resolved;
};

struct ObjectSpec {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  Vec2 position;
  float rotation = 0.0f;
  Vec2 scale{1.0f, 1.0f};
  bool shown = true;
  bool keep = false;  // kept across scene changes
  std::optional<Sprite> sprite;
  std::optional<BodyDef> body;
  std::vector<ColliderDef> colliders;
  bool animator = false;
  std::optional<AudioSourcePart> audio;
  std::optional<Widget> widget;
  // Button bindings by target object name ("" = first component of the type).
  std::vector<std::pair<std::string, std::string>> bindings;
  std::vector<ComponentSpec> components;
  std::vector<ObjectSpec> children;
};

}  // namespace brawl
