#include "flow/start_game_tut.h"

#include "flow/scene_refs.h"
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
  anim = flow::firstAnimatorIn(object());
  state::StartGame::startGame = keys::read(world().prefs(), keys::startGame);
  if (state::StartGame::startGame == kTutorialShown) {
    flow::show(world(), Canves, false);
  } else if (state::StartGame::startGame == kTutorialPending) {
    flow::show(world(), Canves, true);
    invoke("StartGame_", kOverlaySeconds);
  }
}

void StartGameTut::StartGame_() {
  flow::setTrigger(world(), anim, "Switch");
  invoke("StartGame_2", kSwitchSeconds);
}

void StartGameTut::StartGame_2() {
  state::StartGame::startGame = kTutorialShown;
  keys::write(world().prefs(), keys::startGame, state::StartGame::startGame);
  flow::show(world(), Canves, false);
}

}  // namespace brawl
