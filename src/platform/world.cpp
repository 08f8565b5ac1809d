#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <stdexcept>

namespace brawl {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // 60 frames of 1/60 s must reach 1 s

Vec2 rotate(Vec2 v, float deg) {
  if (deg == 0.0f) return v;
  double r = deg * std::numbers::pi / 180.0;
  double c = std::cos(r), s = std::sin(r);
  return {static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c)};
}
}  // namespace

// ======================================================================= Component

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : ""; }

void Component::invoke(std::string_view op, double delay) {
  world_->scheduleCall(*this, op, delay, -1.0);
}
void Component::invokeRepeating(std::string_view op, double firstDelay, double period) {
  world_->scheduleCall(*this, op, firstDelay, period);
}
void Component::cancelInvoke(std::string_view op) { world_->cancelCalls(*this, op); }
bool Component::isInvoking(std::string_view op) const { return world_->hasCalls(*this, op); }
void Component::startSequence(Sequence s) { world_->startSequence(*this, std::move(s)); }
void Component::stopSequences() { world_->stopSequences(*this); }

// ============================================================================ Body

Vec2 Body::velocity() const { return world_->physics().velocity(id_); }
void Body::setVelocity(Vec2 v) { world_->physics().setVelocity(id_, v); }
void Body::addForce(Vec2 f, ForceMode mode) { world_->physics().addForce(id_, f, mode); }
BodyKind Body::kind() const { return world_->physics().kind(id_); }
void Body::setKinematic(bool on) {
  world_->physics().setKind(id_, on ? BodyKind::Kinematic : BodyKind::Dynamic);
}
float Body::mass() const { return world_->physics().mass(id_); }
void Body::setGravityScale(float s) { world_->physics().setGravityScale(id_, s); }
int Body::colliderCount() const { return world_->physics().colliderCount(id_); }
void Body::setColliderEnabled(int i, bool on) { world_->physics().setColliderEnabled(id_, i, on); }
bool Body::colliderEnabled(int i) const { return world_->physics().colliderEnabled(id_, i); }
void Body::setColliderTrigger(int i, bool on) { world_->physics().setColliderTrigger(id_, i, on); }
bool Body::colliderTrigger(int i) const { return world_->physics().colliderTrigger(id_, i); }

// ====================================================================== GameObject

std::string_view GameObject::tag() const { return world_->tagName(tag_); }

void GameObject::setTag(std::string_view tag) {
  int id = world_->internTag(tag);
  if (id == tag_) return;
  auto& old = world_->byTag_[tag_];
  old.erase(std::remove(old.begin(), old.end(), ref_), old.end());
  tag_ = id;
  world_->byTag_[tag_].push_back(ref_);
}

void GameObject::setLayer(int layer) {
  layer_ = std::clamp(layer, 0, 31);
  if (body_) world_->physics().setLayer(body_->id(), layer_);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent())
    if (!o->active_) return false;
  return true;
}

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  world_->refreshBodyEnabled(*this);
}

GameObject* GameObject::parent() const { return world_->get(parent_); }

void GameObject::setParent(GameObject* p) {
  Vec2 wp = position();
  float wr = rotation();
  if (auto* old = parent()) {
    auto& c = old->children_;
    c.erase(std::remove(c.begin(), c.end(), ref_), c.end());
  }
  parent_ = p ? p->ref_ : ObjectRef{};
  if (p) p->children_.push_back(ref_);
  setPosition(wp);
  setRotation(wr);
}

Vec2 GameObject::position() const {
  if (auto* p = parent()) return p->transformPoint(localPos_);
  return localPos_;
}

void GameObject::setPosition(Vec2 pos) {
  if (auto* p = parent()) {
    Vec2 rel = rotate(pos - p->position(), -p->rotation());
    Vec2 s = p->lossyScale();
    localPos_ = {s.x != 0 ? rel.x / s.x : 0.0f, s.y != 0 ? rel.y / s.y : 0.0f};
  } else {
    localPos_ = pos;
  }
  transformDirty_ = true;
}

