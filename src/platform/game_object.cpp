// An object's transform, hierarchy, parts and components, and a component's
// timed calls and sequences (kept by the world's timers).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/timers.h"
#include "platform/world.h"

namespace brawl {

namespace {

// Turns `v` about the origin by `deg` degrees, counter-clockwise with y up.
Vec2 rotate(Vec2 v, float deg) {
  // Leaves early without touching the kept angle, so unrotated objects do not push it out.
  if (deg == 0.0f) return v;
  // A parent's angle comes again for each child and each query of a frame,
  // and its opposite for each child placed in it: the last one's cosine and
  // sine are kept (the C library's cosine is even and its sine odd to the bit).
  thread_local float lastDeg = 0.0f;
  // These match lastDeg's starting 0, so the kept values agree with each other before the first
  // angle is worked out.
  thread_local double c = 1.0, s = 0.0;
  if (deg != lastDeg && deg != -lastDeg) {
    const double r = deg * std::numbers::pi / 180.0;
    c = std::cos(r);
    s = std::sin(r);
    lastDeg = deg;
  }
  // With 30 kept, a call for -30 reuses the cosine 0.866 and turns the sine 0.5 into -0.5.
  const double sine = deg == lastDeg ? s : -s;
  return {static_cast<float>(v.x * c - v.y * sine), static_cast<float>(v.x * sine + v.y * c)};
}
}  // namespace

// ======================================================================= Component

void Component::invoke(TimedCall op, double delay) {
  // The negative period marks a call that does not repeat.
  world_->timers().schedule(*this, op.name(), delay, -1.0);
}
void Component::invokeRepeating(TimedCall op, double firstDelay, double period) {
  world_->timers().schedule(*this, op.name(), firstDelay, period);
}
void Component::cancelInvoke(TimedCall op) { world_->timers().cancel(*this, op.name()); }
// An empty name stands for every timed call of this component; isInvoking() below asks in the same
// way.
void Component::cancelInvoke() { world_->timers().cancel(*this, {}); }
bool Component::isInvoking(TimedCall op) const { return world_->timers().has(*this, op.name()); }
bool Component::isInvoking() const { return world_->timers().has(*this, {}); }
void Component::startSequence(Sequence s) { world_->timers().startSequence(*this, std::move(s)); }
void Component::stopSequences() { world_->timers().stopSequences(*this); }

// ============================================================================ Body

Vec2 Body::velocity() const { return world_->physics().velocity(id_); }
void Body::setVelocity(Vec2 v) { world_->physics().setVelocity(id_, v); }
void Body::addForce(Vec2 f, ForceMode mode) { world_->physics().addForce(id_, f, mode); }
BodyKind Body::kind() const { return world_->physics().kind(id_); }
// Off means Dynamic whatever the body was before; its earlier kind is not remembered.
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
  // Setting the same tag again keeps the object's place in the tag's list; a real change puts it
  // at the end of the new one.
  if (id == tag_) return;
  auto& old = world_->byTag_[tag_];
  old.erase(std::remove(old.begin(), old.end(), ref_), old.end());
  tag_ = id;
  world_->byTag_[tag_].push_back(ref_);
}

void GameObject::setLayer(int layer) {
  // Out-of-range numbers go to the nearest end: 40 becomes 31 and -1 becomes 0. Without a body the
  // layer is just kept, and addBody hands it to the physics later.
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

// Moves the object under `p`, or to the top level for null, keeping its world position and
// rotation. The local scale is left alone, so the world scale may change with the new parent. `p`
// must not be this object or one beneath it, since position() and rotation() climb parents until
// there are none.
void GameObject::setParent(GameObject* p) {
  // Read while the old parent still applies; once the links change, the same local values would
  // mean another place.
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

// Worked out afresh up the parent chain on each call, so a moved parent carries its children
// without updating them.
Vec2 GameObject::position() const {
  if (auto* p = parent()) return p->transformPoint(localPos_);
  return localPos_;
}

void GameObject::setPosition(Vec2 pos) {
  if (auto* p = parent()) {
    // Undoes transformPoint in reverse: take off the parent's position, turn back, then divide by
    // scale. With a parent at (10, 0), turned 90 degrees and scaled by 2, the point (10, 4) gives
    // (0, 4), then (4, 0), then local (2, 0).
    Vec2 rel = rotate(pos - p->position(), -p->rotation());
    Vec2 s = p->lossyScale();
    // An axis scaled to 0 cannot be divided back; its local value becomes 0, and the object sits
    // at the parent's position along that axis.
    localPos_ = {s.x != 0 ? rel.x / s.x : 0.0f, s.y != 0 ? rel.y / s.y : 0.0f};
  } else {
    localPos_ = pos;
  }
  transformDirty_ = true;
}

float GameObject::rotation() const {
  // Angles simply add up and are not wrapped: 350 under a parent at 20 reads as 370.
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

// Multiplied axis by axis without regard to rotation: a child scaled (1, 3) under a parent scaled
// (2, 1) gives (2, 3) even if the child is turned 90 degrees.
Vec2 GameObject::lossyScale() const {
  Vec2 s = localScale_;
  if (auto* p = parent()) {
    Vec2 ps = p->lossyScale();
    s = {s.x * ps.x, s.y * ps.y};
  }
  return s;
}

// Takes the value as relative to the parent, with none of setPosition's conversion.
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
  // Scale comes first, then rotation, then the move; setPosition relies on this order when it
  // inverts it.
  return position() + rotate({local.x * s.x, local.y * s.y}, rotation());
}

// This and the three adders below replace a part of the same kind that the object already has.
Sprite& GameObject::addSprite(Sprite s) { return sprite_.emplace(std::move(s)); }
Animator& GameObject::addAnimator() { return animator_.emplace(); }
AudioSourcePart& GameObject::addAudio(AudioSourcePart a) { return audio_.emplace(std::move(a)); }
Widget& GameObject::addWidget(Widget w) { return widget_.emplace(std::move(w)); }

Body& GameObject::addBody(const BodyDef& def, const std::vector<ColliderDef>& colliders) {
  auto& ph = world_->physics();
  // An object has one body at most; the old one is destroyed first, or it would stay in the
  // physics with nothing here holding its id.
  if (body_) ph.destroyBody(body_->id());
  BodyId id = ph.createBody(ref_, def, position(), rotation(), layer_);
  for (auto& c : colliders) ph.addCollider(id, c);
  // Only a first body adds the object to the list, which stays in order of creation: among 3, 7
  // and 9, an object created as 8 goes before 9. A replacement keeps the existing entry.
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
  // The first match in the order added wins; components no longer alive can still be in the list
  // and are passed over.
  for (auto& c : components_)
    if (c->alive_ && c->typeName() == typeName) return c.get();
  return nullptr;
}

Component& GameObject::addByType(const ComponentType& type) {
  return addComponent(type.create(), &type);
}

Component& GameObject::addComponent(std::unique_ptr<Component> c, const ComponentType* type) {
  Component& ref = *c;
  // typeid on the reference gives the component's actual class, not Component, so the registry can
  // find its entry.
  if (!type) type = ComponentRegistry::global().findFor(typeid(ref));
  components_.push_back(std::move(c));
  world_->registerComponent(ref, *this, type);
  // Runs last, when the component is already owned, findable by type and registered with the
  // world. If it adds more components, `ref` still holds, since it names the component itself and
  // not its slot in the list.
  ref.onCreate();
  return ref;
}

}  // namespace brawl
