// The soundtrack's opening on two audio sources: the first starts after 1 s,
// at 7.7 s the second takes over and at 15 s the first comes back; four
// operations mute and unmute them.
#pragma once

#include "platform/world.h"

namespace brawl {

class SoundSwitch : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"SoundMute", "SoundMute2"};

  ObjectRef AS, AS2;  // objects carrying the two audio sources

  void onCreate() override;

  void SoundMute();   // mute AS, unmute AS2
  void SoundMute2();  // mute AS2, unmute AS
  void SoundMute3();  // unmute AS2
  void SoundMute4();  // unmute AS

 private:
  Sequence startFirst();
  void setMute(ObjectRef source, bool mute);
};

}  // namespace brawl