float GameObject::rotation() const {
  if (auto* p = parent()) return p->rotation() + localRot_;
  return localRot_;
}

void GameObject::setRotation(float deg) {
  if (auto* p = parent())
    localRot_ = deg - p->rotation();
  else
    localRot_ = deg;
  transformDirty_ = true;
}

Vec2 GameObject::lossyScale() const {
  Vec2 s = localScale_;
  if (auto* p = parent()) {
    Vec2 ps = p->lossyScale();
    s = {s.x * ps.x, s.y * ps.y};
  }
  return s;
}

void GameObject::setLocalPosition(Vec2 p) {
  localPos_ = p;
  transformDirty_ = true;
}

void GameObject::setLocalRotation(float deg) {
  localRot_ = deg;
  transformDirty_ = true;
}

Vec2 GameObject::transformPoint(Vec2 local) const {
  Vec2 s = lossyScale();
  return position() + rotate({local.x * s.x, local.y * s.y}, rotation());
}

Sprite& GameObject::addSprite(Sprite s) { return sprite_.emplace(std::move(s)); }
Animator& GameObject::addAnimator() { return animator_.emplace(); }
AudioSourcePart& GameObject::addAudio(AudioSourcePart a) { return audio_.emplace(std::move(a)); }
Widget& GameObject::addWidget(Widget w) { return widget_.emplace(std::move(w)); }

Body& GameObject::addBody(const BodyDef& def, const std::vector<ColliderDef>& colliders) {
  auto& ph = world_->physics();
  if (body_) ph.destroyBody(body_->id());
  BodyId id = ph.createBody(ref_, def, position(), rotation(), layer_);
  for (auto& c : colliders) ph.addCollider(id, c);
  body_.emplace(world_, id);
  world_->refreshBodyEnabled(*this);
  return *body_;
}

Component* GameObject::getByType(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->alive_ && c->typeName() == typeName) return c.get();
  return nullptr;
}

Component& GameObject::addByType(const ComponentType& type) {
  return addComponent(type.create(), &type);
}

Component& GameObject::addComponent(std::unique_ptr<Component> c, const ComponentType* type) {
  if (!type) type = ComponentRegistry::global().findFor(typeid(*c));
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->registerComponent(ref, *this, type);
  ref.onCreate();
  return ref;
}

// =========================================================================== World

World::World(WorldOptions options)
    : physics_(std::make_unique<Physics>(options.gravity)),
      prefs_(options.prefs ? std::move(options.prefs) : makeMemoryPrefs()),
      clock_(std::make_unique<WallClock>(options.clockStartTicks ? options.clockStartTicks
                                                                 : WallClock::realNowTicks())),
      audio_(std::make_unique<Audio>()),
      urls_(std::make_unique<UrlOpener>()),
      rng_(options.seed) {
  slots_.emplace_back();  // index 0 is never an object
  internTag("Untagged");
}

World::~World() {
  commitPrefs();
  for (auto& rs : sequences_)
    if (rs.handle) rs.handle.destroy();
  sequences_.clear();
  // Bodies go with the physics world; components are plain objects.
}

int World::internTag(std::string_view tag) {
  auto it = tagIds_.find(std::string(tag));
  if (it != tagIds_.end()) return it->second;
  int id = static_cast<int>(tagNames_.size());
  tagNames_.emplace_back(tag);
  tagIds_.emplace(std::string(tag), id);
  return id;
}

std::string_view World::tagName(int id) const {
  return id >= 0 && id < static_cast<int>(tagNames_.size()) ? std::string_view(tagNames_[id]) : "";
}

GameObject& World::create(std::string name, GameObject* parent) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  auto& slot = slots_[index];
  slot.object = std::make_unique<GameObject>();
  GameObject& o = *slot.object;
  o.world_ = this;
  o.ref_ = ObjectRef{index, slot.generation};
  o.name_ = std::move(name);
  order_.push_back(o.ref_);
  byTag_[0].push_back(o.ref_);
  if (parent) {
    o.parent_ = parent->ref_;
    parent->children_.push_back(o.ref_);
  }
  return o;
}

