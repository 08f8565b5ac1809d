// Builds object trees from specs, and keeps the templates that
// World::instantiate copies.
//
// Specs come checked from the scene loader (or are built in code): the
// component types, field names and bound operations they name exist and their
// values have the right types, so nothing of that is checked again here. What
// can still fail is a reference by name to an object that is not there when
// the tree is built (a template naming a scene object): that throws
// SpawnError and leaves nothing of the tree behind.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object_spec.h"
#include "platform/types.h"

namespace brawl {

class GameObject;
class World;

class Spawner {
 public:
  explicit Spawner(World& world);
  ~Spawner();
  Spawner(const Spawner&) = delete;
  Spawner& operator=(const Spawner&) = delete;

  // Field values are set once the whole tree exists, so references between
  // its objects resolve; then every new component's creation step runs.
  GameObject& spawn(const ObjectSpec& spec, GameObject* parent) {
    return spawn(spec, parent, nullptr);
  }
  // Several root trees at once: references may cross between them (a scene).
  std::vector<GameObject*> spawnAll(const std::vector<ObjectSpec>& specs);

  void addTemplate(std::string name, ObjectSpec spec);
  const ObjectSpec* findTemplate(std::string_view name) const;
  // A copy of a template at a position and rotation (a root object).
  GameObject* instantiate(std::string_view name, Vec2 position, float rotationDeg);

 private:
  struct Batch;
  class Lease;
  // Where a root goes in place of its spec's own position and rotation.
  struct Placement {
    Vec2 position;
    float rotation;
  };
  GameObject& spawn(const ObjectSpec& spec, GameObject* parent, const Placement* at);
  GameObject& build(const ObjectSpec& spec, GameObject* parent, Batch& batch,
                    const Placement* at = nullptr);
  void finish(Batch& batch);

  World& world_;
  std::unordered_map<std::string, ObjectSpec, NameHash, std::equal_to<>> templates_;
  // Batches in use by the spawns under way (a component's creation step may
  // spawn again) and spare ones above them, kept so that a shot allocates no
  // lists of its own.
  std::vector<std::unique_ptr<Batch>> batches_;
  std::size_t depth_ = 0;
};

}  // namespace brawl
