// The world: the current scene's objects, the objects kept across scene
// changes, the services and game time.
//
// One frame, in this order:
//   1. start step of components created since the last frame (their creation
//      step ran when they were created);
//   2. fixed steps for the scaled time accumulated (0.02 s each): fixed step of
//      components, positions set by components pushed into bodies (a moved
//      kinematic body carries what stands on it), physics step, trigger
//      contacts that began;
//   3. frame step;
//   4. delayed calls and timed sequences that are due;
//   5. late step;
//   6. removal of objects destroyed during the frame;
//   7. scene change, if one was requested;
//   8. one preferences commit, if anything changed.
// Delayed calls and sequences (platform/timers.h) run on game time: at time
// scale 0 none runs. Objects are built from specs (platform/spawner.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/game_time.h"
#include "platform/parts.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/sequence.h"
#include "platform/services.h"
#include "platform/types.h"

namespace brawl {

class World;
class GameObject;
class Spawner;
class Timers;
struct ObjectSpec;
struct SceneInfo;

// A spec that cannot be built: which object and which field, and why.
struct SpawnError : std::runtime_error {
  SpawnError(std::string object_, std::string field_, std::string why)
      : std::runtime_error(why), object(std::move(object_)), field(std::move(field_)) {}
  std::string object;  // path of names from the root, "Arena/Player/Head"
  std::string field;   // "Pasue.scecnes", "components", ...
};

// A body attached to an object; a thin handle over the physics layer.
class Body {
 public:
  Body(World* w, BodyId id) : world_(w), id_(id) {}
  BodyId id() const { return id_; }
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  void addForce(Vec2 f, ForceMode mode = ForceMode::Force);
  BodyKind kind() const;
  void setKinematic(bool on);
  bool isKinematic() const { return kind() == BodyKind::Kinematic; }
  float mass() const;
  void setGravityScale(float s);
  int colliderCount() const;
  void setColliderEnabled(int i, bool on);
  bool colliderEnabled(int i) const;
  void setColliderTrigger(int i, bool on);
  bool colliderTrigger(int i) const;

 private:
  World* world_;
  BodyId id_;
};

class GameObject {
 public:
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  std::string_view tag() const;
  int tagId() const { return tag_; }
  void setTag(std::string_view tag);
  bool compareTag(std::string_view tag) const { return this->tag() == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return active_; }
  // Shown, and so is every parent (kept up to date as they change).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  ObjectRef ref() const { return ref_; }
  World& world() const { return *world_; }
  GameObject* parent() const { return parent_.index == 0 ? nullptr : parentObject(); }
  const std::vector<ObjectRef>& children() const { return children_; }
  void setParent(GameObject* parent);  // keeps the world position

  // World transform.
  Vec2 position() const;
  void setPosition(Vec2 p);
  float rotation() const;  // degrees about z
  void setRotation(float deg);
  Vec2 lossyScale() const;
  // Local transform (relative to the parent; the world one for a root object).
  Vec2 localPosition() const { return localPos_; }
  void setLocalPosition(Vec2 p);
  float localRotation() const { return localRot_; }
  void setLocalRotation(float deg);
  Vec2 localScale() const { return localScale_; }
  void setLocalScale(Vec2 s) { localScale_ = s; }
  // Maps a point given relative to this object into the world.
  Vec2 transformPoint(Vec2 local) const;

  bool kept() const { return keep_; }
  void keepAcrossScenes() { keep_ = true; }
  bool destroyed() const { return destroyed_; }

