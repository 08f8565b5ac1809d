// A scene data folder written by a test into a fresh temporary folder and
// removed afterwards: tags.json, clips.json, scenes/N.json, templates/X.json.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace brawl::testing {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "brawl-test-") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

  // Writes `text` to `relative` (folders made as needed); returns the full path.
  std::filesystem::path write(const std::string& relative, const std::string& text) const {
    auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    return p;
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

// A data folder from a map of relative path -> text.
class DataFolder : public TempFolder {
 public:
  explicit DataFolder(const std::map<std::string, std::string>& files) : TempFolder("brawl-data-") {
    for (auto& [rel, text] : files)
      if (!text.empty()) write(rel, text);
  }
};

}  // namespace brawl::testing