GameObject* World::get(ObjectRef r) const {
  if (r.index == 0 || r.index >= slots_.size()) return nullptr;
  auto& s = slots_[r.index];
  if (s.generation != r.generation || !s.object || s.object->destroyed_) return nullptr;
  return s.object.get();
}

Component* World::get(const ComponentRef& r) const {
  auto* o = get(r.object);
  if (!o) return nullptr;
  return r.type ? o->getByType(r.type) : nullptr;
}

bool World::componentAlive(std::uint64_t serial) const { return bySerial_.count(serial) != 0; }

void World::registerComponent(Component& c, GameObject& o, const ComponentType* type) {
  c.object_ = &o;
  c.world_ = this;
  c.type_ = type;
  c.serial_ = nextSerial_++;
  components_.push_back(&c);
  toStart_.push_back(&c);
  bySerial_.emplace(c.serial_, &c);
}

// ------------------------------------------------------------------ spawning

struct World::SpawnBatch {
  struct PendingComponent {
    Component* component;
    const ComponentSpec* spec;
    std::string path;
  };
  struct PendingButton {
    GameObject* object;
    const ObjectSpec* spec;
    std::string path;
  };
  std::vector<PendingComponent> components;
  std::vector<PendingButton> buttons;
  std::vector<GameObject*> created;  // every object of the batch, in creation order
  std::vector<GameObject*> roots;
};

namespace {
class BatchContext : public FieldContext {
 public:
  BatchContext(World& w, const std::vector<GameObject*>& batch, const std::set<std::string>* clips)
      : world_(w), batch_(batch), clips_(clips) {}
  ObjectRef object(const std::string& name) override {
    for (auto* o : batch_)
      if (o->name() == name && !o->destroyed()) return o->ref();
    if (auto* o = world_.findByName(name)) return o->ref();
    throw FieldError("no object named \"" + name + "\"");
  }
  bool clipExists(const std::string& name) const override {
    return !clips_ || clips_->empty() || clips_->count(name) != 0;
  }
  bool templateExists(const std::string& name) const override {
    return world_.findTemplate(name) != nullptr;
  }

 private:
  World& world_;
  const std::vector<GameObject*>& batch_;
  const std::set<std::string>* clips_;
};
}  // namespace

GameObject& World::spawnTree(const ObjectSpec& spec, GameObject* parent, const std::string& path,
                             SpawnBatch& batch) {
  GameObject& o = create(spec.name, parent);
  batch.created.push_back(&o);
  o.setTag(spec.tag);
  o.layer_ = std::clamp(spec.layer, 0, 31);
  o.localPos_ = spec.position;
  o.localRot_ = spec.rotation;
  o.localScale_ = spec.scale;
  o.active_ = spec.shown;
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
  if (!spec.bindings.empty()) batch.buttons.push_back({&o, &spec, path});
  for (auto& cs : spec.components) {
    const ComponentType* type = ComponentRegistry::global().find(cs.type);
    if (!type) throw SpawnError(path, "components", "unknown component type \"" + cs.type + "\"");
    // Constructed now, created (onCreate) once every field of the batch is set.
    auto c = type->create();
    Component& ref = *c;
    o.components_.push_back(std::move(c));
    registerComponent(ref, o, type);
    batch.components.push_back({&ref, &cs, path});
  }
  for (auto& child : spec.children) spawnTree(child, &o, path + "/" + child.name, batch);
  return o;
}

