// The catalogues of a data folder: tags.json (the tags, the layers and how they
// meet) and clips.json (the sound clips), against which every scene file and
// template is checked.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brawl {

struct Catalogues {
  std::set<std::string, std::less<>> tags;         // "Untagged" is always among them
  std::map<std::string, int, std::less<>> layers;  // "Default" is 0 unless listed
  std::vector<std::pair<int, int>> ignore;         // layer pairs that pass through each other
  std::vector<int> oneWay;                         // jump-through layers
  std::vector<int> apart;                          // layers kept out of the shared broad phase
  std::set<std::string> clips;
};

// Reads and checks DIR/tags.json and DIR/clips.json. Throws SceneError.
Catalogues readCatalogues(const std::filesystem::path& dataDir);

}  // namespace brawl
