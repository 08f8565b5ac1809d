#include "platform/world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

#include "platform/spawner.h"
#include "platform/timers.h"

namespace brawl {

struct World::Random : std::mt19937_64 {
  using std::mt19937_64::mt19937_64;
};

namespace {

Vec2 rotate(Vec2 v, float deg) {
  if (deg == 0.0f) return v;
  // A parent's angle comes again for each child and each query of a frame,
  // and its opposite for each child placed in it: the last one's cosine and
  // sine are kept (the C library's cosine is even and its sine odd to the bit).
  thread_local float lastDeg = 0.0f;
  thread_local double c = 1.0, s = 0.0;
  if (deg != lastDeg && deg != -lastDeg) {
    const double r = deg * std::numbers::pi / 180.0;
    c = std::cos(r);
    s = std::sin(r);
    lastDeg = deg;
  }
  const double sine = deg == lastDeg ? s : -s;
  return {static_cast<float>(v.x * c - v.y * sine), static_cast<float>(v.x * sine + v.y * c)};
}
}  // namespace

// ======================================================================= Component

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : ""; }

void Component::invoke(std::string_view op, double delay) {
  world_->timers().schedule(*this, op, delay, -1.0);
}
void Component::invokeRepeating(std::string_view op, double firstDelay, double period) {
  world_->timers().schedule(*this, op, firstDelay, period);
}
void Component::cancelInvoke(std::string_view op) { world_->timers().cancel(*this, op); }
bool Component::isInvoking(std::string_view op) const { return world_->timers().has(*this, op); }
void Component::startSequence(Sequence s) { world_->timers().startSequence(*this, std::move(s)); }
void Component::stopSequences() { world_->timers().stopSequences(*this); }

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

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  world_->refreshActive(*this);
  world_->refreshBodyEnabled(*this);
}

GameObject* GameObject::parentObject() const { return world_->get(parent_); }

