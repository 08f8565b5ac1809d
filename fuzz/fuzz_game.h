// What the fuzz targets share: a scratch folder per process and a game run on
// what the fuzzer made. Faults the game reports as data errors (one line,
// exit 1 or 2) are expected; anything else (a crash, a sanitizer report, an
// exception of another kind, a hang) is a finding.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace brawl::fuzz {

namespace fs = std::filesystem;

// A folder of its own for this process, removed at exit.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "brawl-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    path_ = pattern;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

  // Writes `bytes` to `name` inside the folder and returns its path.
  fs::path write(const std::string& name, std::string_view bytes) const {
    fs::path p = path_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
    return p;
  }
  // An empty folder `name` (the preferences store of one run).
  fs::path fresh(const std::string& name) const {
    fs::path p = path_ / name;
    std::error_code ec;
    fs::remove_all(p, ec);
    fs::create_directories(p);
    return p;
  }

 private:
  fs::path path_;
};

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace brawl::fuzz
