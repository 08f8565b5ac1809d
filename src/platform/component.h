// A component: one behaviour on an object, stepped by the world (the steps and
// their order are in platform/world.h), with timed calls of its own registered
// operations by name (platform/timed_calls.h) and timed sequences
// (platform/timers.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/registry.h"
#include "platform/sequence.h"
#include "platform/timed_calls.h"
#include "platform/types.h"

namespace brawl {

class GameObject;
class World;

// What a trigger contact step receives: the other collider's object, its tag
// and position.
struct Contact {
  ObjectRef other;
  std::string_view otherTag;
  Vec2 otherPosition;
};

class Component {
 public:
  virtual ~Component() = default;

  // Steps, in the order the world runs them (see world.h).
  virtual void onCreate() {}
  virtual void onStart() {}
  virtual void onFixed() {}
  virtual void onFrame() {}
  virtual void onLate() {}
  virtual void onTrigger(const Contact&) {}

  GameObject& object() const { return *object_; }
  World& world() const { return *world_; }
  const ComponentType* type() const { return type_; }
  std::string_view typeName() const { return type_ ? std::string_view(type_->name) : ""; }

  bool alive() const { return alive_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool started() const { return started_; }
  std::uint64_t serial() const { return serial_; }

  // Calls one of this component's registered operations by name after `delay`
  // seconds of game time (0 or less: the next frame); the name comes from the
  // class's list of timed calls (platform/timed_calls.h).
  void invoke(TimedCall op, double delay);
  void invokeRepeating(TimedCall op, double firstDelay, double period);
  void cancelInvoke(TimedCall op);
  void cancelInvoke();  // every timed call
  bool isInvoking(TimedCall op) const;
  bool isInvoking() const;  // any timed call
  // Starts a timed sequence; it runs at once up to its first wait.
  void startSequence(Sequence s);
  void stopSequences();

  // Wraps a callback so that it does nothing once this component is gone
  // (advert and analytics handlers that may outlive the scene).
  template <class F>
  auto guarded(F f);

  // A new component of type T that the world's passes call only for the
  // steps T defines: most components have no fixed, frame or late step.
  template <class T>
  static std::unique_ptr<T> make() {
    auto c = std::make_unique<T>();
    using Step = void (Component::*)();
    std::uint8_t passes = 0;
    if (!std::is_same_v<decltype(&T::onFixed), Step>) passes |= kFixedPass;
    if (!std::is_same_v<decltype(&T::onFrame), Step>) passes |= kFramePass;
    if (!std::is_same_v<decltype(&T::onLate), Step>) passes |= kLatePass;
    static_cast<Component&>(*c).passes_ = passes;
    return c;
  }

 private:
  friend class World;
  friend class GameObject;
  static constexpr std::uint8_t kFixedPass = 1, kFramePass = 2, kLatePass = 4;
  std::uint8_t passes_ = kFixedPass | kFramePass | kLatePass;
  GameObject* object_ = nullptr;
  World* world_ = nullptr;
  const ComponentType* type_ = nullptr;
  std::uint64_t serial_ = 0;
  bool enabled_ = true;
  bool started_ = false;
  bool alive_ = true;
};

}  // namespace brawl
