// The values of LanugueManager.Lanugue (and of the stored "Lanugue"): the
// behaviours that show words and the front end's right-to-left layout read
// them from here. Any other value switches nothing.
#pragma once

#include <cstdint>

namespace brawl::state {

inline constexpr std::int32_t kEnglish = 0;
inline constexpr std::int32_t kArabic = 1;

}  // namespace brawl::state
