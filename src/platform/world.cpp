// The world's objects (made, found and removed), its frame, scene changes and
// the services it hands its components. Objects and components themselves are
// in game_object.cpp, where they meet the physics in world_physics.cpp, and
// what comes from outside a frame in world_acts.cpp; spawning from specs is
// platform/spawner.cpp.
#include "platform/world.h"

#include <algorithm>
#include <bit>
#include <random>
#include <stdexcept>

#include "platform/timers.h"

namespace brawl {

struct World::Random : std::mt19937_64 {
  using std::mt19937_64::mt19937_64;
};

World::World(WorldOptions options)
    : physics_(std::make_unique<Physics>(options.gravity)),
      prefs_(options.prefs ? std::move(options.prefs) : makeMemoryPrefs()),
      clock_(std::make_unique<WallClock>(options.clockStartTicks ? options.clockStartTicks
                                                                 : WallClock::realNowTicks())),
      audio_(std::make_unique<Audio>()),
      urls_(std::make_unique<UrlOpener>()),
      rng_(std::make_unique<Random>(options.seed)) {
  // The timers keep a reference to this world's clock and ask it about serials, so they must not
  // outlive it.
  timers_ = std::make_unique<Timers>(time_, [this](std::uint64_t s) { return componentAlive(s); });
  slots_.emplace_back();  // index 0 is never an object
  // Interned first, so it gets id 0, the tag that create() gives when none is passed.
  internTag("Untagged");
}

World::~World() {
  commitPrefs();
  timers_.reset();  // sequences end before the objects they run on
  // Bodies go with the physics world; components are plain objects.
}

std::size_t World::pendingTimerCount() const { return timers_->pending(); }

// An id is the tag's index in tagNames_, so names are only appended and an id stays valid as long
// as the world does.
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
    // A reused slot keeps the generation that killObject raised, so references to its former
    // object do not match the new one.
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  auto& slot = slots_[index];
  // The object has its own allocation, so a GameObject reference stays good when slots_ grows and
  // moves its slots.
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
    // A child made under a hidden parent starts hidden, without waiting for refreshActive.
    o.activeInHierarchy_ = parent->activeInHierarchy_;
  }
  return o;
}

GameObject* World::get(ObjectRef r) const {
  if (r.index == 0 || r.index >= slots_.size()) return nullptr;
  auto& s = slots_[r.index];
  // The destroyed_ test matters in the middle of killObject, when the object is still in its slot
  // with its old generation but must already read as gone.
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
  // Serials count up and are not reused, so a timer that holds one cannot mistake a later
  // component for its own.
  c.serial_ = nextSerial_++;
  // Bit i of passes_ puts the component in list i: a mask of 5 puts it in lists 0 and 2.
  for (std::size_t i = 0; i < byPass_.size(); ++i)
    if (c.passes_ & (1u << i)) byPass_[i].push_back(&c);
  toStart_.push_back(&c);
  bySerial_.emplace(c.serial_, &c);
}

// ------------------------------------------------------------------ destroying

void World::killComponent(Component& c) {
  // Makes a second call harmless. A dead component loses its serial and timers here, but its
  // memory stays, and the pass lists keep pointing at it until endOfFrameRemoval.
  if (!c.alive_) return;
  c.alive_ = false;
  ++deaths_;
  bySerial_.erase(c.serial_);
  timers_->forget(c);
}

void World::killObject(GameObject& o) {
  if (o.destroyed_) return;
  // Children go first, deepest first. The loop walks a copy because each child erases itself from
  // o.children_ as it dies.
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
  // The object is parked rather than freed, since its own code may be running and snapshots may
  // still point to its components. The slot can be reused at once.
  graveyard_.push_back(std::move(slot.object));
  freeSlots_.push_back(o.ref_.index);
}

void World::destroyNow(GameObject& o) { killObject(o); }

void World::destroy(GameObject& o, double delay) {
  if (o.destroyed_) return;  // gone already
  // -1 stands for the end of this frame whatever the clock says. With the clock at 10, a delay of
  // 2 and then one of 0.5 move the removal from 12 to 10.5.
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
  // Due objects are gathered first and killed afterwards, so the queue is not changed by a kill
  // while it is being filtered. Requests for objects already gone are dropped.
  std::erase_if(pendingDestroys_, [&](ObjectRef r) {
    if (!get(r)) return true;
    const Slot& slot = slots_[r.index];
    if (slot.removalDue < 0 || slot.removalDue <= time_.time + GameTime::kEpsilon) {
      due.push_back(r);
      return true;
    }
    return false;
  });
  // Looked up again because killing an earlier entry may have taken this one with it as a child.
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
  // Must come after the lists above are cleaned, because their filters read alive_ from components
  // that this line frees.
  graveyard_.clear();
  // Dead references are skipped wherever the lists are read, so they are
  // dropped only once they are a good share of them.
  if (staleRefs_ * 2 <= order_.size()) return;
  staleRefs_ = 0;
  auto gone = [&](ObjectRef r) { return get(r) == nullptr; };
  std::erase_if(order_, gone);
  for (auto& [tag, tagged] : byTag_) std::erase_if(tagged, gone);
}

