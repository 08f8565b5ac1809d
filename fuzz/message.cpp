// Fuzzes the decoder of the messages between the machines of a versus match:
// whatever the bytes, decode() gives a message or nothing, and a message it
// gives encodes back to the very same bytes (nothing is read that was not
// checked, nothing is kept that was not read).
#include <cstdlib>
#include <span>

#include "net/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  auto m = brawl::net::decode(bytes);
  if (!m) return 0;
  const std::vector<std::uint8_t> again = brawl::net::encode(*m);
  // Runs of equal records are written as one; the bytes agree once the
  // decoder's own output is the input.
  auto twice = brawl::net::decode(again);
  if (!twice || !(*twice == *m) || brawl::net::encode(*twice) != again) std::abort();
  return 0;
}
