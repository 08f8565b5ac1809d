// The arena as the window draws it: sky, silhouetted parallax layers from the
// scene's palette, then every shown sprite by draw order (fighters posed in
// code, health bars, weapons, hazards, projectiles), the window's own effects
// and the world-space texts.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frontend/fighter.h"
#include "frontend/picture.h"
#include "frontend/text.h"
#include "platform/scene_info.h"
#include "platform/world.h"

namespace brawl::fe {

class ArenaRenderer {
 public:
  // Forgets what it remembered of the previous scene and lays out the backdrop.
  void sceneChanged(World& world, const SceneInfo* info);
  // Notes what changed since the last frame (new projectiles, falling health)
  // and advances the effects by `dt` seconds of game time.
  void update(World& world, double dt);
  void draw(Gfx& g, TextRenderer& text, World& world, const View& v, const SceneLook& look);
  // While the touch controls are hidden, the lit DASH button's news (the dash
  // is ready) is a small mark beside the player's health bar.
  void setDashMark(bool shown) { dashMark_ = shown; }

 private:
  struct Memory {
    double firstSeen = 0;
    std::uint64_t lastFrame = 0;
    Vec2 lastPos{};
    Vec2 vel{};
    float fill = -1, shownFill = -1;  // health bars: the value and the trailing ghost
    FighterMemory fighter;
    float seed = 0;
  };
  struct Silhouette {
    std::vector<P> top;          // x, y in view fractions (0..1 across, 0 at the bottom)
    std::vector<float> windows;  // x0, y0, x1, y1 quadruples (view fractions)
    float parallax = 0.1f;
    int layer = 0;
  };
  Memory& memoryOf(GameObject& o);
  void drawBackdrop(Gfx& g, const View& v, const SceneLook& look);
  void drawSky(Gfx& g, float w, float h, const SceneLook& look) const;
  static std::vector<RGBA> skyRows(float h, const SceneLook& look);
  void drawSun(Gfx& g, float w, float h, const SceneLook& look) const;
  void drawSilhouette(Gfx& g, const Silhouette& s, float w, float h, float x0, float y0,
                      const SceneLook& look) const;
  // An arena piece that looks the same from frame to frame (ground, platform,
  // wall, crate, hole) from its picture, which moves with it; false when it
  // is not one or has no picture (then it is drawn shape by shape).
  bool drawPiece(Gfx& g, const View& v, GameObject& o, const ShapeContext& c,
                 const SceneLook& look);
  struct Floor {
    float x0, x1, top;
  };
  void drawHealthBar(Gfx& g, TextRenderer& text, const View& v, GameObject& o, Memory& m);
  void drawShadow(Gfx& g, const View& v, GameObject& o, const std::vector<Floor>& floors);
  void drawWorldText(Gfx& g, TextRenderer& text, const View& v, GameObject& o);

  struct Piece {
    CachedPicture picture;
    P offset;  // top-left of the picture from the object's point on screen, when drawn
    std::uint64_t lastFrame = 0;
  };
  std::unordered_map<std::uint64_t, Memory> memory_;
  std::unordered_map<std::uint64_t, Piece> pieces_;
  CachedPicture sky_, background_;
  std::vector<CachedPicture> layerPictures_;
  // Each star and cloud as a picture of its own: a star only twinkles (its
  // opacity), a cloud only drifts.
  std::vector<CachedPicture> starPictures_, cloudPictures_;
  std::uint64_t drawnFrames_ = 0;
  std::vector<Silhouette> layers_;
  std::vector<P> stars_, clouds_;
  int style_ = 0;
  bool dashMark_ = false;
  double time_ = 0, lastDt_ = 0;
  float drift_ = 0;
  Effects fx_;
};

}  // namespace brawl::fe