void World::finishSpawn(SpawnBatch& batch) {
  BatchContext ctx(*this, batch.created, &clipCatalogue_);
  for (auto& pc : batch.components) {
    const ComponentType& type = *pc.component->type();
    if (!pc.spec->fields.is_object())
      throw SpawnError(pc.path, type.name, "fields must be a JSON object");
    for (auto& [fname, value] : pc.spec->fields.items()) {
      const FieldInfo* f = type.field(fname);
      std::string where = type.name + "." + fname;
      if (!f) throw SpawnError(pc.path, where, "unknown field");
      try {
        f->set(*pc.component, value, ctx);
      } catch (const FieldError& e) {
        throw SpawnError(pc.path, where, e.what());
      }
    }
  }
  for (auto& pb : batch.buttons) {
    Widget* w = pb.object->widget();
    if (!w) throw SpawnError(pb.path, "onClick", "bindings need a widget");
    for (auto& [target, op] : pb.spec->bindings) {
      auto dot = op.find('.');
      const ComponentType* type =
          dot == std::string::npos ? nullptr : ComponentRegistry::global().find(op.substr(0, dot));
      if (!type || !type->op(op.substr(dot + 1)))
        throw SpawnError(pb.path, "onClick", "no operation \"" + op + "\"");
      Binding b;
      b.op = op;
      if (!target.empty()) {
        try {
          b.target = ctx.object(target);
        } catch (const FieldError& e) {
          throw SpawnError(pb.path, "onClick", e.what());
        }
      }
      w->onClick.push_back(std::move(b));
    }
  }
  for (auto& pc : batch.components)
    if (pc.component->alive_) pc.component->onCreate();
}

GameObject& World::spawn(const ObjectSpec& spec, GameObject* parent) {
  SpawnBatch batch;
  try {
    GameObject& root = spawnTree(spec, parent, spec.name, batch);
    finishSpawn(batch);
    return root;
  } catch (...) {
    if (!batch.created.empty()) destroyNow(*batch.created.front());
    throw;
  }
}

std::vector<GameObject*> World::spawnAll(const std::vector<ObjectSpec>& specs) {
  SpawnBatch batch;
  try {
    for (auto& s : specs) batch.roots.push_back(&spawnTree(s, nullptr, s.name, batch));
    finishSpawn(batch);
    return batch.roots;
  } catch (...) {
    for (auto* r : batch.roots)
      if (!r->destroyed()) destroyNow(*r);
    for (auto* o : batch.created)
      if (!o->destroyed() && !o->parent()) destroyNow(*o);
    throw;
  }
}

void World::addTemplate(std::string name, ObjectSpec spec) {
  templates_[std::move(name)] = std::move(spec);
}

const ObjectSpec* World::findTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

GameObject* World::instantiate(std::string_view templateName, Vec2 position, float rotationDeg) {
  const ObjectSpec* spec = findTemplate(templateName);
  if (!spec) return nullptr;
  ObjectSpec copy = *spec;
  copy.position = position;
  copy.rotation = rotationDeg;
  return &spawn(copy);
}

// ------------------------------------------------------------------ destroying

void World::killComponent(Component& c) {
  if (!c.alive_) return;
  c.alive_ = false;
  bySerial_.erase(c.serial_);
  cancelCalls(c, {});
  for (auto& rs : sequences_)
    if (rs.serial == c.serial_) rs.dead = true;
}

void World::killObject(GameObject& o) {
  if (o.destroyed_) return;
  for (auto r : std::vector<ObjectRef>(o.children_))
    if (auto* c = get(r)) killObject(*c);
  o.destroyed_ = true;
  for (auto& c : o.components_) killComponent(*c);
  if (o.body_) {
    physics_->destroyBody(o.body_->id());
    o.body_.reset();
  }
  auto& tagged = byTag_[o.tag_];
  tagged.erase(std::remove(tagged.begin(), tagged.end(), o.ref_), tagged.end());
  if (auto* p = get(o.parent_)) {
    auto& c = p->children_;
    c.erase(std::remove(c.begin(), c.end(), o.ref_), c.end());
  }
  auto& slot = slots_[o.ref_.index];
  slot.generation++;  // every reference to it now reads as none
  graveyard_.push_back(std::move(slot.object));
  freeSlots_.push_back(o.ref_.index);
}

