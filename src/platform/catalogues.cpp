/*
 * Reads tags.json and then clips.json, each parsed whole and then walked by callbacks that check
 * every entry before it is stored. Layer names become numbers here, so the lists that refer to
 * layers are set aside during the walk and resolved once the layer table is complete. A Fault
 * thrown while walking either file is rethrown as a scene error made with that file's path, and no
 * partly filled catalogue is returned.
 */
#include "platform/catalogues.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/json_file.h"
#include "platform/json_values.h"

namespace brawl {

namespace fs = std::filesystem;
using nlohmann::json;

Catalogues readCatalogues(const fs::path& dataDir) {
  using namespace loader;
  Catalogues cat;
  cat.tags.insert("Untagged");
  cat.layers["Default"] = 0;

  fs::path tagsFile = dataDir / "tags.json";
  json tags = readJsonFile(tagsFile, "file not found (the tag and layer catalogue)");
  try {
    // The reverse of cat.layers, used to catch two names on one number. It starts with 0 taken, so
    // "Ground": 0 fails as already "Default", while listing "Default": 0 again passes.
    std::map<int, std::string> byNumber{{0, "Default"}};
    json ignore, oneWay, apart;
    keysOf(tags, "", "", [&](const std::string& k, const json& v, const std::string& f) {
      if (k == "tags") {
        elementsOf(v, "", f, [&](const json& t, const std::string& tf, std::size_t) {
          std::string n = name(t, "", tf);
          // "Untagged" is in the set from the start, so a file that lists it is let through here
          // and not reported as a duplicate.
          if (n != "Untagged" && !cat.tags.insert(n).second)
            fail("", tf, "tag " + inQuotes(n) + " listed twice");
        });
      } else if (k == "layers") {
        keysOf(v, "", f, [&](const std::string& ln, const json& x, const std::string& lf) {
          int number = integer(x, "", lf);
          // The same range GameObject::setLayer clamps to, so a number accepted here is kept
          // unchanged there.
          if (number < 0 || number > 31) fail("", lf, "layer numbers are 0 to 31");
          if (ln == "Default" && number != 0) fail("", lf, "the Default layer is 0");
          auto [it, fresh] = byNumber.emplace(number, ln);
          if (!fresh && it->second != ln)
            fail("", lf, "layer " + std::to_string(number) + " is already " + inQuotes(it->second));
          cat.layers[ln] = number;
          return true;
        });
      } else if (k == "ignore") {
        // Only held for now: this key may be reached before "layers", when its names could not yet
        // be looked up.
        ignore = v;
      } else if (k == "oneWay") {
        oneWay = v;
      } else if (k == "apart") {
        apart = v;
      } else {
        return false;
      }
      return true;
    });
    // A key the file leaves out stays null and counts as an empty list.
    if (!ignore.is_null()) {
      elementsOf(ignore, "", "ignore", [&](const json& pair, const std::string& f, std::size_t) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
          fail("", f, "expected a pair of layer names [\"A\", \"B\"]");
        int n[2];
        for (int i = 0; i < 2; ++i) {
          auto ln = pair[i].get<std::string>();
          auto it = cat.layers.find(ln);
          if (it == cat.layers.end()) fail("", f, "no layer " + inQuotes(ln) + " in layers");
          n[i] = it->second;
        }
        // Stored as written, neither sorted nor made unique: with A as 3 and B as 5, ["B", "A"]
        // gives (5, 3).
        cat.ignore.emplace_back(n[0], n[1]);
      });
    }
    // Shared by the two plain lists of layers; numbers are appended in the file's order, and an
    // unknown name fails with the list's key in the field path.
    auto layerList = [&](const json& list, const char* key, std::vector<int>& into) {
      if (list.is_null()) return;
      elementsOf(list, "", key, [&](const json& ln, const std::string& f, std::size_t) {
        std::string n = name(ln, "", f);
        auto it = cat.layers.find(n);
        if (it == cat.layers.end()) fail("", f, "no layer " + inQuotes(n) + " in layers");
        into.push_back(it->second);
      });
    };
    layerList(oneWay, "oneWay", cat.oneWay);
    layerList(apart, "apart", cat.apart);
  } catch (const Fault& f) {
    throw sceneError(tagsFile, f);
  }

  fs::path clipsFile = dataDir / "clips.json";
  json clips = readJsonFile(clipsFile, "file not found (the sound clip catalogue)");
  try {
    keysOf(clips, "", "", [&](const std::string& k, const json& v, const std::string& f) {
      if (k != "clips") return false;
      elementsOf(v, "", f, [&](const json& c, const std::string& cf, std::size_t) {
        std::string n = name(c, "", cf);
        if (!cat.clips.insert(n).second) fail("", cf, "clip " + inQuotes(n) + " listed twice");
      });
      return true;
    });
  } catch (const Fault& f) {
    throw sceneError(clipsFile, f);
  }
  return cat;
}

}  // namespace brawl
