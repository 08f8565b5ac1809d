// Fuzzes a `brawl sim --prefs` file: read, written to the store, and the game
// started on it for a few frames, so that stored values at any end of their
// range meet the code that reads them. The file's length picks the scene, so
// the menu and every arena get their turn.
#include <sstream>

#include "fuzz_game.h"
#include "sim/sim.h"

using namespace brawl;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Scratch s;
  const fs::path file = s.write("prefs.json", fuzz::bytesOf(data, size));
  const std::string scene = std::to_string(size % 11);
  std::ostringstream out, err;
  const int code = runSim({"--prefs", file.string(), "--scene", scene, "--seconds", "0.2", "--now",
                           "638000000000000000", "--data-dir", s.fresh("store").string()},
                          out, err);
  // 0 ran, 2 a bad file; 1 would be the game failing on a value it accepted.
  if (code == 1) abort();
  return 0;
}
