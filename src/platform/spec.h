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

// The registry's entry for a spec's type name, found once where a spec is kept
// to be built many times (a template). A copy starts without it, since whoever
// holds the copy may change its type name.
class ResolvedType {
 public:
  ResolvedType() = default;
  ResolvedType(const ResolvedType&) {}
  ResolvedType& operator=(const ResolvedType&) {
    type_ = nullptr;
    return *this;
  }
  const ComponentType* get() const { return type_; }
  void set(const ComponentType* t) { type_ = t; }

 private:
  const ComponentType* type_ = nullptr;
};

struct ComponentSpec {
  std::string type;
  nlohmann::json fields = nlohmann::json::object();
  ResolvedType resolved;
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
