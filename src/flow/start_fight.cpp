/*
 * Picks the label for the stored language, then runs a coroutine that ticks once a second, shows
 * the fight text for one more second and releases the fighters. The label is looked up at every
 * step, so a language change during the count is followed.
 */
#include "flow/start_fight.h"

#include "common/scene_refs.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/language.h"
#include "state/shared.h"

namespace brawl {

using state::kArabic;
using state::kEnglish;

void StartFight::onStart() {
  state::LanugueManager::Lanugue = keys::read(world().prefs(), keys::Lanugue);
  common::show(world(), Fight, true);
  As = object().audio();
  if (state::LanugueManager::Lanugue == kArabic) {
    common::show(world(), FightArabic, true);
    common::show(world(), Fight, false);
  } else if (state::LanugueManager::Lanugue == kEnglish) {
    common::show(world(), Fight, true);
    common::show(world(), FightArabic, false);
  }
  startSequence(countdown());
}

void StartFight::Audio() {
  if (As) world().playClip(object(), Sound);
}

ObjectRef StartFight::label() const {
  switch (state::LanugueManager::Lanugue) {
    case kEnglish:
      return Fight;
    case kArabic:
      return FightArabic;
    default:
      return {};
  }
}

Sequence StartFight::countdown() {
  // A FightTime of 3 shows 3, 2 and 1 and releases after four seconds; 0 goes straight to the
  // fight text.
  while (FightTime > 0.0f) {
    Audio();
    common::setText(world(), label(), common::generalFormat(FightTime));
    co_await wait(1.0);
    FightTime -= 1.0f;
  }
  if (As) world().playClip(object(), SoundFight);
  common::setText(world(), label(), state::LanugueManager::Lanugue == kArabic ? "قتال!" : "Fight!");
  co_await wait(1.0);
  state::releaseAll();
  common::show(world(), label(), false);
}

}  // namespace brawl
