// Words that behaviours write into labels in code (the scene cannot hold
// them): the Arabic a label shows for each while the game speaks Arabic.
// A screen whose label gets such a word names the label in the `Phrases` of
// its SwitchLanugue; a new word needs a row here.
#pragma once

#include <optional>
#include <string_view>

namespace brawl::settings {

struct Phrase {
  std::string_view english;
  std::string_view arabic;
};

inline constexpr Phrase kPhrases[] = {
    {.english = "Fight!", .arabic = "قتال!"},
    {.english = "Respown!", .arabic = "عودة!"},
    {.english = "Health!", .arabic = "صحة!"},
    {.english = "CLime!", .arabic = "استلم!"},
};

// The phrase `text` is in either language, or none.
inline std::optional<Phrase> findPhrase(std::string_view text) {
  for (const Phrase& p : kPhrases)
    if (p.english == text || p.arabic == text) return p;
  return std::nullopt;
}

}  // namespace brawl::settings
