// The end of a match. Winner decides every frame whether the player's side has
// won or lost and raises the flags again in every frame while that holds, so
// every reader sees them whatever order the components run in. AnimationWinner
// plays the win once per scene.
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class Winner : public Component {
 public:
  ObjectRef panel;  // the win panel, hidden until a win

  void onStart() override;
  void onFrame() override;

  static constexpr int kBallsToWin = 3;

 private:
  void ballsMatch();
  void teamMatch();
  void othersMatch();
  void win();
  void ballWin();
  void loss();
  void ballLoss();
};

class AnimationWinner : public Component {
 public:
  Clip Sound;  // the win sound

  void onStart() override;
  void onFrame() override;

  bool played() const { return animstop == 0; }

 private:
  Animator* anim = nullptr;
  AudioSourcePart* AS = nullptr;
  int animstop = 1;
};

void registerWinnerComponents(ComponentRegistry& r);

}  // namespace brawl