void World::destroyNow(GameObject& o) { killObject(o); }

void World::destroy(GameObject& o, double delay) {
  double due = delay <= 0 ? -1.0 : time_.time + delay;
  for (auto& pd : pendingDestroys_) {
    if (pd.object == o.ref_) {
      // Asked again (often every frame): the earliest removal stands, so the
      // queue never grows.
      if (due < pd.due) pd.due = due;
      return;
    }
  }
  pendingDestroys_.push_back({o.ref_, due});
}

void World::endOfFrameRemoval() {
  std::vector<ObjectRef> due;
  for (auto& pd : pendingDestroys_)
    if (pd.due < 0 || pd.due <= time_.time + kTimeEpsilon) due.push_back(pd.object);
  pendingDestroys_.erase(std::remove_if(pendingDestroys_.begin(), pendingDestroys_.end(),
                                        [&](const PendingDestroy& pd) {
                                          return !get(pd.object) ||
                                                 std::find(due.begin(), due.end(), pd.object) !=
                                                     due.end();
                                        }),
                         pendingDestroys_.end());
  for (auto r : due)
    if (auto* o = get(r)) killObject(*o);
  sweepSequences();
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [](Component* c) { return !c->alive_; }),
                    components_.end());
  toStart_.erase(
      std::remove_if(toStart_.begin(), toStart_.end(), [](Component* c) { return !c->alive_; }),
      toStart_.end());
  order_.erase(
      std::remove_if(order_.begin(), order_.end(), [&](ObjectRef r) { return get(r) == nullptr; }),
      order_.end());
  graveyard_.clear();
}

// ------------------------------------------------------------------ finding

