/*
 * Reads the stored first-play flag and, while the tutorial is pending, runs a timed chain: the
 * overlay for 5 s, the Switch trigger, and 1 s later the overlay hidden.
 */
#include "flow/start_game_tut.h"

#include "common/scene_refs.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr int kTutorialPending = 1;
constexpr int kTutorialShown = 2;
constexpr double kOverlaySeconds = 5.0;
constexpr double kSwitchSeconds = 1.0;
}  // namespace

void StartGameTut::onStart() {
  anim = common::firstAnimatorIn(object());
  state::StartGame::startGame = keys::read(world().prefs(), keys::startGame);
  if (state::StartGame::startGame == kTutorialShown) {
    common::show(world(), Canves, false);
  } else if (state::StartGame::startGame == kTutorialPending) {
    common::show(world(), Canves, true);
    invoke(kTimedCalls("StartGame_"), kOverlaySeconds);
  }
}

void StartGameTut::StartGame_() {
  common::setTrigger(world(), anim, "Switch");
  invoke(kTimedCalls("StartGame_2"), kSwitchSeconds);
}

void StartGameTut::StartGame_2() {
  // Stored at the end of the chain: if it is cut short, the next start shows the overlay again.
  state::StartGame::startGame = kTutorialShown;
  keys::write(world().prefs(), keys::startGame, state::StartGame::startGame);
  common::show(world(), Canves, false);
}

}  // namespace brawl
