/*
 * Enters the match-flow components in the registry, tying string names to member fields and to
 * operations. Each chain starts with the component's own name and then adds what can be reached by
 * name; members left out stay reachable from C++ only. The winner and HUD components are added by
 * their own functions at the end, so a new one of those belongs there and not here.
 */
#include "flow/register.h"

#include "flow/arena_bounds.h"
#include "flow/camare_shake.h"
#include "flow/hud_effects.h"
#include "flow/pasue.h"
#include "flow/respown.h"
#include "flow/start_fight.h"
#include "flow/start_fight_menu.h"
#include "flow/start_game.h"
#include "flow/start_game_tut.h"
#include "flow/versus_menu.h"
#include "flow/versus_rounds.h"
#include "flow/winner.h"
#include "platform/registry.h"

namespace brawl {

void registerFlowComponents(ComponentRegistry& r) {
  r.add<VersusRounds>("VersusRounds").op("NextRound", &VersusRounds::NextRound);
  r.add<VersusMenu>("VersusMenu").op("Open", &VersusMenu::Open);
  // The box itself is not a field, since it is worked out from Walls when the component starts.
  // Without a value for Walls the default mask, 1 << 8, stays.
  r.add<ArenaBounds>("ArenaBounds")
      .field("Player", &ArenaBounds::Player)
      .field("Walls", &ArenaBounds::Walls);
  // Nothing to bind: its one member is a private animator pointer.
  r.add<CamareShake>("CamareShake");
  // The names in Pasue::kTimedCalls (Trantionfalse_, NextLevel2 and menu2) appear again among
  // these operations, so a rename has to be made in both places. Minscecnes, Maxscecnes, scecnes
  // and _HealthAds are overwritten once the component runs, so values given to them here do not
  // last. Numperscecnes is only read, and has to hold the index of the scene it sits in. The
  // HandleShowResult methods are left out; they take an advert result, while the operations bound
  // here take no argument.
  r.add<Pasue>("Pasue")
      .field("transtion", &Pasue::transtion)
      .field("transtion1", &Pasue::transtion1)
      .field("transtion2", &Pasue::transtion2)
      .field("Icon", &Pasue::Icon)
      .field("Panel", &Pasue::Panel)
      .field("scecnes", &Pasue::scecnes)
      .field("Minscecnes", &Pasue::Minscecnes)
      .field("Maxscecnes", &Pasue::Maxscecnes)
      .field("soundButton", &Pasue::soundButton)
      .field("Mute", &Pasue::Mute)
      .field("DubalXPCoin", &Pasue::DubalXPCoin)
      .field("_HealthAds", &Pasue::_HealthAds)
      .field("AndroidGameID", &Pasue::AndroidGameID)
      .field("Numperscecnes", &Pasue::Numperscecnes)
      .op("Panel_", &Pasue::Panel_)
      .op("Resume", &Pasue::Resume)
      .op("SoundMute", &Pasue::SoundMute)
      .op("Sound", &Pasue::Sound)
      .op("NextLevel", &Pasue::NextLevel)
      .op("Menu", &Pasue::Menu)
      .op("QuitGame", &Pasue::QuitGame)
      .op("ShowRewardedVideoDubalXPCoin", &Pasue::ShowRewardedVideoDubalXPCoin)
      .op("ShowRewardedVideoDubalCoin100000", &Pasue::ShowRewardedVideoDubalCoin100000)
      .op("ShowRewardedVideo", &Pasue::ShowRewardedVideo)
      .op("ShowInterstialNext", &Pasue::ShowInterstialNext)
      .op("NextLevellossit", &Pasue::NextLevellossit)
      .op("Trantiontrue_", &Pasue::Trantiontrue_)
      .op("Trantionfalse_", &Pasue::Trantionfalse_)
      .op("NextLevel2", &Pasue::NextLevel2)
      .op("menu2", &Pasue::menu2);

  r.add<Respown>("Respown")
      .field("Player", &Respown::Player)
      .field("Pos", &Respown::Pos)
      .field("NumperRespown", &Respown::NumperRespown)
      .field("Respown1", &Respown::Respown1)
      .field("Respown2", &Respown::Respown2)
      .field("Respown3", &Respown::Respown3)
      .field("Respown4", &Respown::Respown4)
      .field("TimeRespown", &Respown::TimeRespown)
      .field("Time", &Respown::Time)
      .field("Menu", &Respown::Menu)
      .op("Balls", &Respown::Balls)
      .op("numper", &Respown::numper);

  r.add<StartFight>("StartFight")
      .field("Fight", &StartFight::Fight)
      .field("FightArabic", &StartFight::FightArabic)
      .field("FightTime", &StartFight::FightTime)
      .field("Sound", &StartFight::Sound)
      .field("SoundFight", &StartFight::SoundFight)
      .op("Audio", &StartFight::Audio);

  r.add<StartFightMenu>("StartFightMenu").op("_Start", &StartFightMenu::_Start);

  r.add<StartGame>("StartGame")
      .field("_startGame", &StartGame::_startGame)
      .op("StartGamePlaus", &StartGame::StartGamePlaus);

  // StartGame_ and StartGame_2 are operations of this component, while StartGame without the
  // underscore is the separate component above.
  r.add<StartGameTut>("StartGameTut")
      .field("Canves", &StartGameTut::Canves)
      .op("StartGame_", &StartGameTut::StartGame_)
      .op("StartGame_2", &StartGameTut::StartGame_2);

  registerWinnerComponents(r);
  registerHudComponents(r);
}

}  // namespace brawl
