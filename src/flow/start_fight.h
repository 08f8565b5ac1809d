// The fight countdown: holds every fighter until "Fight!" has been shown.
#pragma once

#include "platform/world.h"

namespace brawl {

class StartFight : public Component {
 public:
  ObjectRef Fight;         // English label
  ObjectRef FightArabic;   // Arabic label, shaped right to left
  float FightTime = 0.0f;  // seconds of countdown
  Clip Sound;              // tick
  Clip SoundFight;         // played with "Fight!"

  void onStart() override;
  void Audio();

 private:
  Sequence countdown();
  // The label of the current language, or none for an unknown language.
  ObjectRef label() const;

  AudioSourcePart* As = nullptr;
};

}  // namespace brawl
