// The scene-level controller: chooses and loads the next scene behind the
// closing transition, pauses, switches game audio, quits, and paces adverts by
// the number of scene starts.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"
#include "platform/services.h"
#include "platform/world.h"

namespace brawl {

class Pasue : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"Trantionfalse_", "NextLevel2", "menu2"};

  // Scene fields.
  ObjectRef transtion;  // the transition overlay's animator
  ObjectRef transtion1, transtion2, Icon;
  ObjectRef Panel;  // the pause panel
  int scecnes = 0;  // build index the next NextLevel2 loads
  int Minscecnes = 0, Maxscecnes = 0;
  Clip soundButton;
  ObjectRef Mute;         // shown while game audio is off
  ObjectRef DubalXPCoin;  // the double-reward button of the win panel
  int _HealthAds = 0;     // copy of the pacing counter, for inspection
  std::string AndroidGameID;
  int Numperscecnes = 0;  // build index of the scene holding this component

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  // Buttons.
  void Panel_();
  void Resume();
  void SoundMute();
  void Sound();
  void NextLevel();
  void Menu();
  void QuitGame();
  void ShowRewardedVideoDubalXPCoin();
  void ShowRewardedVideoDubalCoin100000();
  // Adverts of the pacing check.
  void ShowRewardedVideo();
  void ShowInterstialNext();

  // Scene exits and the transition overlay.
  void NextLevellossit();
  void Trantiontrue_();
  void Trantionfalse_();
  void NextLevel2();
  void menu2();

  // Advert results.
  void HandleShowResult(AdResult result);
  void HandleShowResult15(AdResult result);
  void HandleShowResult100000(AdResult result);

  bool Ismute() const { return Ismute_; }

 private:
  void clickSound();
  void sceneExit(bool withClick, TimedCall loader, double delay);
  void adPacingCheck();
  Adverts::Handler doubleRewardHandler();
  Adverts::Handler freeCoinsHandler();

  AudioSourcePart* AS = nullptr;
  bool Ismute_ = false;  // true while game audio is on
  // The loss exit runs again every frame until the scene changes; only its
  // first run may ask for an advert.
  bool exitAdvertAsked_ = false;
};

}  // namespace brawl