  // Parts.
  Body* body() { return body_ ? &*body_ : nullptr; }
  Sprite* sprite() { return sprite_ ? &*sprite_ : nullptr; }
  Animator* animator() { return animator_ ? &*animator_ : nullptr; }
  AudioSourcePart* audio() { return audio_ ? &*audio_ : nullptr; }
  Widget* widget() { return widget_ ? &*widget_ : nullptr; }
  Sprite& addSprite(Sprite s = {});
  Animator& addAnimator();
  AudioSourcePart& addAudio(AudioSourcePart a = {});
  Widget& addWidget(Widget w = {});
  Body& addBody(const BodyDef& def, const std::vector<ColliderDef>& colliders);

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (c->alive_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getInChildren() const;  // this object first, then children depth-first
  Component* getByType(std::string_view typeName) const;
  template <class T>
  T& add() {
    return static_cast<T&>(addComponent(Component::make<T>(), nullptr));
  }
  Component& addByType(const ComponentType& type);
  Component& addComponent(std::unique_ptr<Component> c, const ComponentType* type);

 private:
  friend class World;
  friend class Body;
  friend class Spawner;
  World* world_ = nullptr;
  ObjectRef ref_;
  std::uint64_t created_ = 0;  // the world's count of objects made when it was made
  std::string name_;
  int tag_ = 0;
  int layer_ = 0;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool keep_ = false;
  bool destroyed_ = false;
  GameObject* parentObject() const;
  ObjectRef parent_;
  std::vector<ObjectRef> children_;
  Vec2 localPos_;
  float localRot_ = 0.0f;
  Vec2 localScale_{1.0f, 1.0f};
  bool transformDirty_ = true;
  std::optional<Body> body_;
  std::optional<Sprite> sprite_;
  std::optional<Animator> animator_;
  std::optional<AudioSourcePart> audio_;
  std::optional<Widget> widget_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Builds the objects of a scene by build index (scene data loader, test fixtures).
using SceneBuilder = std::function<void(World&, int buildIndex)>;

struct WorldOptions {
  std::uint64_t seed = 1;
  std::int64_t clockStartTicks = 0;  // 0: the real local clock
  std::unique_ptr<Prefs> prefs;      // null: a memory store
  Vec2 gravity{0.0f, -30.0f};
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- frame
  void frame(double unscaledDelta);
  const GameTime& time() const { return time_; }
  double timeScale() const { return time_.scale; }
  void setTimeScale(double s) { time_.scale = s < 0 ? 0 : s; }

  // ---- objects
  GameObject& create(std::string name, GameObject* parent = nullptr);
  GameObject* get(ObjectRef r) const;
  Component* get(const ComponentRef& r) const;
  bool alive(ObjectRef r) const { return get(r) != nullptr; }
  // Objects named by a spec, created under `parent` (or as roots); see
  // platform/spawner.h. Throws SpawnError.
  GameObject& spawn(const ObjectSpec& spec, GameObject* parent = nullptr);
  // Several root trees at once: references may cross between them (a scene).
  std::vector<GameObject*> spawnAll(const std::vector<ObjectSpec>& specs);
  // A copy of a template at a position and rotation (a root object).
  GameObject* instantiate(std::string_view templateName, Vec2 position, float rotationDeg);
  void addTemplate(std::string name, ObjectSpec spec);
  const ObjectSpec* findTemplate(std::string_view name) const;
  // Removes the object and its children now: references read as none at once.
  void destroyNow(GameObject& o);
  // Removes it at the end of this frame, or after a delay of game time.
  void destroy(GameObject& o, double delay = 0.0);
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  GameObject* findByName(std::string_view name) const;
  std::vector<GameObject*> objects() const;  // live objects in creation order
  template <class T>
  T* findComponent() const {
    for (auto* o : objects())
      if (auto* c = o->get<T>()) return c;
    return nullptr;
  }
  Component* findComponentByType(std::string_view typeName) const;

  int internTag(std::string_view tag);
  std::string_view tagName(int id) const;

  // ---- scenes
  void setSceneBuilder(SceneBuilder b) { sceneBuilder_ = std::move(b); }
  // Loads the scene at the end of this frame (the first request in a frame wins).
  void loadScene(int buildIndex);
  // Loads at once, outside a frame (start-up and tests).
  void loadSceneNow(int buildIndex);
  int sceneIndex() const { return sceneIndex_; }
  std::uint64_t sceneLoads() const { return sceneLoads_; }
  // What the builder said about the current scene; none until it says, and
  // none again from the start of every scene change.
  const SceneInfo* sceneInfo() const { return sceneInfo_.get(); }
  void setSceneInfo(std::shared_ptr<const SceneInfo> info) { sceneInfo_ = std::move(info); }
  using SceneLoadHook = std::function<void(int buildIndex, std::uint64_t frame)>;
  void onSceneLoaded(SceneLoadHook h) { sceneLoadHooks_.push_back(std::move(h)); }

  // ---- buttons
  // Runs every bound operation of a button. Returns false when nothing ran.
  bool click(GameObject& button);
  // The first shown, interactable button bound to `op` ("Type.Operation"), only
  // among the objects called `name` when one is given.
  GameObject* findButton(std::string_view op, std::string_view name = {}) const;
  bool callOperation(GameObject* target, std::string_view op);
  // Closes the advert showing as its close control would (Adverts::closeEarly).
  void closeAdvertEarly();

  // Told of each click, operation call and early advert close made from
  // outside a frame (the window's controls, scripts), once before it runs and
  // once after (`done`), so a recording can tell what it changed.
  struct Act {
    enum class Kind { Click, Call, CloseAdvert } kind;
    GameObject* target = nullptr;  // the button clicked, the call's target
    std::string_view op;           // a call's "Type.Operation"
  };
  using ActObserver = std::function<void(const Act&, bool done)>;
  void setActObserver(ActObserver o) { actObserver_ = std::move(o); }

  // Where `mover`, carried from `from` toward `to` by a move that sets its
  // position (a dash, a step of a run), ends without entering a wall (see
  // Physics::sweep): the horizontal part first, then the vertical one, so the
  // floor under a step that also goes down does not stop its run. An object
  // without a body goes all the way.
  Vec2 clearMove(GameObject& mover, Vec2 from, Vec2 to);

  // ---- services
  Physics& physics() { return *physics_; }
  Prefs& prefs() { return *prefs_; }
  // Puts another store in the preferences' place and gives back the one that
  // was there, committed first (a versus match keeps its own values aside).
  std::unique_ptr<Prefs> replacePrefs(std::unique_ptr<Prefs> p);
  Input& input() { return input_; }
  WallClock& clock() { return *clock_; }
  Audio& audio() { return *audio_; }
  void setAudio(std::unique_ptr<Audio> a) { audio_ = std::move(a); }
  Adverts& adverts() { return adverts_; }
  Analytics& analytics() { return analytics_; }
  UrlOpener& urls() { return *urls_; }
  void setUrlOpener(std::unique_ptr<UrlOpener> u) { urls_ = std::move(u); }

  // The clips scene data may name; empty: any name is accepted.
  void setClipCatalogue(std::set<std::string> clips) { clipCatalogue_ = std::move(clips); }
  const std::set<std::string>& clipCatalogue() const { return clipCatalogue_; }
  void playClip(GameObject& source, const Clip& clip, double delay = 0.0);
  void playClipAt(const Clip& clip, Vec2 position);

  // ---- randomness: one seeded source
  int randomRange(int min, int maxExclusive);  // min when the bounds are equal
  float randomRange(float min, float max);     // inclusive of both ends
  void reseed(std::uint64_t seed);

  // ---- log and quit
  void log(std::string line);
  const std::vector<std::string>& logLines() const { return log_; }
  void setLogSink(std::function<void(const std::string&)> s) { logSink_ = std::move(s); }
  void quit();
  bool quitRequested() const { return quit_; }

  // ---- timers (used through Component)
  Timers& timers() { return *timers_; }
  std::size_t pendingTimerCount() const;
  bool componentAlive(std::uint64_t serial) const;

  // Commits the preferences (also done by frame(), scene change and quit).
  void commitPrefs();

 private:
  friend class GameObject;
  friend class Body;
  friend class Spawner;
  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<GameObject> object;
    bool removalAsked = false;  // its object is in pendingDestroys_, due then
    double removalDue = 0.0;
  };

  // An object with its tag from the start (the spawner's, as a template says).
  GameObject& create(std::string name, GameObject* parent, int tagId);
  void registerComponent(Component& c, GameObject& o, const ComponentType* type);
  Spawner& spawner();
  void startPending();
  // The components that have the pass's step, into snapshot_.
  void takeSnapshot(std::uint8_t pass);
  void fixedStep();
  void endOfFrameRemoval();
  void doSceneChange(int index);
  void killObject(GameObject& o);
  void killComponent(Component& c);
  // A kinematic body that a component moved takes along, by the same step,
  // the bodies standing on it (fighters riding a shuttling platform).
  void carryRiders();
  void syncBodiesIn();
  void syncBodiesOut();
  void dispatchTriggers();
  void refreshBodyEnabled(GameObject& o);
  // After a change of shown or parent: the object's and its children's
  // activeInHierarchy again.
  void refreshActive(GameObject& o);

  GameTime time_;
  double fixedAccumulator_ = 0.0;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<ObjectRef> order_;  // creation order (dead entries skipped, compacted)
  std::uint64_t objectsMade_ = 0;
  // The live objects that have a body, in creation order: the passes that
  // carry poses to and from the physics look at them alone.
  std::vector<GameObject*> bodied_;
  // The live components whose type defines each pass (fixed, frame, late), in
  // creation order: a pass's list is copied, not sifted out of them all.
  std::array<std::vector<Component*>, 3> byPass_;
  std::vector<Component*> toStart_;
  std::vector<Component*> spareStart_;  // empty: startPending's other list
  std::unordered_map<std::uint64_t, Component*> bySerial_;
  std::uint64_t nextSerial_ = 1;
  std::unique_ptr<Timers> timers_;
  // Made and freed by platform/spawner.cpp, which builds objects into the world.
  struct SpawnerDelete {
    void operator()(Spawner* s) const;
  };
  std::unique_ptr<Spawner, SpawnerDelete> spawner_;
  std::set<std::string> clipCatalogue_;
  std::vector<ObjectRef> pendingDestroys_;  // in the order asked
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::uint64_t deaths_ = 0;                // objects and components killed since the last sweep
  std::size_t staleRefs_ = 0;               // objects killed since the lists were last compacted
  std::vector<ObjectRef> dueNow_;           // the removals of this frame, kept between frames
  std::vector<Component*> snapshot_;        // the components a pass runs, kept between frames
  std::vector<Component*> triggerTargets_;  // a contact's receivers, likewise
  std::vector<std::string> tagNames_;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> tagIds_;
  std::unordered_map<int, std::vector<ObjectRef>> byTag_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<WallClock> clock_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<UrlOpener> urls_;
  Input input_;
  Adverts adverts_;
  Analytics analytics_;
  struct Random;
  std::unique_ptr<Random> rng_;  // one seeded source
  SceneBuilder sceneBuilder_;
  std::vector<SceneLoadHook> sceneLoadHooks_;
  std::optional<int> pendingScene_;
  int sceneIndex_ = -1;
  std::uint64_t sceneLoads_ = 0;
  std::shared_ptr<const SceneInfo> sceneInfo_;
  std::vector<std::string> log_;
  std::function<void(const std::string&)> logSink_;
  bool quit_ = false;
  bool inFrame_ = false;
  ActObserver actObserver_;
  int acting_ = 0;  // depth of frames and observed acts running
  // Runs `run` as one act for the observer (outside frames, not nested).
  template <class F>
  auto observed(const Act& act, F run);
  bool runOperation(GameObject* target, std::string_view op);
  bool runClick(GameObject& button);
};

template <class F>
auto Component::guarded(F f) {
  World* w = world_;
  std::uint64_t s = serial_;
  return [w, s, f = std::move(f)](auto&&... args) {
    if (w->componentAlive(s)) f(std::forward<decltype(args)>(args)...);
  };
}

template <class T>
T* GameObject::getInChildren() const {
  if (auto* t = get<T>()) return t;
  for (auto r : children_)
    if (auto* c = world_->get(r))
      if (auto* t = c->getInChildren<T>()) return t;
  return nullptr;
}

}  // namespace brawl
