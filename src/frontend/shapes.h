// Drawing routines for sprite shapes: arena pieces, weapons by kind,
// projectiles, hazards and pick-ups. Each draws in the object's local units
// (y up) through an affine map to pixels.
#pragma once

#include <string_view>

#include "frontend/gfx.h"
#include "platform/scene_info.h"
#include "platform/world.h"

namespace brawl::fe {

inline const RGBA kInk{20, 18, 30, 255};  // the outline colour of everything

enum class WeaponKind {
  None,
  Pistol,
  GoldPistol,
  Revolver,
  Smg,
  Sniper,
  Shotgun,
  Ak47,
  Minigun,
  Rpg,
  Uzi,
  FlameGun
};
// From a sprite shape or a weapon tag ("pistol", "Pastol", "AK-47", "RPG47", ...).
WeaponKind weaponKind(std::string_view name);
// Nominal length in units when a fighter holds it without a sprite of its own.
float weaponLength(WeaponKind k);
bool twoHanded(WeaponKind k);

// What a shape may animate with.
struct ShapeContext {
  double time = 0;  // game time
  double age = 0;   // seconds since the object was first drawn
  Vec2 velocity{};  // world units per second
  Vec2 size{1, 1};  // sprite size (units)
  float pixelsPerUnit = 40;
  float outline = 2;  // outline width in pixels
  float seed = 0;     // per object, for variety
  // Weapons: drawn with the grip at the object's position (held in a hand),
  // else centred on it (an item lying about).
  bool gripAtOrigin = false;
};

// Grip at the local origin, barrel along +x, length `length` units.
void drawWeapon(Gfx& g, const Affine& m, WeaponKind k, float length, float spin, float outline);

// Arena pieces: a body in `base`, a lit top edge, some texture.
void drawGround(Gfx& g, const Affine& m, const ShapeContext& c, RGBA base, RGBA top, bool platform);
void drawWall(Gfx& g, const Affine& m, const ShapeContext& c, RGBA base, RGBA top);

// Everything else by name; false when the name is not one of ours.
bool drawShape(Gfx& g, const Affine& m, std::string_view shape, RGBA color, const ShapeContext& c,
               const SceneLook& look);

}  // namespace brawl::fe
