// Words that behaviours write into labels in code (the scene cannot hold
// them): the Arabic a label shows for each while the game speaks Arabic.
// A screen whose label gets such a word names the label in the `Phrases` of
// its SwitchLanugue; a new word needs a row here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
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

// A countdown "0h 01m 30s" in the other language: the units of each
// language, hours first, shown right to left in Arabic.
struct CountdownUnits {
  std::string_view hours, minutes, seconds;
};
inline constexpr CountdownUnits kCountdownEnglish{.hours = "h", .minutes = "m", .seconds = "s"};
inline constexpr CountdownUnits kCountdownArabic{.hours = "س", .minutes = "د", .seconds = "ث"};

// The countdown `text` (in either language's units) in `to`'s units, or none
// when it is not a countdown.
inline std::optional<std::string> translateCountdown(std::string_view text,
                                                     const CountdownUnits& to) {
  for (const CountdownUnits* from : {&kCountdownEnglish, &kCountdownArabic}) {
    std::string out;
    std::string_view rest = text;
    bool ok = true;
    for (std::string_view unit : {from->hours, from->minutes, from->seconds}) {
      std::size_t digits = 0;
      while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
      if (digits == 0 || rest.substr(digits, unit.size()) != unit) {
        ok = false;
        break;
      }
      out += rest.substr(0, digits);
      out += unit == from->hours ? to.hours : unit == from->minutes ? to.minutes : to.seconds;
      rest.remove_prefix(digits + unit.size());
      if (unit != from->seconds) {
        if (rest.empty() || rest.front() != ' ') {
          ok = false;
          break;
        }
        out += ' ';
        rest.remove_prefix(1);
      }
    }
    if (ok && rest.empty()) return out;
  }
  return std::nullopt;
}

}  // namespace brawl::settings
