// Scene data: the catalogues (tags, layers, clips), the templates and the scene
// files of a data folder (format in docs/scene-format.md), turned into object
// specs and built into a world.
//
// Everything is checked before a scene runs; the first fault stops loading with
// one line that names the file, the object and the field:
//   data/scenes/3.json: object "GameManager": field "Pasue.scecnes": expected int, got string
//   data/scenes/3.json:12:5: syntax error: unexpected '}'
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/catalogues.h"
#include "platform/json_file.h"
#include "platform/object_spec.h"
#include "platform/scene_error.h"
#include "platform/scene_info.h"
#include "platform/world.h"

namespace brawl {

// A scene file read and checked, not built yet.
struct SceneFile {
  SceneInfo info;
  std::vector<ObjectSpec> objects;
};

// The scene data of one folder. Component types must be registered before it is
// made: component types, field names and bound operations are checked against
// the registry.
class SceneData {
 public:
  // Reads the catalogues and every template of `dataDir`. Throws SceneError.
  explicit SceneData(std::filesystem::path dataDir);

  const std::filesystem::path& dir() const { return dir_; }
  const Catalogues& catalogues() const { return catalogues_; }
  // Every template by name, expanded (no "template" keys left).
  const std::map<std::string, ObjectSpec, std::less<>>& templates() const { return templates_; }
  std::filesystem::path scenePath(int buildIndex) const;

  // Reads and checks scenes/<buildIndex>.json. Throws SceneError. Field values
  // and references are checked when the scene is built.
  SceneFile readScene(int buildIndex) const;
  // The same on text already read, reported as coming from `file`.
  SceneFile parseScene(std::string_view text, const std::filesystem::path& file,
                       int buildIndex) const;

  // Sets the world's gravity, spawns the scene's objects and gives the world
  // the scene's values; the world has already removed the previous scene.
  // Throws SceneError.
  void build(World& world, int buildIndex) const;

 private:
  struct RawTemplate;
  void loadTemplates();
  const nlohmann::json& expandedTemplate(const std::string& name, std::vector<std::string>& stack);

  std::filesystem::path dir_;
  Catalogues catalogues_;
  std::map<std::string, ObjectSpec, std::less<>> templates_;
  std::map<std::string, std::unique_ptr<RawTemplate>, std::less<>> raw_;
  std::size_t templateObjects_ = 0;  // objects made while expanding the templates
};

// Applies the data folder to the world: the layer matrix, the clip catalogue and
// the templates (for World::instantiate), and makes the world load scenes from
// scenes/<buildIndex>.json. Loads no scene. Throws SceneError.
std::shared_ptr<SceneData> installSceneData(World& world, const std::filesystem::path& dataDir);

}  // namespace brawl
