// 2D rigid-body physics on Box2D 2.4, in the game's units (1 unit = 1 metre).
//
// Each scene object that takes part in physics owns one body; its colliders are
// the body's fixtures. Layers are 0..31 with a 32x32 collision matrix (Box2D's
// own filter bits are only 16 wide, so filtering goes through a contact filter).
// Box2D headers stay inside the physics files of this folder (physics_world.h
// lists them by job): nothing above the engine layer sees them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/types.h"

namespace brawl {

enum class BodyKind { Static, Kinematic, Dynamic };
enum class ForceMode { Force, Impulse };

struct BodyDef {
  BodyKind kind = BodyKind::Dynamic;
  float gravityScale = 1.0f;
  bool fixedRotation = true;
  float linearDamping = 0.0f;
  bool bullet = false;  // continuous collision, for fast projectiles
};

struct ColliderDef {
  enum class Shape { Box, Circle };
  Shape shape = Shape::Box;
  Vec2 size{1.0f, 1.0f};  // box: full width and height
  float radius = 0.5f;    // circle
  Vec2 offset{};          // centre relative to the body
  bool trigger = false;
  bool enabled = true;
  float density = 1.0f;
  float friction = 0.0f;
  float restitution = 0.0f;
};

using BodyId = std::uint32_t;  // 0 is never a body
inline constexpr BodyId kNoBody = 0;

// A trigger contact that began during a step: `trigger` is the object whose
// collider is the trigger, `other` the object it touched. When both colliders
// are triggers the pair is reported once with either order.
struct TriggerContact {
  ObjectRef trigger;
  ObjectRef other;
  int triggerCollider = 0;
  int otherCollider = 0;
};

struct RayHit {
  ObjectRef object;
  int collider = 0;
  Vec2 point;
  Vec2 normal;
  float fraction = 0.0f;  // 0 at `from`, 1 at `to`
};

// An axis-aligned box in world units.
struct Rect {
  Vec2 min;
  Vec2 max;
};

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr std::uint32_t layerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

// A body as it stands, with its colliders: enough to build the same world
// again with Box2D alone (the benchmarks' bare physics step).
struct BodyState {
  BodyDef def;
  Vec2 position;
  float rotationDeg = 0.0f;
  Vec2 velocity;
  float angularVelocityDeg = 0.0f;
  bool enabled = true;
  bool awake = true;
  int layer = 0;
  std::vector<ColliderDef> colliders;
};

class Physics {
 public:
  explicit Physics(Vec2 gravity = {0.0f, -30.0f});
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  Vec2 gravity() const;
  void setGravity(Vec2 g);

  // Layer matrix: by default every layer collides with every layer.
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;
  // Solid colliders on a one-way layer (jump-through platforms) stop only what
  // comes down onto their top; anything below them or moving up passes.
  void setLayerOneWay(int layer, bool oneWay);
  bool layerOneWay(int layer) const;
  // Trigger colliders on an apart layer (shots) meet every other collider as
  // they would anyway, but are kept out of the world's shared broad phase, so
  // that many of them never look at each other: each costs the same however
  // many there are. A layer asked for counts as apart only while it meets none
  // of the layers asked for, itself included (layerApart tells).
  void setLayerApart(int layer, bool apart);
  bool layerApart(int layer) const;

  BodyId createBody(ObjectRef owner, const BodyDef& def, Vec2 position, float rotationDeg,
                    int layer);
  void destroyBody(BodyId id);
  bool exists(BodyId id) const;
  ObjectRef owner(BodyId id) const;

  int addCollider(BodyId id, const ColliderDef& def);  // returns the collider index on the body
  int colliderCount(BodyId id) const;
  void setColliderEnabled(BodyId id, int collider, bool enabled);
  bool colliderEnabled(BodyId id, int collider) const;
  void setColliderTrigger(BodyId id, int collider, bool trigger);
  bool colliderTrigger(BodyId id, int collider) const;

  void setLayer(BodyId id, int layer);
  int layer(BodyId id) const;
  // A disabled body takes no part in steps, contacts or queries (its object is hidden).
  void setBodyEnabled(BodyId id, bool enabled);

  BodyKind kind(BodyId id) const;
  void setKind(BodyId id, BodyKind kind);  // the kinematic switch

  void setTransform(BodyId id, Vec2 position, float rotationDeg);
  Vec2 position(BodyId id) const;
  float rotation(BodyId id) const;  // degrees
  Vec2 velocity(BodyId id) const;
  void setVelocity(BodyId id, Vec2 v);
  float angularVelocity(BodyId id) const;  // degrees per second
  void setAngularVelocity(BodyId id, float degPerSec);
  float mass(BodyId id) const;
  // Force: applied through the next step only. Impulse: changes velocity at once.
  void addForce(BodyId id, Vec2 force, ForceMode mode = ForceMode::Force);
  void setGravityScale(BodyId id, float scale);

  // The solver's passes a step.
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  // Advance by dt; trigger contacts that began are collected for takeBeganTriggers().
  void step(float dt);
  std::vector<TriggerContact> takeBeganTriggers();

  // First collider (solid or trigger) crossed by the segment, on a layer in the mask.
  std::optional<RayHit> lineCast(Vec2 from, Vec2 to, std::uint32_t layerMask = kAllLayers) const;
  // Every collider the segment crosses, on a layer in the mask, nearest first
  // (at one fraction, in body creation order, then collider order): the first
  // of them that `stops` accepts, asked of each in turn. A segment that starts
  // inside a collider does not cross it.
  std::optional<RayHit> lineCast(Vec2 from, Vec2 to, std::uint32_t layerMask,
                                 const std::function<bool(const RayHit&)>& stops) const;
  // Whether lineCast would find anything: it stops at the first collider
  // crossed, not the nearest (the ground and sight probes ask only this).
  bool lineHits(Vec2 from, Vec2 to, std::uint32_t layerMask = kAllLayers) const;
  // Dynamic bodies standing on top of the body: each touches it with a solid
  // contact whose normal points up from it to them. In body creation order.
  std::vector<BodyId> ridersOn(BodyId support) const;

  // Objects whose enabled colliders overlap the circle, on a layer in the mask,
  // each once, in a stable order (body creation order).
  std::vector<ObjectRef> overlapCircle(Vec2 centre, float radius,
                                       std::uint32_t layerMask = kAllLayers) const;

  // Where body `id`, carried straight from `from` by `by`, has to stop so that
  // it does not enter a wall: an enabled solid collider of a static or
  // kinematic body on a layer this body collides with, jump-through layers
  // excepted. The body's solid colliders are taken kSweepSkin smaller than they
  // are, so the floor it stands on or the wall it leans on does not catch it,
  // and it stops that skin short of the wall. It stays at `from` when it
  // starts inside a wall; it goes the whole way when it has no body or no
  // solid collider.
  Vec2 sweep(BodyId id, Vec2 from, Vec2 by) const;
  static constexpr float kSweepSkin = 0.05f;

  // The box around every enabled solid collider of the static bodies on a
  // layer in the mask (an arena's fixed geometry); none when there is none.
  std::optional<Rect> staticBounds(std::uint32_t layerMask) const;

  // Every body in creation order.
  std::vector<BodyState> bodyStates() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brawl
