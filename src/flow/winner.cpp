/*
 * Tests the match state every frame under one of three rule sets and reports the result only
 * through shared flags. A loss raises Lossit, which Pasue turns into a scene exit; a win shows the
 * panel and raises Pluslevel, which AnimationWinner consumes. The balls mode takes precedence over
 * the team mode.
 */
#include "flow/winner.h"

#include "common/scene_refs.h"
#include "state/combatants.h"
#include "state/shared.h"

namespace brawl {

namespace {

bool living(int slot) { return state::combatant(slot).living(); }
bool dead(int slot) { return !living(slot); }
bool hasBalls(int slot) { return *state::combatant(slot).balls >= Winner::kBallsToWin; }

constexpr std::string_view kWinTrigger = "win";

}  // namespace

void Winner::onStart() {
  common::show(world(), panel, false);
  state::Winner::StopWin = false;
  state::Winner::WinXpCoin = false;
}

void Winner::onFrame() {
  if (state::CollectTheBalls::GoToBall)
    ballsMatch();
  else if (state::teamMode())
    teamMatch();
  else
    othersMatch();
}

void Winner::ballsMatch() {
  // The player's side is tested first: reaching three together is a win.
  const bool team = state::teamMode();
  // Slot 1 changes sides with the mode: its three balls win a team match for the player but lose a
  // match without teams.
  const bool ours = hasBalls(0) || (team && hasBalls(1));
  const bool theirs = (!team && hasBalls(1)) || hasBalls(2) || hasBalls(3);
  if (ours)
    ballWin();
  else if (theirs)
    ballLoss();
}

void Winner::teamMatch() {
  if (dead(0) && dead(1) && (living(2) || living(3))) loss();
  if (dead(2) && dead(3) && (living(0) || living(1))) win();
  // With all four dead, neither test above applies. It counts as a loss unless a win has already
  // been recorded.
  if (!state::LEVELS::Pluslevel && dead(0) && dead(1) && dead(2) && dead(3)) loss();
}

void Winner::othersMatch() {
  if (dead(1) && dead(2) && dead(3) && living(0)) win();
  // Just won: the payout has not been made yet, so no loss can follow it.
  if (state::LEVELS::Pluslevel) return;
  if (dead(0)) loss();
}

void Winner::win() {
  common::show(world(), panel, true);
  state::Winner::WinXpCoin = true;
  state::LEVELS::Pluslevel = true;
  state::CoinLevels::Pluslevel = true;
}

void Winner::ballWin() {
  win();
  // Unlike a win by knockout, a ball win also raises StopWin and the shared Win flag, because
  // fighters may still be alive.
  state::Winner::StopWin = true;
  state::StopRunToBalllllllls::Win = true;
}

void Winner::loss() { state::Pasue::Lossit = true; }

void Winner::ballLoss() {
  state::Winner::StopWin = true;
  loss();
  state::StopRunToBalllllllls::Win = true;
}

void AnimationWinner::onStart() {
  anim = object().animator();
  AS = object().audio();
  animstop = 1;
}

void AnimationWinner::onFrame() {
  // win raises the flag again every frame, so clearing it below is not enough; animstop is what
  // limits the sound and trigger to one run.
  if (animstop != 1 || !state::CoinLevels::Pluslevel) return;
  if (AS) world().playClip(object(), Sound);
  if (anim) anim->setTrigger(kWinTrigger, world().time().frame);
  state::CoinLevels::Pluslevel = false;
  animstop = 0;
}

void registerWinnerComponents(ComponentRegistry& r) {
  r.add<Winner>("Winner").field("panel", &Winner::panel);
  r.add<AnimationWinner>("AnimationWinner").field("Sound", &AnimationWinner::Sound);
}

}  // namespace brawl
