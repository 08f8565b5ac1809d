/*
 * Turns a data folder's JSON into checked object specs and builds scenes from them. Making a
 * SceneData reads the catalogues, then the raw templates, then expands the templates depth first,
 * so a fault in one of them stops construction. A scene is read from disk at each build, parsed
 * against the expanded templates, checked for its field values and handed to the world to spawn.
 * Faults start out without a file; the function that knows the file turns them into a SceneError.
 * Installing applies layer rules, clips and templates to a world and leaves it a builder that
 * takes a build index.
 */
#include "platform/scene_loader.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/bounds.h"
#include "platform/json_values.h"
#include "platform/object_reader.h"
#include "platform/spec_checks.h"
#include "platform/template_table.h"

namespace brawl {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace loader;

// ======================================================================= SceneData

struct SceneData::RawTemplate {
  fs::path file;
  json raw;
  // Marks for a depth-first walk: Checking means the template is on the current chain, so meeting
  // it again is a cycle; Checked means its result can be reused.
  enum class State { Unchecked, Checking, Checked } state = State::Unchecked;
};

SceneData::SceneData(fs::path dataDir) : dir_(std::move(dataDir)) {
  catalogues_ = readCatalogues(dir_);
  loadTemplates();
}

fs::path SceneData::scenePath(int buildIndex) const {
  return dir_ / "scenes" / (std::to_string(buildIndex) + ".json");
}

void SceneData::loadTemplates() {
  fs::path folder = dir_ / "templates";
  std::error_code ec;
  std::vector<fs::path> files;
  // With the error code overload a missing folder is no fault: the list stays empty and the data
  // has no templates.
  if (fs::is_directory(folder, ec)) {
    for (auto& e : fs::directory_iterator(folder, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
  }
  // Directory order is unspecified; sorting makes the load order, and so which fault is reported
  // first, the same on each run.
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    auto raw = std::make_unique<RawTemplate>();
    raw->file = file;
    raw->raw = loader::readJsonFile(file, "cannot read file");
    std::string stem = file.stem().string();
    if (!raw->raw.is_object())
      throw SceneError(file.string() + ": expected object, got " + jsonKindName(raw->raw));
    // One table file yields several templates, keyed by the names in the table; the file's own
    // stem is not registered.
    if (isTemplateTable(raw->raw)) {
      for (auto& [name, spec] : expandTemplateTable(raw->raw, file)) {
        auto made = std::make_unique<RawTemplate>();
        made->file = file;
        made->raw = std::move(spec);
        if (!raw_.emplace(name, std::move(made)).second)
          throw SceneError(file.string() + ": template " + inQuotes(name) + " is defined twice");
      }
      continue;
    }
    // The stem is the key templates are looked up by; a "name" in the file changes the object's
    // name, not that key.
    if (!raw->raw.contains("name")) raw->raw["name"] = stem;
    if (!raw_.emplace(stem, std::move(raw)).second)
      throw SceneError(file.string() + ": template " + inQuotes(stem) + " is defined twice");
  }
  std::vector<std::string> stack;
  // The order of this loop doesn't matter: a template needed earlier by another is already Checked
  // and returns at once.
  for (auto& [n, r] : raw_) expandedTemplate(n, stack);
}

const json& SceneData::expandedTemplate(const std::string& name, std::vector<std::string>& stack) {
  auto it = raw_.find(name);
  // This and the two faults below are raised outside this call's own try, so for an included
  // template they reach the includer's handler and are reported under the includer's file.
  if (it == raw_.end()) fail("", "", "no template named " + inQuotes(name));
  RawTemplate& t = *it->second;
  if (t.state == RawTemplate::State::Checked) return t.raw;
  if (t.state == RawTemplate::State::Checking) {
    // The stack holds the names from the outermost template inwards. If A includes B and B
    // includes A, it is [A, B] here and the message reads "A -> B -> A".
    std::string chain;
    for (auto& s : stack) chain += s + " -> ";
    fail("", "", "template " + inQuotes(name) + " includes itself (" + chain + name + ")");
  }
  if (stack.size() >= static_cast<std::size_t>(bounds::kMaxTemplateChain))
    fail("", "",
         "template " + inQuotes(name) + " stands on more than " +
             std::to_string(bounds::kMaxTemplateChain) + " templates");
  t.state = RawTemplate::State::Checking;
  stack.push_back(name);
  // The reader calls this for a template named inside this one, so that one is expanded first, on
  // the same stack. The returned reference stays valid because each RawTemplate sits in its own
  // allocation.
  TemplateSource source = [&](const std::string& n) -> const json& {
    return expandedTemplate(n, stack);
  };
  ObjectReader reader(catalogues_, source, &templateObjects_);
  try {
    ObjectSpec spec = reader.object(t.raw, "", name, true);
    // Asks raw_, which is complete by now, and not templates_, which is still filling: a field may
    // name a template that comes later in the walk, or this one.
    std::function<bool(const std::string&)> known = [&](const std::string& n) {
      return raw_.count(n) != 0;
    };
    // No names and no world: a template belongs to no scene yet, so there are no scene objects to
    // check its references against.
    CheckContext ctx(nullptr, nullptr, catalogues_, known);
    checkFieldValues(spec, spec.name, ctx);
    templates_[name] = std::move(spec);
  } catch (const Fault& f) {
    t.state = RawTemplate::State::Unchecked;
    throw sceneError(t.file, f);
  }
  stack.pop_back();
  t.state = RawTemplate::State::Checked;
  return t.raw;
}

SceneFile SceneData::readScene(int buildIndex) const {
  fs::path file = scenePath(buildIndex);
  files::ReadFault fault{};
  auto text = loader::readTextFile(file, fault, false);
  if (!text)
    loader::unreadable(
        file, fault,
        "no scene with build index " + std::to_string(buildIndex) + " (file not found)");
  return parseScene(*text, file, buildIndex);
}

SceneFile SceneData::parseScene(std::string_view text, const fs::path& file, int buildIndex) const {
  json j = parseJsonText(text, file);
  SceneFile out;
  out.info.buildIndex = buildIndex;
  out.info.file = file;
  // Every template was checked when the data was read.
  TemplateSource source = [&](const std::string& n) -> const json& {
    auto it = raw_.find(n);
    if (it == raw_.end()) fail("", "", "no template named " + inQuotes(n));
    return it->second->raw;
  };
  ObjectReader reader(catalogues_, source);
  try {
    // Tells a missing "objects" key from an empty list: "objects": [] gives a scene without
    // objects, no key at all is a fault.
    bool haveObjects = false;
    keysOf(j, "", "", [&](const std::string& k, const json& v, const std::string& f) {
      // The key handlers here answer true for a key they took and false for one they don't know.
      // Keys left out keep the defaults of SceneInfo.
      SceneInfo& info = out.info;
      if (k == "name") {
        info.name = str(v, "", f);
      } else if (k == "gravity") {
        info.gravity = vec(v, "", f);
      } else if (k == "camera") {
        keysOf(v, "", f, [&](const std::string& ck, const json& x, const std::string& cf) {
          if (ck == "center")
            info.camera.center = vec(x, "", cf);
          else if (ck == "height")
            info.camera.height = positive(x, "", cf);
          else
            return false;
          return true;
        });
      } else if (k == "look") {
        SceneLook& l = info.look;
        // Pointers into out.info, so a colour is written straight to its place and those not named
        // keep their defaults.
        const std::pair<const char*, Color*> looks[] = {
            {"skyTop", &l.skyTop}, {"skyBottom", &l.skyBottom}, {"far", &l.far},
            {"near", &l.near},     {"ground", &l.ground},       {"groundTop", &l.groundTop}};
        keysOf(v, "", f, [&](const std::string& lk, const json& x, const std::string& lf) {
          for (auto& [n, c] : looks)
            if (lk == n) {
              *c = colour(x, "", lf);
              return true;
            }
          return false;
        });
      } else if (k == "objects") {
        haveObjects = true;
        elementsOf(v, "", f, [&](const json& o, const std::string& of, std::size_t) {
          out.objects.push_back(reader.object(o, "", of, true));
        });
      } else {
        return false;
      }
      return true;
    });
    if (!haveObjects) fail("", "objects", "required");
    // One map serves all root objects, so that names are compared across the whole scene and not
    // just within one tree.
    std::map<std::string, std::string> seen;
    for (auto& o : out.objects) collectNames(o, o.name, seen);
  } catch (const Fault& f) {
    throw sceneError(file, f);
  }
  return out;
}

void SceneData::build(World& world, int buildIndex) const {
  SceneFile scene = readScene(buildIndex);
  // Field values first, against the scene's own names and the objects kept from
  // the last scene, so that a fault leaves nothing half built.
  std::set<std::string> names;
  // A std::function, because the lambda has to call itself to reach children at any depth.
  std::function<void(const ObjectSpec&)> add = [&](const ObjectSpec& s) {
    names.insert(s.name);
    for (auto& c : s.children) add(c);
  };
  for (auto& o : scene.objects) add(o);
  // Templates added to the world in code count as well as those of this data folder.
  std::function<bool(const std::string&)> known = [&](const std::string& n) {
    return world.findTemplate(n) != nullptr || raw_.count(n) != 0;
  };
  CheckContext ctx(&names, &world, catalogues_, known);
  try {
    for (auto& o : scene.objects) checkFieldValues(o, o.name, ctx);
  } catch (const Fault& f) {
    throw sceneError(scene.info.file, f);
  }
  // Set before the spawn, so creation steps already run under the new scene's gravity.
  world.physics().setGravity(scene.info.gravity);
  try {
    world.spawnAll(scene.objects);
  } catch (const SpawnError& e) {
    throw SceneError(loader::faultLine(scene.info.file, e.object, e.field, e.what()));
  }
  // Comes last for two reasons: the error path above still needs scene.info.file, which this moves
  // away, and a failed spawn must not leave its values as the current scene's. Creation steps
  // therefore run before the new values are in place.
  world.setSceneInfo(std::make_shared<const SceneInfo>(std::move(scene.info)));
}

// ======================================================================= worlds

std::shared_ptr<SceneData> installSceneData(World& world, const fs::path& dataDir) {
  // Reads and checks the whole folder first; if that throws, the world has not been touched.
  auto data = std::make_shared<SceneData>(dataDir);
  for (auto [a, b] : data->catalogues().ignore) world.physics().setLayersCollide(a, b, false);
  for (int layer : data->catalogues().oneWay) world.physics().setLayerOneWay(layer, true);
  for (int layer : data->catalogues().apart) world.physics().setLayerApart(layer, true);
  world.setClipCatalogue(data->catalogues().clips);
  for (auto& [n, spec] : data->templates()) world.addTemplate(n, spec);

  // The builder holds the data, so it lives exactly as long as the world uses it.
  world.setSceneBuilder([data](World& w, int index) { data->build(w, index); });
  return data;
}

const SceneInfo* currentSceneInfo(const World& world) { return world.sceneInfo(); }

}  // namespace brawl
