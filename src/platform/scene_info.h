// What a scene file says about its scene besides its objects: the look the
// front end paints, the part of the arena it shows, and the gravity.
#pragma once

#include <filesystem>
#include <string>

#include "platform/types.h"

namespace brawl {

class World;

// Colours the front end paints a scene's backdrop with.
struct SceneLook {
  Color skyTop{29, 43, 83, 255};
  Color skyBottom{126, 37, 83, 255};
  Color far{42, 27, 61, 255};
  Color near{68, 35, 76, 255};
  Color ground{95, 87, 79, 255};
  Color groundTop{194, 195, 199, 255};
};

// The part of the arena the front end shows: its centre and visible height in
// units (the width follows the window's 16:9 frame).
struct SceneCamera {
  Vec2 center{0.0f, 0.0f};
  float height = 20.0f;
};

// A scene file's top-level values besides its objects.
struct SceneInfo {
  int buildIndex = -1;
  std::string name;
  std::filesystem::path file;
  SceneLook look;
  SceneCamera camera;
  Vec2 gravity{0.0f, -30.0f};
};

// The values of the world's current scene when it came from scene data
// (platform/scene_loader.h), else nullptr (also after a failed load).
const SceneInfo* currentSceneInfo(const World& world);

}  // namespace brawl
