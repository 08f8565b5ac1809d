/*
 * Builds object trees in two passes, so that a reference by name can point to an object made later
 * in the same spawn. The first pass creates objects, bodies and components and notes in a batch
 * what still needs values; the second sets fields, then button bindings, then runs the creation
 * steps. Each spawn under way holds its own batch, since a creation step may spawn again. A throw
 * in either pass destroys what was built and goes on to the caller. Templates are resolved against
 * the component registry when added, which spares lookups by name when they are instantiated.
 */
#include "platform/spawner.h"

#include <algorithm>
#include <stdexcept>

#include "platform/bounds.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

// Work noted by build() for finish(). The spec pointers refer to the caller's specs, which must
// stay in place until the spawn ends.
struct Spawner::Batch {
  struct PendingComponent {
    Component* component;
    const ComponentSpec* spec;
    GameObject* object;
  };
  struct PendingButton {
    GameObject* object;
    const ObjectSpec* spec;
  };
  std::vector<PendingComponent> components;
  std::vector<PendingButton> buttons;
  std::vector<GameObject*> created;  // every object of the batch, in creation order
  // Filled by spawnAll() alone; a single spawn finds its root as the first created object.
  std::vector<GameObject*> roots;

  void clear() {
    components.clear();
    buttons.clear();
    created.clear();
    roots.clear();
  }
  // An object's path by spec names from its root ("Gun/Muzzle"), for errors.
  std::string pathOf(const GameObject& o) const {
    // The climb stops at the first parent this batch did not create, so a tree spawned under an
    // existing object is named from its own root.
    std::string path = o.name();
    for (const GameObject* p = o.parent();
         p && std::find(created.begin(), created.end(), p) != created.end(); p = p->parent())
      path = p->name() + "/" + path;
    return path;
  }
};

// A batch for one spawn, handed back emptied when the spawn ends.
class Spawner::Lease {
 public:
  explicit Lease(Spawner& s) : s_(s) {
    // Batches are used as a stack. An outer spawn holds batches_[0] with depth_ 1; a spawn from a
    // creation step then takes batches_[1]. Growing the vector moves the pointers and not the
    // batches, so the outer reference stays valid.
    if (s_.depth_ == s_.batches_.size()) s_.batches_.push_back(std::make_unique<Batch>());
    batch_ = s_.batches_[s_.depth_++].get();
  }
  // Runs on a throw too, so depth_ is always restored. Leases must end in reverse order of their
  // making, which their scope in the spawn functions ensures.
  ~Lease() {
    batch_->clear();
    --s_.depth_;
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Batch& batch() { return *batch_; }

 private:
  Spawner& s_;
  Batch* batch_;
};

Spawner::Spawner(World& world) : world_(world) {}
// Defined here because destroying batches_ needs the full Batch type, which the header only
// declares.
Spawner::~Spawner() = default;

namespace {

// References name objects of the batch first, then any live object.
class BatchContext : public FieldContext {
 public:
  BatchContext(World& w, const std::vector<GameObject*>& batch) : world_(w), batch_(batch) {}
  ObjectRef object(const std::string& name) override {
    // Goes in creation order, so among objects of the same name in the batch the first one made
    // wins. This keeps a new copy's references inside itself when older copies are still live.
    for (auto* o : batch_)
      if (o->name() == name && !o->destroyed()) return o->ref();
    if (auto* o = world_.findByName(name)) return o->ref();
    throw FieldError("no object named \"" + bounds::shown(name) + "\"");
  }
  // Clips and templates were checked with the spec.
  bool clipExists(const std::string&) const override { return true; }
  bool templateExists(const std::string&) const override { return true; }

