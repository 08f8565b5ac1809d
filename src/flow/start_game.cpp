/*
 * Loads the shared flag once, then stores it every frame, so a change made by other code is saved
 * without its own write.
 */
#include "flow/start_game.h"

#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

void StartGame::onStart() {
  state::StartGame::startGame = keys::read(world().prefs(), keys::startGame);
}

void StartGame::onFrame() {
  keys::write(world().prefs(), keys::startGame, state::StartGame::startGame);
  _startGame = state::StartGame::startGame;
}

void StartGame::StartGamePlaus() {
  if (state::StartGame::startGame == 0) state::StartGame::startGame = 1;
}

}  // namespace brawl
