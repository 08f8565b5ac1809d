// Where the world's objects meet its physics: poses pushed into the bodies
// before a step and read back after it, kinematic platforms carrying what
// stands on them, trigger contacts delivered, and moves swept through walls.
#include <algorithm>

#include "platform/world.h"

namespace brawl {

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

Vec2 World::clearMove(GameObject& mover, Vec2 from, Vec2 to) {
  Body* body = mover.body();
  if (!body) return to;
  const Vec2 across = physics_->sweep(body->id(), from, {to.x - from.x, 0.0f});
  return physics_->sweep(body->id(), across, {0.0f, to.y - from.y});
}

}  // namespace brawl
