/*
 * Keeps a screen's words in the current language by reapplying them each frame, so a language
 * change needs no notification. onCreate checks the arrays and stores both variants of each text;
 * onFrame shows or writes them, and onLate then translates labels that other code has written.
 */
#include "settings/switch_lanugue.h"

#include "common/scene_refs.h"
#include "settings/phrases.h"
#include "settings/refs.h"
#include "state/language.h"
#include "state/shared.h"

namespace brawl {

using state::kArabic;
using state::kEnglish;

void SwitchLanugue::onCreate() {
  std::vector<ObjectRef> targets = Texts;
  if (targets.empty() && !Arabic.empty()) targets.push_back(object().ref());
  // The loop below indexes Arabic by target. With Texts empty and two Arabic strings there is one
  // target, so the scene is refused.
  if (Arabic.size() != targets.size())
    settings::badScene(*this, "Arabic",
                       "needs one string for each of the " + std::to_string(targets.size()) +
                           " objects of Texts (" + std::to_string(Arabic.size()) + " given)");
  if (!English.empty() && English.size() != targets.size())
    settings::badScene(*this, "English",
                       "needs one string for each of the " + std::to_string(targets.size()) +
                           " objects of Texts, or none (" + std::to_string(English.size()) +
                           " given)");
  for (std::size_t i = 0; i < targets.size(); ++i) {
    Widget* w = settings::widgetOf(world(), targets[i]);
    if (!w) settings::badScene(*this, Texts.empty() ? "Arabic" : "Texts", "needs text widgets");
    // The scene's own text and direction are saved now, before onFrame overwrites them in the
    // widget.
    variants_.push_back(
        {targets[i], English.empty() ? w->text : English[i], Arabic[i], w->rightToLeft});
  }
}

void SwitchLanugue::onFrame() {
  int language = state::LanugueManager::Lanugue;
  if (language != kEnglish && language != kArabic) return;
  bool arabic = language == kArabic;
  // In Arabic, index 0 gives false == true and is hidden, while index 1 is shown; in English it is
  // the reverse.
  for (std::size_t i = 0; i < text.size(); ++i)
    common::show(world(), text[i], (i % 2 == 1) == arabic);
  for (const Variant& v : variants_) {
    if (Widget* w = settings::widgetOf(world(), v.object)) {
      w->text = arabic ? v.arabic : v.english;
      // English gets back the direction saved at creation, which may itself be right to left.
      w->rightToLeft = arabic || v.englishRightToLeft;
    }
  }
}

void SwitchLanugue::onLate() {
  int language = state::LanugueManager::Lanugue;
  if (language != kEnglish && language != kArabic) return;
  for (ObjectRef r : Phrases) {
    Widget* w = settings::widgetOf(world(), r);
    if (!w) continue;
    const bool arabic = language == kArabic;
    // Whole phrases are tried first, then countdowns; a label matching neither keeps its text and
    // direction.
    if (auto p = settings::findPhrase(w->text)) {
      w->text = std::string(arabic ? p->arabic : p->english);
      w->rightToLeft = arabic;
    } else if (auto t = settings::translateCountdown(
                   w->text, arabic ? settings::kCountdownArabic : settings::kCountdownEnglish)) {
      w->text = *t;
      w->rightToLeft = arabic;
    }
  }
}

}  // namespace brawl
