/*
 * Runs the ball-collecting mode through several small components that meet in shared state.
 * CollectTheBalls turns the stored switch into the GoToBall flag, ReaspownCollectTheBalls spawns
 * balls on a timer while a game is open, a touched Balls credits the toucher's side, and
 * CollectTheBallsCounter caps and shows the count of its slot. The spawner reads GoToBall once, in
 * its own onStart, so the flag has to be set by then.
 */
#include "modes/collect_the_balls.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "common/scene_refs.h"
#include "modes/match_modifiers.h"
#include "platform/bounds.h"
#include "state/modes.h"

namespace brawl::modes {

namespace {

// Reads the mode switch's value; true when it is on, false when off, nothing
// for any other value.
std::optional<bool> loadMode(const Prefs& prefs) {
  const state::ModeValue& mode = state::kModeCollectTheBalls;
  const std::int32_t value = mode.load(prefs);
  if (mode.isOn(value) || mode.isOff(value)) return mode.isOn(value);
  return std::nullopt;
}

}  // namespace

std::string ballCount(std::int32_t balls) {
  return std::to_string(balls) + "/" + std::to_string(kBallsToWin);
}

void CollectTheBalls::onStart() {
  const auto on = loadMode(world().prefs());
  // A stored value that is neither on nor off leaves the shared flag and bonus as they were.
  if (!on) return;
  state::CollectTheBalls::GoToBall = *on;
  // The bonus grows with the level; the saturated product stops at the limit of its type instead
  // of overflowing.
  state::CollectTheBalls::XPCoinBalls =
      *on ? bounds::mulSaturated(state::LEVELS::Levels, kBonusPerLevel) : 0;
}

void ReaspownCollectTheBalls::onStart() {
  if (state::CollectTheBalls::GoToBall)
    invokeRepeating(kTimedCalls("Reaspon"), kFirstBall, TimeRespown);
}

void ReaspownCollectTheBalls::Reaspon() {
  // The timer keeps repeating after the game is decided, but its calls then do nothing.
  if (state::Winner::StopWin) return;
  NumperReaspown = world().randomRange(0, NumperReaspownArray);
  const auto i = static_cast<std::size_t>(NumperReaspown);
  // The random range comes from a scene field, not from the list's size, so the index is checked.
  // A negative one turns into a huge unsigned value and fails the same test.
  if (i >= Reaspown.size() || Ball.isNone()) return;
  if (const GameObject* point = world().get(Reaspown[i]))
    world().instantiate(Ball.name, point->position(), 0.0f);
}

void Balls::onStart() {
  // StopRunToBalllllllls follows this reference each frame. There is one such reference, so a
  // newer ball takes the place of an older one.
  state::Balls::balls = ComponentRef{object().ref(), "Balls"};
  state::StopRunToBalllllllls::StopruntoBall = true;
  // An untouched ball removes itself after kLifetime.
  invoke(kTimedCalls("Destroy_"), kLifetime);
}

void Balls::onFrame() {
  object().setRotation(object().rotation() + kSpinPerFrame);
  state::Balls::_Balls = object().ref();
}

void Balls::onTrigger(const Contact& c) {
  const auto part = state::partTagged(c.otherTag);
  // counted_ stops further contacts from scoring before the delayed removal. Contacts with a head,
  // or with something that is no fighter's part, do not count.
  if (counted_ || !part || part->head) return;
  counted_ = true;
  // The toucher's whole side scores: a partner in team mode, all three
  // computer fighters in three-against-one.
  const int side = part->fighter->side();
  for (const state::Combatant& fighter : state::kCombatants)
    if (fighter.side() == side) ++*fighter.balls;
  if (object().audio()) world().playClip(object(), Sound);
  // The ball vanishes and stops colliding at once, while the object remains until Destroy_ is
  // called.
  if (Sprite* sprite = object().sprite()) sprite->enabled = false;
  if (Body* body = object().body(); body && body->colliderCount() > 0)
    body->setColliderEnabled(0, false);
  invoke(kTimedCalls("Destroy_"), kGoneAfterCount);
}

void Balls::Destroy_() { world().destroy(object()); }

// Queues the removal on the first frame; queued_ keeps later frames from queuing it again.
void DestroyBalls::onFrame() {
  if (queued_) return;
  queued_ = true;
  invoke(kTimedCalls("Destroy_"), Desroy_);
}

void DestroyBalls::Destroy_() {
  state::StopRunToBalllllllls::StopruntoBall = false;
  world().destroy(object(), kRemoveAfter);
}

void StopRunToBalllllllls::onStart() {
  state::StopRunToBalllllllls::StopruntoBall = false;
  state::StopRunToBalllllllls::Win = false;
}

void StopRunToBalllllllls::onFrame() {
  // Worked out anew each frame, so the flag drops once the ball's reference no longer resolves.
  state::StopRunToBalllllllls::StopruntoBall = world().get(state::Balls::balls) != nullptr;
}

template <int Slot>
void CollectTheBallsCounter<Slot>::onStart() {
  // Reset before the switch is read, so the count starts at zero whether or not the mode is on.
  Shared::Balls = 0;
  const auto on = loadMode(world().prefs());
  if (!on) return;
  common::show(world(), CollectTheBallstext, *on);
  if (*on) common::setText(world(), CollectTheBallstext, ballCount(Shared::Balls));
}

template <int Slot>
void CollectTheBallsCounter<Slot>::onFrame() {
  // The cap is written back to the shared count, not just to the text, so a surplus ball is not
  // kept.
  if (Shared::Balls > kBallsToWin) Shared::Balls = kBallsToWin;
  common::setText(world(), CollectTheBallstext, ballCount(Shared::Balls));
}

// The member templates are defined in this source file, so the four slots are instantiated here
// for other files to link against.
template class CollectTheBallsCounter<0>;
template class CollectTheBallsCounter<1>;
template class CollectTheBallsCounter<2>;
template class CollectTheBallsCounter<3>;

namespace {

template <int Slot>
void registerCounter(ComponentRegistry& r) {
  using C = CollectTheBallsCounter<Slot>;
  // Each slot registers under its own class name, taken from its shared state.
  r.add<C>(std::string(C::Shared::kClass)).field("CollectTheBallstext", &C::CollectTheBallstext);
}

}  // namespace

void registerCollectTheBalls(ComponentRegistry& r) {
  r.add<CollectTheBalls>("CollectTheBalls");
  r.add<ReaspownCollectTheBalls>("ReaspownCollectTheBalls")
      .field("Reaspown", &ReaspownCollectTheBalls::Reaspown)
      .field("Ball", &ReaspownCollectTheBalls::Ball)
      .field("NumperReaspownArray", &ReaspownCollectTheBalls::NumperReaspownArray)
      .field("NumperReaspown", &ReaspownCollectTheBalls::NumperReaspown)
      .field("TimeRespown", &ReaspownCollectTheBalls::TimeRespown)
      .op("Reaspon", &ReaspownCollectTheBalls::Reaspon);
  r.add<Balls>("Balls").field("Sound", &Balls::Sound).op("Destroy_", &Balls::Destroy_);
  r.add<DestroyBalls>("DestroyBalls")
      .field("Desroy_", &DestroyBalls::Desroy_)
      .op("Destroy_", &DestroyBalls::Destroy_);
  r.add<StopRunToBalllllllls>("StopRunToBalllllllls");
  // Expands to registerCounter<0>(r), registerCounter<1>(r) and so on, up to kCombatantCount minus
  // one.
  [&]<int... S>(std::integer_sequence<int, S...>) { (registerCounter<S>(r), ...); }
  (std::make_integer_sequence<int, state::kCombatantCount>{});
}

}  // namespace brawl::modes
