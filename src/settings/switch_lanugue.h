// Shows each text of a screen in the game's language, every frame. Three ways
// to give a screen's words in both languages, in any mix:
//
//  - `text`: pairs of text objects, the English variant at an even index and
//    the Arabic variant of the same text right after it; the variant of the
//    other language is hidden.
//  - `Texts` with `Arabic` (and optionally `English`): one object per text,
//    whose widget is given the English (its text in the scene unless
//    `English` names it) or the Arabic string of the same index. With
//    `Texts` empty, the one string of `Arabic` belongs to this component's
//    own object. Arabic strings are shaped right to left.
//  - `Phrases`: labels whose words a behaviour writes in code ("Respown!");
//    after every frame's steps they are swapped for the other language's
//    phrase from the table in phrases.h; a countdown ("0h 01m 30s") gets
//    the other language's units.
//
// Any language value other than 0 or 1 changes nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace brawl {

class SwitchLanugue : public Component {
 public:
  std::vector<ObjectRef> text;  // English, Arabic, English, Arabic, ...
  std::vector<ObjectRef> Texts;
  std::vector<std::string> English;
  std::vector<std::string> Arabic;
  std::vector<ObjectRef> Phrases;

  void onCreate() override;
  void onFrame() override;
  void onLate() override;

 private:
  struct Variant {
    ObjectRef object;
    std::string english, arabic;
    bool englishRightToLeft = false;
  };
  std::vector<Variant> variants_;
};

}  // namespace brawl
