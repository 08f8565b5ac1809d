// Numbers as the screen shows them.
#pragma once

#include <cstdio>
#include <string>

namespace brawl {

// A float in general format with up to seven significant digits: 315 shows as
// "315", 0.5 as "0.5", ten million and more in exponent form.
inline std::string generalFormat(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return buf;
}

}  // namespace brawl