GameObject* World::findWithTag(std::string_view tag) const {
  auto it = tagIds_.find(std::string(tag));
  if (it == tagIds_.end()) return nullptr;
  auto bt = byTag_.find(it->second);
  if (bt == byTag_.end()) return nullptr;
  for (auto r : bt->second)
    if (auto* o = get(r); o && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = tagIds_.find(std::string(tag));
  if (it == tagIds_.end()) return out;
  auto bt = byTag_.find(it->second);
  if (bt == byTag_.end()) return out;
  for (auto r : bt->second)
    if (auto* o = get(r); o && o->activeInHierarchy()) out.push_back(o);
  return out;
}

GameObject* World::findByName(std::string_view name) const {
  for (auto r : order_)
    if (auto* o = get(r); o && o->name() == name) return o;
  return nullptr;
}

std::vector<GameObject*> World::objects() const {
  std::vector<GameObject*> out;
  out.reserve(order_.size());
  for (auto r : order_)
    if (auto* o = get(r)) out.push_back(o);
  return out;
}

Component* World::findComponentByType(std::string_view typeName) const {
  for (auto* o : objects())
    if (auto* c = o->getByType(typeName)) return c;
  return nullptr;
}

// ------------------------------------------------------------------ buttons

bool World::callOperation(GameObject* target, std::string_view op) {
  auto dot = op.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view typeName = op.substr(0, dot);
  Component* c = target ? target->getByType(typeName) : findComponentByType(typeName);
  if (!c || !c->type()) return false;
  auto* fn = c->type()->op(op.substr(dot + 1));
  if (!fn) return false;
  (*fn)(*c);
  return true;
}

bool World::click(GameObject& button) {
  Widget* w = button.widget();
  if (!w || !w->interactable || !button.activeInHierarchy()) return false;
  bool ran = false;
  auto bindings = w->onClick;  // an operation may change or destroy the button
  for (auto& b : bindings) {
    GameObject* target = b.target.isNone() ? nullptr : get(b.target);
    if (!b.target.isNone() && !target) continue;
    ran |= callOperation(target, b.op);
  }
  return ran;
}

GameObject* World::findButton(std::string_view op) const {
  for (auto* o : objects()) {
    auto* w = o->widget();
    if (!w || w->kind != WidgetKind::Button || !w->interactable || !o->activeInHierarchy())
      continue;
    for (auto& b : w->onClick)
      if (b.op == op) return o;
  }
  return nullptr;
}

// ------------------------------------------------------------------ timers

void World::pushHeap(HeapEntry e) {
  callHeap_.push_back(e);
  std::push_heap(callHeap_.begin(), callHeap_.end(), std::greater<>{});
}

void World::eraseCallId(std::uint64_t serial, std::uint64_t id) {
  calls_.erase(id);
  auto it = callsByComponent_.find(serial);
  if (it == callsByComponent_.end()) return;
  auto& mine = it->second;
  mine.erase(
      std::remove_if(mine.begin(), mine.end(), [&](const CallSummary& m) { return m.id == id; }),
      mine.end());
  if (mine.empty()) callsByComponent_.erase(it);
}

void World::scheduleCall(Component& c, std::string_view op, double delay, double period) {
  const std::function<void(Component&)>* fn = c.type_ ? c.type_->op(op) : nullptr;
  if (!fn)
    throw std::logic_error("no operation \"" + std::string(op) + "\" on component " +
                           std::string(c.typeName()));
  double due = time_.time + std::max(0.0, delay);
  auto& mine = callsByComponent_[c.serial_];
  for (const auto& m : mine)
    // The same request again before time moved on (every frame while paused,
    // say) adds nothing.
    if (m.fn == fn && m.period == period && std::abs(m.due - due) < 1e-9) return;
  std::uint64_t id = nextCallId_++;
  // A view of the registry's own key, which lives as long as the program.
  std::string_view key = c.type_->ops.find(op)->first;
  calls_.emplace(id, Call{c.serial_, &c, fn, key, due, period, time_.frame + 1});
  mine.push_back({id, fn, due, period});
  pushHeap({due, id});
  // Entries of cancelled calls wait in the heap until they surface; rebuild it
  // when they pile up so cancel-and-ask-again patterns stay bounded.
  if (callHeap_.size() > 2 * calls_.size() + 256) {
    callHeap_.clear();
    for (auto& [cid, k] : calls_) callHeap_.push_back({k.due, cid});
    std::make_heap(callHeap_.begin(), callHeap_.end(), std::greater<>{});
  }
}

void World::cancelCalls(Component& c, std::string_view op) {
  auto it = callsByComponent_.find(c.serial_);
  if (it == callsByComponent_.end()) return;
  auto& mine = it->second;
  mine.erase(std::remove_if(mine.begin(), mine.end(),
                            [&](const CallSummary& m) {
                              auto k = calls_.find(m.id);
                              if (k == calls_.end()) return true;
                              if (!op.empty() && k->second.op != op) return false;
                              calls_.erase(k);
                              return true;
                            }),
             mine.end());
  if (mine.empty()) callsByComponent_.erase(it);
}

bool World::hasCalls(const Component& c, std::string_view op) const {
  auto it = callsByComponent_.find(c.serial_);
  if (it == callsByComponent_.end()) return false;
  for (const auto& m : it->second) {
    auto k = calls_.find(m.id);
    if (k != calls_.end() && (op.empty() || k->second.op == op)) return true;
  }
  return false;
}

void World::startSequence(Component& c, Sequence s) {
  auto h = s.release();
  if (!h) return;
  sequences_.push_back({c.serial_, &c, h, time_.time, 0, false});
  auto it = std::prev(sequences_.end());
  runSequence(*it);
}

void World::stopSequences(Component& c) {
  for (auto& rs : sequences_)
    if (rs.serial == c.serial_) rs.dead = true;
}

void World::runSequence(RunningSequence& rs) {
  rs.handle.resume();
  if (rs.handle.done()) {
    rs.dead = true;
    return;
  }
  auto& p = rs.handle.promise();
  rs.due = time_.time + (p.nextFrame ? 0.0 : std::max(0.0, p.waitSeconds));
  rs.notBeforeFrame = time_.frame + 1;
}

void World::sweepSequences() {
  if (sweeping_) return;
  for (auto it = sequences_.begin(); it != sequences_.end();) {
    if (it->dead && !it->running) {
      it->handle.destroy();
      it = sequences_.erase(it);
    } else {
      ++it;
    }
  }
}

void World::runTimers() {
  if (time_.scale <= 0.0) return;
  const double now = time_.time + kTimeEpsilon;
  // Delayed calls, earliest first; ones asked for during this frame wait.
  std::vector<HeapEntry> held;
  while (!callHeap_.empty() && callHeap_.front().due <= now) {
    std::pop_heap(callHeap_.begin(), callHeap_.end(), std::greater<>{});
    HeapEntry e = callHeap_.back();
    callHeap_.pop_back();
    auto it = calls_.find(e.id);
    if (it == calls_.end() || it->second.due != e.due) continue;  // cancelled or moved
    Call& k = it->second;
    if (time_.frame < k.notBeforeFrame) {
      held.push_back(e);
      continue;
    }
    Component* c = k.component;
    const auto* fn = k.fn;
    std::uint64_t serial = k.serial;
    if (k.period >= 0) {
      k.due += std::max(k.period, 1e-6);
      k.notBeforeFrame = time_.frame + 1;
      pushHeap({k.due, e.id});
      for (auto& m : callsByComponent_[serial])
        if (m.id == e.id) m.due = k.due;
    } else {
      eraseCallId(serial, e.id);
    }
    if (componentAlive(serial)) (*fn)(*c);
  }
  for (auto& e : held) pushHeap(e);
  // Sequences; ones started while these run wait for the next frame.
  for (auto it = sequences_.begin(); it != sequences_.end(); ++it) {
    auto& rs = *it;
    if (rs.dead || rs.due > now || time_.frame < rs.notBeforeFrame) continue;
    if (!componentAlive(rs.serial)) {
      rs.dead = true;
      continue;
    }
    rs.running = true;
    runSequence(rs);
    rs.running = false;
  }
  sweepSequences();
}

// ------------------------------------------------------------------ physics glue

void World::refreshBodyEnabled(GameObject& o) {
  if (o.body_) physics_->setBodyEnabled(o.body_->id(), o.activeInHierarchy());
  for (auto r : o.children_)
    if (auto* c = get(r)) refreshBodyEnabled(*c);
}

void World::syncBodiesIn() {
  for (auto r : order_) {
    GameObject* o = get(r);
    if (!o || !o->body_) continue;
    if (o->transformDirty_ || o->parent()) {
      physics_->setTransform(o->body_->id(), o->position(), o->rotation());
      o->transformDirty_ = false;
    }
  }
}

void World::syncBodiesOut() {
  for (auto r : order_) {
    GameObject* o = get(r);
    if (!o || !o->body_ || o->parent()) continue;
    BodyId id = o->body_->id();
    if (physics_->kind(id) == BodyKind::Static) continue;
    o->localPos_ = physics_->position(id);
    o->localRot_ = physics_->rotation(id);
  }
}

void World::dispatchTriggers() {
  for (auto& tc : physics_->takeBeganTriggers()) {
    GameObject* a = get(tc.trigger);
    GameObject* b = get(tc.other);
    if (!a || !b) continue;
    auto deliver = [&](GameObject& to, GameObject& from) {
      Contact contact{from.ref(), from.tag(), from.position()};
      std::vector<Component*> targets;
      for (auto& c : to.components_) targets.push_back(c.get());
      for (auto* c : targets)
        if (c->alive_ && c->started_ && c->enabled_ && to.activeInHierarchy() && !from.destroyed_)
          c->onTrigger(contact);
    };
    deliver(*a, *b);
    if (get(tc.trigger) && get(tc.other)) deliver(*b, *a);
  }
}

void World::fixedStep() {
  std::vector<Component*> snapshot = components_;
  for (auto* c : snapshot)
    if (c->alive_ && c->started_ && c->enabled_ && c->object_->activeInHierarchy()) c->onFixed();
  syncBodiesIn();
  physics_->step(static_cast<float>(GameTime::kFixedDelta));
  syncBodiesOut();
  dispatchTriggers();
}

// ------------------------------------------------------------------ frame

void World::startPending() {
  std::vector<Component*> batch;
  batch.swap(toStart_);
  for (auto* c : batch) {
    if (!c->alive_) continue;
    if (!c->enabled_ || !c->object_->activeInHierarchy()) {
      toStart_.push_back(c);  // starts once it is enabled and shown
      continue;
    }
    c->started_ = true;
    c->onStart();
  }
}

void World::frame(double unscaledDelta) {
  inFrame_ = true;
  time_.frame++;
  time_.unscaledDelta = unscaledDelta;
  time_.delta = unscaledDelta * time_.scale;
  time_.time += time_.delta;
  time_.unscaledTime += unscaledDelta;
  clock_->advance(unscaledDelta);
  adverts_.update(unscaledDelta, time_.frame);
  analytics_.update();

  startPending();

  fixedAccumulator_ += time_.delta;
  while (fixedAccumulator_ + 1e-9 >= GameTime::kFixedDelta) {
    fixedAccumulator_ -= GameTime::kFixedDelta;
    fixedStep();
  }

  auto runnable = [](Component* c) {
    return c->alive_ && c->started_ && c->enabled_ && c->object_->activeInHierarchy();
  };
  std::vector<Component*> snapshot = components_;
  for (auto* c : snapshot)
    if (runnable(c)) c->onFrame();
  runTimers();
  snapshot = components_;
  for (auto* c : snapshot)
    if (runnable(c)) c->onLate();

  endOfFrameRemoval();
  input_.endFrame();
  inFrame_ = false;

  if (pendingScene_) {
    int index = *pendingScene_;
    pendingScene_.reset();
    doSceneChange(index);
  }
  commitPrefs();
}

void World::loadScene(int buildIndex) {
  if (!pendingScene_) pendingScene_ = buildIndex;
}

void World::loadSceneNow(int buildIndex) { doSceneChange(buildIndex); }

void World::doSceneChange(int index) {
  commitPrefs();
  for (auto* o : objects())
    if (!o->parent() && !o->kept()) killObject(*o);
  pendingDestroys_.erase(std::remove_if(pendingDestroys_.begin(), pendingDestroys_.end(),
                                        [&](const PendingDestroy& pd) { return !get(pd.object); }),
                         pendingDestroys_.end());
  endOfFrameRemoval();
  sceneIndex_ = index;
  sceneLoads_++;
  if (sceneBuilder_) sceneBuilder_(*this, index);
  for (auto& h : sceneLoadHooks_) h(index, time_.frame);
  commitPrefs();
}

// ------------------------------------------------------------------ services

void World::playClip(GameObject& source, const Clip& clip, double delay) {
  if (clip.isNone()) return;
  if (auto* a = source.audio(); a && a->mute) return;
  audio_->play({clip.name, source.ref(), source.position(), delay, time_.frame});
}

void World::playClipAt(const Clip& clip, Vec2 position) {
  if (clip.isNone()) return;
  audio_->play({clip.name, {}, position, 0.0, time_.frame});
}

int World::randomRange(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  auto draw = static_cast<unsigned __int128>(rng_()) * span;
  return min + static_cast<int>(static_cast<std::uint64_t>(draw >> 64));
}

float World::randomRange(float min, float max) {
  if (max <= min) return min;
  double u = static_cast<double>(rng_() >> 11) / static_cast<double>((1ULL << 53) - 1);
  return static_cast<float>(min + (max - min) * u);
}

void World::log(std::string line) {
  if (logSink_) logSink_(line);
  log_.push_back(std::move(line));
}

void World::quit() {
  quit_ = true;
  commitPrefs();
}

void World::commitPrefs() {
  if (prefs_ && prefs_->dirty()) prefs_->commit();
}

}  // namespace brawl