// Works from the top down: each child reads its parent's fresh value, so the parent of `o` must
// already be right.
void World::refreshActive(GameObject& o) {
  const GameObject* p = o.parent();
  o.activeInHierarchy_ = o.active_ && (!p || p->activeInHierarchy_);
  for (auto r : o.children_)
    if (auto* c = get(r)) refreshActive(*c);
}

// ------------------------------------------------------------------ finding

GameObject* World::findWithTag(std::string_view tag) const {
  // Looks the tag up without interning it, so asking for an unknown tag adds nothing. Hidden
  // objects are passed over.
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

// Unlike the tag searches, this also finds hidden objects; among equal names the one created first
// wins.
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

// ------------------------------------------------------------------ frame

void World::takeSnapshot(std::uint8_t pass) {
  // `pass` must have a single bit set, whose position is the list's index: 4 gives list 2.
  const std::vector<Component*>& list = byPass_[static_cast<std::size_t>(std::countr_zero(pass))];
  // A copy, because components made during the pass are added to the list being walked; they join
  // from the next snapshot.
  snapshot_.assign(list.begin(), list.end());
}

void World::startPending() {
  // The two lists trade places, so neither is made afresh each frame (a
  // start step that starts more finds an empty spare and makes its own).
  std::vector<Component*> batch = std::move(spareStart_);
  // Components registered by an onStart land in toStart_, not in the batch being walked, and so
  // start in the next frame.
  batch.swap(toStart_);
  for (auto* c : batch) {
    if (!c->alive_) continue;
    if (!c->enabled_ || !c->object_->activeInHierarchy()) {
      toStart_.push_back(c);  // starts once it is enabled and shown
      continue;
    }
    // Set before the call, so the component already counts as started while its own start step
    // runs.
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
  // Runs as many whole steps as the frame covers and carries the rest over: with a step of 0.02, a
  // frame of 0.05 runs two and leaves 0.01. The small tolerance keeps rounding from delaying a
  // step that is due.
  while (fixedAccumulator_ + 1e-9 >= GameTime::kFixedDelta) {
    fixedAccumulator_ -= GameTime::kFixedDelta;
    fixedStep();
  }

  // Tested just before each call, not when the snapshot is taken, because an earlier component may
  // have killed, disabled or hidden this one.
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

  // Waits until the passes and removals are over, so no component of the old scene is still
  // running when its objects are freed.
  if (pendingScene_) {
    int index = *pendingScene_;
    pendingScene_.reset();
    doSceneChange(index);
  }
  commitPrefs();
  --acting_;
}

void World::loadScene(int buildIndex) {
  // The first request in a frame stands; later ones are ignored until it has been carried out.
  if (!pendingScene_) pendingScene_ = buildIndex;
}

// Changes the scene before returning. The objects it removes are freed too, so pointers to them
// must not be used afterwards.
void World::loadSceneNow(int buildIndex) {
  ++acting_;
  doSceneChange(buildIndex);
  --acting_;
}

void World::doSceneChange(int index) {
  commitPrefs();
  sceneInfo_.reset();
  // Only roots are tested, and their children go with them: a kept object under a root that is not
  // kept is removed as well.
  for (auto* o : objects())
    if (!o->parent() && !o->kept()) killObject(*o);
  std::erase_if(pendingDestroys_, [&](ObjectRef r) { return !get(r); });
  // Frees the old scene's objects and clears them from the pass lists before the builder makes new
  // ones.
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
  // A muted source plays nothing, while a source without an audio part still plays.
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
  // Scales the draw by taking the high 64 bits of the product: for 1 to 4 the span is 3, and a
  // draw of 2^63 gives 1, so the result is 2. An empty range returned earlier without using up a
  // draw.
  auto draw = static_cast<unsigned __int128>((*rng_)()) * span;
  return min + static_cast<int>(static_cast<std::uint64_t>(draw >> 64));
}

void World::reseed(std::uint64_t seed) { rng_->seed(seed); }

float World::randomRange(float min, float max) {
  if (max <= min) return min;
  // Keeps the top 53 bits, as many as a double holds exactly. Dividing by 2^53 - 1 lets u reach 1,
  // so `max` itself can come out, unlike in the integer version.
  double u = static_cast<double>((*rng_)() >> 11) / static_cast<double>((1ULL << 53) - 1);
  return static_cast<float>(min + (max - min) * u);
}

void World::log(std::string line) {
  // The sink reads the line before it is moved into the log.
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

// Pending changes are written to the old store before it is handed back to the caller. Passing
// null installs an in-memory store, so prefs_ is not left empty.
std::unique_ptr<Prefs> World::replacePrefs(std::unique_ptr<Prefs> p) {
  commitPrefs();
  std::swap(prefs_, p);
  if (!prefs_) prefs_ = makeMemoryPrefs();
  return p;
}

}  // namespace brawl
