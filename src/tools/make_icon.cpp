// brawl_icon DIR NAME SIZE...: writes the game's icon as
// DIR/<SIZE>x<SIZE>/apps/<name>.png for each size (run by the build).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/icon.h"

// Exits with 2 for bad arguments and 1 for a failed write. Sizes are checked as the loop reaches
// them, so icons made before a bad size stay on disk.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: brawl_icon DIR NAME SIZE...\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::string name = argv[2];
  for (int i = 3; i < argc; ++i) {
    // Text that is no number gives 0 and fails the range check; trailing letters are dropped, so
    // 64px counts as 64.
    int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "brawl_icon: bad size %s\n", argv[i]);
      return 2;
    }
    std::string square = std::to_string(size) + "x" + std::to_string(size);
    std::filesystem::path file = dir / square / "apps" / (name + ".png");
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (!brawl::fe::writeIcon(file, size, &error)) {
      std::fprintf(stderr, "brawl_icon: cannot write %s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