 private:
  World& world_;
  const std::vector<GameObject*>& batch_;
};

// A logic_error and not a SpawnError: the caller skipped a check, so it is not reported as a fault
// in the data.
[[noreturn]] void unchecked(const std::string& path, const std::string& what) {
  throw std::logic_error(path + ": the spec was not checked: " + what);
}

}  // namespace

// Creates a parent before its children, so created.front() is the root. The placement is not
// passed down: children keep the local position of their spec.
GameObject& Spawner::build(const ObjectSpec& spec, GameObject* parent, Batch& batch,
                           const Placement* at) {
  GameObject& o = world_.create(spec.name, parent, world_.internTag(spec.tag));
  batch.created.push_back(&o);
  // Out of range layers are pulled to the nearest end: 40 becomes 31, -1 becomes 0.
  o.layer_ = std::clamp(spec.layer, 0, 31);
  o.localPos_ = at ? at->position : spec.position;
  o.localRot_ = at ? at->rotation : spec.rotation;
  o.localScale_ = spec.scale;
  o.active_ = spec.shown;
  // The parent's value is final by now, so one look upwards is enough: a shown child of a hidden
  // parent gets false, and its own children follow from that.
  o.activeInHierarchy_ = spec.shown && (!parent || parent->activeInHierarchy());  // no children yet
  o.keep_ = spec.keep;
  if (spec.sprite) o.sprite_ = *spec.sprite;
  if (spec.animator) o.animator_.emplace();
  if (spec.audio) o.audio_ = *spec.audio;
  if (spec.widget) o.widget_ = *spec.widget;
  if (spec.body || !spec.colliders.empty()) {
    BodyDef def;
    if (spec.body) {
      def = *spec.body;
    } else {
      // Colliders without a body of their own: a hit box that follows its
      // parent, or a fixed piece of the arena.
      def.kind = parent ? BodyKind::Kinematic : BodyKind::Static;
      def.gravityScale = 0.0f;
    }
    o.addBody(def, spec.colliders);
  }
  if (!spec.bindings.empty()) batch.buttons.push_back({&o, &spec});
  o.components_.reserve(spec.components.size());
  o.children_.reserve(spec.children.size());
  for (auto& cs : spec.components) {
    // Set for templates resolved by addTemplate(); other specs are looked up by name here.
    const ComponentType* type = cs.resolved.type();
    if (!type) type = ComponentRegistry::global().find(cs.type);
    if (!type) unchecked(batch.pathOf(o), "unknown component type \"" + cs.type + "\"");
    // Constructed now, created (onCreate) once every field of the batch is set.
    auto c = type->create();
    // Refers to the component itself, not to the pointer holding it, so it survives the move on
    // the next line.
    Component& ref = *c;
    o.components_.push_back(std::move(c));
    world_.registerComponent(ref, o, type);
    batch.components.push_back({&ref, &cs, &o});
  }
  for (auto& child : spec.children) build(child, &o, batch);
  return o;
}

void Spawner::finish(Batch& batch) {
  BatchContext ctx(world_, batch.created);
  for (auto& pc : batch.components) {
    const ComponentType& type = *pc.component->type();
    // Adds what the field setter can't know, the object's path and the component type, to the
    // error it throws.
    const auto set = [&](const FieldInfo& f, const nlohmann::json& value) {
      try {
        f.set(*pc.component, value, ctx);
      } catch (const FieldError& e) {
        throw SpawnError(batch.pathOf(*pc.object), type.name + "." + f.name, e.what());
      }
    };
    // The resolved list already pairs each field with its value, so the lookup by name below is
    // skipped.
    if (pc.spec->resolved.type()) {
      for (const auto& [f, value] : pc.spec->resolved.fields()) set(*f, *value);
      continue;
    }
    for (auto& [fname, value] : pc.spec->fields.items()) {
      const FieldInfo* f = type.field(fname);
      if (!f) unchecked(batch.pathOf(*pc.object), "unknown field " + type.name + "." + fname);
      set(*f, value);
    }
  }
  for (auto& pb : batch.buttons) {
    Widget* w = pb.object->widget();
    if (!w) unchecked(batch.pathOf(*pb.object), "bindings without a widget");
    for (auto& [target, op] : pb.spec->bindings) {
      Binding b;
      b.op = op;
      // An empty target names no object: the binding keeps its default target and no lookup is
      // made.
      if (!target.empty()) {
        try {
          b.target = ctx.object(target);
        } catch (const FieldError& e) {
          throw SpawnError(batch.pathOf(*pb.object), "onClick", e.what());
        }
      }
      w->onClick.push_back(std::move(b));
    }
  }
  // Only now are all fields and bindings of the batch set, so a creation step may use any object
  // of it. Whether a component is alive is asked right before its call, as an earlier step may
  // have destroyed it.
  for (auto& pc : batch.components)
    if (pc.component->alive()) pc.component->onCreate();
}

GameObject& Spawner::spawn(const ObjectSpec& spec, GameObject* parent, const Placement* at) {
  Lease lease(*this);
  Batch& batch = lease.batch();
  try {
    GameObject& root = build(spec, parent, batch, at);
    finish(batch);
    return root;
  } catch (...) {
    if (!batch.created.empty()) world_.destroyNow(*batch.created.front());
    throw;
  }
}

std::vector<GameObject*> Spawner::spawnAll(const std::vector<ObjectSpec>& specs) {
  Lease lease(*this);
  Batch& batch = lease.batch();
  try {
    for (auto& s : specs) batch.roots.push_back(&build(s, nullptr, batch));
    finish(batch);
    // Returns a copy; the lease empties the batch's own list as the function ends.
    return batch.roots;
  } catch (...) {
    for (auto* r : batch.roots)
      if (!r->destroyed()) world_.destroyNow(*r);
    // A tree whose build threw midway never got into roots. If the third of three specs fails,
    // roots holds two, and the third tree's root is found here as a created object without a
    // parent.
    for (auto* o : batch.created)
      if (!o->destroyed() && !o->parent()) world_.destroyNow(*o);
    throw;
  }
}

namespace {

// A component whose type or a field of it is not in the registry is left to
// fail as it is built.
void resolve(ObjectSpec& spec) {
  for (auto& cs : spec.components) {
    const ComponentType* type = ComponentRegistry::global().find(cs.type);
    if (!type) continue;
    std::vector<ResolvedComponent::Field> fields;
    bool known = true;
    for (auto& [fname, value] : cs.fields.items()) {
      const FieldInfo* f = type->field(fname);
      if (!f) {
        known = false;
        break;
      }
      // Points into this spec's own field data, so the spec must not be copied or changed under
      // the list afterwards.
      fields.push_back({f, &value});
    }
    // All or nothing: with one unknown field the list is dropped and the component takes the path
    // by name.
    if (known) cs.resolved.set(type, std::move(fields));
  }
  for (auto& child : spec.children) resolve(child);
}

}  // namespace

void Spawner::addTemplate(std::string name, ObjectSpec spec) {
  // A template of the same name is replaced. The spec is moved to its final place before it is
  // resolved, because the resolved fields point into it; map entries keep their address when the
  // table grows.
  ObjectSpec& kept = templates_[std::move(name)];
  kept = std::move(spec);
  resolve(kept);
}

const ObjectSpec* Spawner::findTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

GameObject* Spawner::instantiate(std::string_view name, Vec2 position, float rotationDeg) {
  const ObjectSpec* spec = findTemplate(name);
  if (!spec) return nullptr;
  // Built straight from the template, placed where asked: no copy of the spec.
  const Placement at{position, rotationDeg};
  return &spawn(*spec, nullptr, &at);
}

// ======================================================================= World

// The world's spawner is made the first time it is needed and freed here, so
// the world itself needs nothing of it.
Spawner& World::spawner() {
  // Plain new, since std::make_unique can't supply the custom deleter this pointer uses.
  if (!spawner_) spawner_.reset(new Spawner(*this));
  return *spawner_;
}

void World::SpawnerDelete::operator()(Spawner* s) const { delete s; }

GameObject& World::spawn(const ObjectSpec& spec, GameObject* parent) {
  return spawner().spawn(spec, parent);
}

std::vector<GameObject*> World::spawnAll(const std::vector<ObjectSpec>& specs) {
  return spawner().spawnAll(specs);
}

void World::addTemplate(std::string name, ObjectSpec spec) {
  spawner().addTemplate(std::move(name), std::move(spec));
}

const ObjectSpec* World::findTemplate(std::string_view name) const {
  // Being const, this makes no spawner; without one no template was ever added, so nullptr is the
  // right answer.
  return spawner_ ? spawner_->findTemplate(name) : nullptr;
}

GameObject* World::instantiate(std::string_view templateName, Vec2 position, float rotationDeg) {
  return spawner().instantiate(templateName, position, rotationDeg);
}

}  // namespace brawl
