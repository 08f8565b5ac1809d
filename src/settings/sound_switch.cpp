/*
 * Hands the soundtrack between two sources by mute flags alone; muting never stops a source.
 */
#include "settings/sound_switch.h"

namespace brawl {

void SoundSwitch::onCreate() {
  startSequence(startFirst());
  invoke(kTimedCalls("SoundMute"), 7.7);
  // Both delays count from creation, so this swap comes 7.3 s after the first.
  invoke(kTimedCalls("SoundMute2"), 15.0);
}

Sequence SoundSwitch::startFirst() {
  co_await wait(1.0);
  // Looked up after the wait: a source gone by then is skipped.
  if (auto* o = world().get(AS))
    if (auto* a = o->audio()) a->playing = true;
}

void SoundSwitch::setMute(ObjectRef source, bool mute) {
  if (auto* o = world().get(source))
    if (auto* a = o->audio()) a->mute = mute;
}

void SoundSwitch::SoundMute() {
  setMute(AS, true);
  setMute(AS2, false);
}

void SoundSwitch::SoundMute2() {
  setMute(AS2, true);
  setMute(AS, false);
}

// Leaves AS as it is, so both may sound together.
void SoundSwitch::SoundMute3() { setMute(AS2, false); }

void SoundSwitch::SoundMute4() { setMute(AS, false); }

}  // namespace brawl
