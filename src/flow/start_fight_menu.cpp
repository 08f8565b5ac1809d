/*
 * Two seconds after its start it clears the win stop and calls releaseAll, while the ball-run stop
 * is cleared again in each frame.
 */
#include "flow/start_fight_menu.h"

#include "state/combatants.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr double kReleaseDelay = 2.0;
}

void StartFightMenu::onStart() {
  invoke(kTimedCalls("_Start"), kReleaseDelay);
  state::StopRunToBalllllllls::StopruntoBall = false;
}

void StartFightMenu::onFrame() { state::StopRunToBalllllllls::StopruntoBall = false; }

void StartFightMenu::_Start() {
  state::Winner::StopWin = false;
  state::releaseAll();
}

}  // namespace brawl
