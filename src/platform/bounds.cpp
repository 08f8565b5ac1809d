#include "platform/bounds.h"

#include <cstdio>

namespace brawl::bounds {

namespace {

constexpr std::size_t kMaxLine = 400;

// Appends `s` with control bytes escaped, stopping before `max` bytes of
// output; returns how many input bytes went in.
std::size_t appendEscaped(std::string& out, std::string_view s, std::size_t max) {
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    char esc[8] = {};
    if (c == '\n')
      std::snprintf(esc, sizeof esc, "\\n");
    else if (c == '\t')
      std::snprintf(esc, sizeof esc, "\\t");
    else if (c < 0x20 || c == 0x7f)
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
    const std::size_t need = esc[0] ? std::string_view(esc).size() : 1;
    if (out.size() + need > max) break;
    // Never end inside a UTF-8 sequence: stop before a lead byte whose
    // sequence does not fit.
    if (!esc[0] && c >= 0xc0) {
      const std::size_t len = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
      if (out.size() + len > max) break;
    }
    if (esc[0])
      out += esc;
    else
      out += static_cast<char>(c);
  }
  return i;
}

}  // namespace

std::string shown(std::string_view s, std::size_t max) {
  std::string out;
  const std::size_t used = appendEscaped(out, s, max);
  if (used < s.size()) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

std::string oneLine(std::string_view s) {
  std::string out;
  if (appendEscaped(out, s, kMaxLine) < s.size()) out += "...";
  return out;
}

}  // namespace brawl::bounds
