/*
 * Places the fighters at scene start by the arrangement number kept in the preferences and stores
 * the following one, so the choice moves on from match to match. The number passes through the
 * four flags: setFlagsFrom raises one, raisedArrangement reads it back, and place moves a fighter
 * by the result. In the collect-the-balls mode two countdowns start each other in turn, each
 * passing Balls as the wave to run.
 */
#include "flow/respown.h"

#include <array>

#include "common/countdown.h"
#include "common/scene_refs.h"
#include "platform/bounds.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/modes.h"
#include "state/shared.h"

namespace brawl {

namespace {

constexpr int kArrangements = 4;
// Spawn point of each combatant slot, per arrangement A to D.
constexpr std::array<std::array<int, state::kCombatantCount>, kArrangements> kSpawnPoint{{
    {0, 1, 2, 3},
    {1, 2, 0, 3},
    {2, 1, 0, 3},
    {2, 1, 3, 0},
}};
// Each match takes the arrangement after the last one used.
constexpr int nextArrangement(int a) { return (a + 1) % kArrangements; }
constexpr bool isArrangement(int v) { return v >= 0 && v < kArrangements; }

constexpr float kWaveSeconds = 10.0f;

}  // namespace

void Respown::onStart() {
  auto& prefs = world().prefs();
  for (const state::Combatant& c : state::kCombatants) *c.revival = false;

  NumperRespown = keys::read(prefs, keys::NumperRespown);
  // A stored 3 raises the last flag, places by the row {2, 1, 3, 0} and writes back 0. A number
  // outside 0 to 3 leaves the flags as they stand.
  if (isArrangement(NumperRespown)) setFlagsFrom(NumperRespown);
  if (int a = raisedArrangement(); a >= 0) {
    NumperRespown = nextArrangement(a);
    keys::write(prefs, keys::NumperRespown, NumperRespown);
    for (int s = 0; s < state::kCombatantCount; ++s) place(s, a);
  }

  const state::ModeValue& balls = state::kModeCollectTheBalls;
  if (const int mode = balls.load(prefs); balls.isOn(mode) || balls.isOff(mode)) {
    // A versus round brings nobody back: it ends instead.
    common::show(world(), Time, balls.isOn(mode) && !state::versus::on());
    state::CollectTheBalls::GoToBall = balls.isOn(mode);
  }
  if (state::CollectTheBalls::GoToBall && !Menu && !state::versus::on()) startSequence(StartGame());
}

void Respown::onFrame() {
  if (NumperRespown < 0) NumperRespown = 0;
}

// The count starts from the store, so it may already stand at the top.
void Respown::numper() { NumperRespown = bounds::addSaturated(NumperRespown, 1); }

void Respown::Balls() {
  if (!state::CollectTheBalls::GoToBall) return;
  if (isArrangement(NumperRespown)) setFlagsFrom(NumperRespown);
  // Read once before the loop, so the dead of one wave share an arrangement and the number moves
  // on by one step however many they are. With nobody dead it does not move.
  const int a = raisedArrangement();
  for (const state::Combatant& c : state::kCombatants) {
    if (c.living()) continue;
    *c.revival = true;
    // Without a raised flag the dead are still marked for revival, but nobody is moved.
    if (a < 0) continue;
    NumperRespown = nextArrangement(a);
    keys::write(world().prefs(), keys::NumperRespown, NumperRespown);
    place(c.slot, a);
  }
}

Sequence Respown::StartGame() { return waveCountdown(true); }
Sequence Respown::StartGame2() { return waveCountdown(false); }

Sequence Respown::waveCountdown(bool thenSecond) {
  return common::countdownRound(
      world(), Time, TimeRespown, kWaveSeconds, "Respown!", [this] { Balls(); },
      [this, thenSecond] { startSequence(thenSecond ? StartGame2() : StartGame()); });
}

int Respown::raisedArrangement() const {
  const std::array<bool, kArrangements> flags{Respown1, Respown2, Respown3, Respown4};
  for (int a = 0; a < kArrangements; ++a)
    if (flags[a]) return a;
  return -1;
}

void Respown::setFlagsFrom(int arrangement) {
  Respown1 = arrangement == 0;
  Respown2 = arrangement == 1;
  Respown3 = arrangement == 2;
  Respown4 = arrangement == 3;
}

void Respown::place(int slot, int arrangement) {
  const int point = kSpawnPoint[arrangement][slot];
  // A list too short for the slot or the point leaves the fighter where it stands.
  if (slot >= static_cast<int>(Player.size()) || point >= static_cast<int>(Pos.size())) return;
  GameObject* fighter = world().get(Player[slot]);
  GameObject* spawn = world().get(Pos[point]);
  if (fighter && spawn) fighter->setPosition(spawn->position());
}

}  // namespace brawl