void GameObject::setParent(GameObject* p) {
  Vec2 wp = position();
  float wr = rotation();
  if (auto* old = parent()) {
    auto& c = old->children_;
    c.erase(std::remove(c.begin(), c.end(), ref_), c.end());
  }
  parent_ = p ? p->ref_ : ObjectRef{};
  if (p) p->children_.push_back(ref_);
  world_->refreshActive(*this);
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
  if (!body_) {
    auto& bodied = world_->bodied_;
    bodied.insert(
        std::upper_bound(bodied.begin(), bodied.end(), created_,
                         [](std::uint64_t n, const GameObject* o) { return n < o->created_; }),
        this);
  }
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
  Component& ref = *c;
  if (!type) type = ComponentRegistry::global().findFor(typeid(ref));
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
      rng_(std::make_unique<Random>(options.seed)) {
  timers_ = std::make_unique<Timers>(*this);
  spawner_ = std::make_unique<Spawner>(*this);
  slots_.emplace_back();  // index 0 is never an object
  internTag("Untagged");
}

World::~World() {
  commitPrefs();
  timers_.reset();  // sequences end before the objects they run on
  // Bodies go with the physics world; components are plain objects.
}

std::size_t World::pendingTimerCount() const { return timers_->pending(); }

int World::internTag(std::string_view tag) {
  auto it = tagIds_.find(tag);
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
  return create(std::move(name), parent, 0);
}

GameObject& World::create(std::string name, GameObject* parent, int tagId) {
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
  o.created_ = objectsMade_++;
  o.name_ = std::move(name);
  order_.push_back(o.ref_);
  o.tag_ = tagId;
  byTag_[tagId].push_back(o.ref_);
  if (parent) {
    o.parent_ = parent->ref_;
    parent->children_.push_back(o.ref_);
    o.activeInHierarchy_ = parent->activeInHierarchy_;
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
  for (std::size_t i = 0; i < byPass_.size(); ++i)
    if (c.passes_ & (1u << i)) byPass_[i].push_back(&c);
  toStart_.push_back(&c);
  bySerial_.emplace(c.serial_, &c);
}

// ------------------------------------------------------------------ spawning

GameObject& World::spawn(const ObjectSpec& spec, GameObject* parent) {
  return spawner_->spawn(spec, parent);
}

std::vector<GameObject*> World::spawnAll(const std::vector<ObjectSpec>& specs) {
  return spawner_->spawnAll(specs);
}

void World::addTemplate(std::string name, ObjectSpec spec) {
  spawner_->addTemplate(std::move(name), std::move(spec));
}

const ObjectSpec* World::findTemplate(std::string_view name) const {
  return spawner_->findTemplate(name);
}

GameObject* World::instantiate(std::string_view templateName, Vec2 position, float rotationDeg) {
  return spawner_->instantiate(templateName, position, rotationDeg);
}

// ------------------------------------------------------------------ destroying

void World::killComponent(Component& c) {
  if (!c.alive_) return;
  c.alive_ = false;
  ++deaths_;
  bySerial_.erase(c.serial_);
  timers_->forget(c);
}

void World::killObject(GameObject& o) {
  if (o.destroyed_) return;
  for (auto r : std::vector<ObjectRef>(o.children_))
    if (auto* c = get(r)) killObject(*c);
  o.destroyed_ = true;
  ++deaths_;
  for (auto& c : o.components_) killComponent(*c);
  if (o.body_) {
    physics_->destroyBody(o.body_->id());
    o.body_.reset();
    std::erase(bodied_, &o);
  }
  ++staleRefs_;  // its entries in the creation and tag lists now read as none
  if (auto* p = get(o.parent_)) {
    auto& c = p->children_;
    c.erase(std::remove(c.begin(), c.end(), o.ref_), c.end());
  }
  auto& slot = slots_[o.ref_.index];
  slot.generation++;  // every reference to it now reads as none
  slot.removalAsked = false;
  graveyard_.push_back(std::move(slot.object));
  freeSlots_.push_back(o.ref_.index);
}

void World::destroyNow(GameObject& o) { killObject(o); }

void World::destroy(GameObject& o, double delay) {
  if (o.destroyed_) return;  // gone already
  double due = delay <= 0 ? -1.0 : time_.time + delay;
  Slot& slot = slots_[o.ref_.index];
  if (slot.removalAsked) {
    // Asked again (often every frame): the earliest removal stands, so the
    // queue never grows.
    if (due < slot.removalDue) slot.removalDue = due;
    return;
  }
  slot.removalAsked = true;
  slot.removalDue = due;
  pendingDestroys_.push_back(o.ref_);
}

void World::endOfFrameRemoval() {
  std::vector<ObjectRef>& due = dueNow_;
  due.clear();
  std::erase_if(pendingDestroys_, [&](ObjectRef r) {
    if (!get(r)) return true;
    const Slot& slot = slots_[r.index];
    if (slot.removalDue < 0 || slot.removalDue <= time_.time + GameTime::kEpsilon) {
      due.push_back(r);
      return true;
    }
    return false;
  });
  for (auto r : due)
    if (auto* o = get(r)) killObject(*o);
  timers_->sweep();
  // The lists hold dead entries only after a death: most frames have none.
  if (deaths_ == 0) return;
  deaths_ = 0;
  for (auto& list : byPass_)
    list.erase(std::remove_if(list.begin(), list.end(), [](Component* c) { return !c->alive_; }),
               list.end());
  toStart_.erase(
      std::remove_if(toStart_.begin(), toStart_.end(), [](Component* c) { return !c->alive_; }),
      toStart_.end());
  graveyard_.clear();
  // Dead references are skipped wherever the lists are read, so they are
  // dropped only once they are a good share of them.
  if (staleRefs_ * 2 <= order_.size()) return;
  staleRefs_ = 0;
  auto gone = [&](ObjectRef r) { return get(r) == nullptr; };
  std::erase_if(order_, gone);
  for (auto& [tag, tagged] : byTag_) std::erase_if(tagged, gone);
}

// ------------------------------------------------------------------ finding

GameObject* World::findWithTag(std::string_view tag) const {
  auto it = tagIds_.find(tag);
  if (it == tagIds_.end()) return nullptr;
  auto bt = byTag_.find(it->second);
  if (bt == byTag_.end()) return nullptr;
  for (auto r : bt->second)
    if (auto* o = get(r); o && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = tagIds_.find(tag);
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

Vec2 World::clearMove(GameObject& mover, Vec2 from, Vec2 to) {
  Body* body = mover.body();
  if (!body) return to;
  const Vec2 across = physics_->sweep(body->id(), from, {to.x - from.x, 0.0f});
  return physics_->sweep(body->id(), across, {0.0f, to.y - from.y});
}

// ------------------------------------------------------------------ buttons

template <class F>
auto World::observed(const Act& act, F run) {
  if (!actObserver_ || acting_ > 0) return run();
  actObserver_(act, false);
  ++acting_;
  auto result = run();
  --acting_;
  actObserver_(act, true);
  return result;
}

bool World::callOperation(GameObject* target, std::string_view op) {
  return observed({Act::Kind::Call, target, op}, [&] { return runOperation(target, op); });
}

void World::closeAdvertEarly() {
  if (!adverts_.isShowing()) return;
  observed({Act::Kind::CloseAdvert}, [&] {
    adverts_.closeEarly();
    return true;
  });
}

bool World::runOperation(GameObject* target, std::string_view op) {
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
  return observed({Act::Kind::Click, &button, {}}, [&] { return runClick(button); });
}

bool World::runClick(GameObject& button) {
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

GameObject* World::findButton(std::string_view op, std::string_view name) const {
  for (auto* o : objects()) {
    if (!name.empty() && o->name() != name) continue;
    auto* w = o->widget();
    if (!w || w->kind != WidgetKind::Button || !w->interactable || !o->activeInHierarchy())
      continue;
    for (auto& b : w->onClick)
      if (b.op == op) return o;
  }
  return nullptr;
}

// ------------------------------------------------------------------ physics glue

void World::refreshActive(GameObject& o) {
  const GameObject* p = o.parent();
  o.activeInHierarchy_ = o.active_ && (!p || p->activeInHierarchy_);
  for (auto r : o.children_)
    if (auto* c = get(r)) refreshActive(*c);
}

void World::refreshBodyEnabled(GameObject& o) {
  if (o.body_) physics_->setBodyEnabled(o.body_->id(), o.activeInHierarchy());
  for (auto r : o.children_)
    if (auto* c = get(r)) refreshBodyEnabled(*c);
}

void World::carryRiders() {
  std::vector<BodyId> carried;
  for (GameObject* o : bodied_) {
    if (o->parent() || !o->transformDirty_) continue;
    const BodyId id = o->body_->id();
    if (physics_->kind(id) != BodyKind::Kinematic) continue;
    const Vec2 delta = o->position() - physics_->position(id);
    if (delta == Vec2{}) continue;
    for (BodyId rider : physics_->ridersOn(id)) {
      // On two moving supports at once, the first one carries.
      if (std::find(carried.begin(), carried.end(), rider) != carried.end()) continue;
      carried.push_back(rider);
      GameObject* ro = get(physics_->owner(rider));
      if (ro && !ro->parent()) ro->setPosition(ro->position() + delta);
    }
  }
}

void World::syncBodiesIn() {
  carryRiders();
  for (GameObject* o : bodied_) {
    if (o->transformDirty_ || o->parent()) {
      physics_->setTransform(o->body_->id(), o->position(), o->rotation());
      o->transformDirty_ = false;
    }
  }
}

void World::syncBodiesOut() {
  for (GameObject* o : bodied_) {
    if (o->parent()) continue;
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
      // The receivers as they stand now, on a list kept between contacts (read
      // by index: a receiver's own contact may add to it).
      std::vector<Component*>& targets = triggerTargets_;
      const std::size_t first = targets.size();
      for (auto& c : to.components_) targets.push_back(c.get());
      const std::size_t end = targets.size();
      for (std::size_t i = first; i < end; ++i) {
        Component* c = targets[i];
        if (c->alive_ && c->started_ && c->enabled_ && to.activeInHierarchy() && !from.destroyed_)
          c->onTrigger(contact);
      }
      targets.resize(first);
    };
    deliver(*a, *b);
    if (get(tc.trigger) && get(tc.other)) deliver(*b, *a);
  }
}

void World::takeSnapshot(std::uint8_t pass) {
  const std::vector<Component*>& list = byPass_[static_cast<std::size_t>(std::countr_zero(pass))];
  snapshot_.assign(list.begin(), list.end());
}

void World::fixedStep() {
  // Components added while these run wait for the next pass.
  std::vector<Component*>& snapshot = snapshot_;
  takeSnapshot(Component::kFixedPass);
  for (auto* c : snapshot)
    if (c->alive_ && c->started_ && c->enabled_ && c->object_->activeInHierarchy()) c->onFixed();
  syncBodiesIn();
  physics_->step(static_cast<float>(GameTime::kFixedDelta));
  syncBodiesOut();
  dispatchTriggers();
}

// ------------------------------------------------------------------ frame

void World::startPending() {
  // The two lists trade places, so neither is made afresh each frame (a
  // start step that starts more finds an empty spare and makes its own).
  std::vector<Component*> batch = std::move(spareStart_);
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
  batch.clear();
  spareStart_ = std::move(batch);
}

void World::frame(double unscaledDelta) {
  // What the frame and its scene change do is the game's own, not an outside act.
  ++acting_;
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
  std::vector<Component*>& snapshot = snapshot_;
  takeSnapshot(Component::kFramePass);
  for (auto* c : snapshot)
    if (runnable(c)) c->onFrame();
  timers_->run();
  takeSnapshot(Component::kLatePass);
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
  --acting_;
}

void World::loadScene(int buildIndex) {
  if (!pendingScene_) pendingScene_ = buildIndex;
}

void World::loadSceneNow(int buildIndex) {
  ++acting_;
  doSceneChange(buildIndex);
  --acting_;
}

void World::doSceneChange(int index) {
  commitPrefs();
  sceneInfo_.reset();
  for (auto* o : objects())
    if (!o->parent() && !o->kept()) killObject(*o);
  std::erase_if(pendingDestroys_, [&](ObjectRef r) { return !get(r); });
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
  auto draw = static_cast<unsigned __int128>((*rng_)()) * span;
  return min + static_cast<int>(static_cast<std::uint64_t>(draw >> 64));
}

void World::reseed(std::uint64_t seed) { rng_->seed(seed); }

float World::randomRange(float min, float max) {
  if (max <= min) return min;
  double u = static_cast<double>((*rng_)() >> 11) / static_cast<double>((1ULL << 53) - 1);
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

std::unique_ptr<Prefs> World::replacePrefs(std::unique_ptr<Prefs> p) {
  commitPrefs();
  std::swap(prefs_, p);
  if (!prefs_) prefs_ = makeMemoryPrefs();
  return p;
}

}  // namespace brawl
