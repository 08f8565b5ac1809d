// The match rig with weapons: templates for a weapon item of every catalogue
// tag, one held weapon, its projectile and effects, built in code; the player
// (slot 0) carries the pick-up with a hand point and an ammunition text.
#pragma once

#include <string>

#include "match_rig.h"
#include "platform/world.h"
#include "state/weapons.h"
#include "weapons/pastol_fire.h"
#include "weapons/pestol.h"
#include "weapons/speedfirepastol.h"
#include "weapons/weapon_take.h"

namespace brawl::weapontest {

using matchtest::kDt;
using matchtest::kFighters;
using matchtest::Mode;
using matchtest::setActive;
using matchtest::setMode;

inline constexpr int kWeaponLayer = 14;
inline constexpr int kProjectileLayer = 15;
inline constexpr int kGroundLayer = 8;
inline constexpr int kPlatformLayer = 17;
inline constexpr float kShotSpeed = 30.0f;  // flies at 20
inline constexpr float kShotDamage = 10.0f;
inline constexpr float kShotHead = 5.0f;
inline constexpr double kItemLife = 30.0;

inline std::string itemName(std::string_view tag) { return "Item" + std::string(tag); }

inline ObjectSpec effectSpec(const std::string& name) {
  ObjectSpec fx;
  fx.name = name;
  fx.layer = 16;
  return fx;
}

// A projectile: a small weightless trigger box carrying `components`.
inline ObjectSpec shotSpec(const std::string& name, std::vector<ComponentSpec> components) {
  ObjectSpec shot;
  shot.name = name;
  shot.layer = kProjectileLayer;
  shot.sprite = Sprite{.shape = "bullet"};
  shot.body = BodyDef{.kind = BodyKind::Dynamic, .gravityScale = 0.0f};
  shot.colliders = {{.size = {0.3f, 0.1f}, .trigger = true}};
  shot.components = std::move(components);
  return shot;
}

// A held weapon with a child "Muzzle" half a unit along its barrel.
inline ObjectSpec heldSpec(const std::string& name, std::vector<ComponentSpec> components) {
  ObjectSpec held;
  held.name = name;
  ObjectSpec muzzle;
  muzzle.name = "Muzzle";
  muzzle.position = {0.5f, 0.0f};
  held.children = {muzzle};
  held.components = std::move(components);
  return held;
}

struct WeaponRig : matchtest::MatchRig {
  GameObject* hand = nullptr;
  GameObject* ammoText = nullptr;
  WeaponTake* take = nullptr;

  explicit WeaponRig(float interval = 0.5f) {
    for (const char* fx : {"Fx1", "Fx2", "Fx3", "FxWall", "Flash"})
      w.addTemplate(fx, effectSpec(fx));

    w.addTemplate("Bullet",
                  shotSpec("Bullet", {{"Speedfirepastol",
                                       {{"Speed", kShotSpeed},
                                        {"lifeTime", 2.0},
                                        {"destroyEffect", {"Fx1", "Fx2", "Fx3", "FxWall"}},
                                        {"SoundFire", "shot"}}},
                                      {"Playerdamage",
                                       {{"Damage", kShotDamage}, {"DamageHead", kShotHead}}}}));
    w.addTemplate("Held", heldSpec("Held", {{"PastolFire",
                                             {{"Ammo", "Bullet"},
                                              {"Shotpoint", "Muzzle"},
                                              {"EffectMuzzle", "Flash"},
                                              {"StarTimeBtwShot", interval}}},
                                            {"PastolRotation", nlohmann::json::object()}}));

    for (const auto& row : state::kWeapons) {
      ObjectSpec item;
      item.name = itemName(row.tag);
      item.tag = std::string(row.tag);
      item.layer = kWeaponLayer;
      item.body = BodyDef{.kind = BodyKind::Dynamic, .gravityScale = 0.0f};
      item.colliders = {{.shape = ColliderDef::Shape::Circle, .radius = 0.3f},
                        {.shape = ColliderDef::Shape::Circle, .radius = 0.6f, .trigger = true}};
      item.components = {{"Pestol", {{"Speed", 90}}}, {"DestroyWeapons", {{"Desroy_", kItemLife}}}};
      w.addTemplate(item.name, item);
    }
    w.physics().setLayersCollide(kWeaponLayer, kWeaponLayer, false);
    hand = &w.create("Hand", body[0]);
    hand->setTag(WeaponTakeHand);
    hand->setLocalPosition({0.6f, 0.1f});
    ammoText = &w.create("AmmoAmount");
    ammoText->addWidget({.kind = WidgetKind::Text});
    take = &body[0]->add<WeaponTake>();
    take->pos = {hand->ref()};
    take->Weapon.assign(state::kWeapons.size(), TemplateRef{"Held"});
    take->AmmoAmount = ammoText->ref();
    state::PlayerMove::facingRight = true;
    frames();
  }

  static constexpr std::string_view WeaponTakeHand = PastolFire::kHandTag;

  // A weapon item of that tag at a point; started on the next frame.
  GameObject& item(std::string_view tag, Vec2 at) {
    GameObject* o = w.instantiate(itemName(tag), at, 0.0f);
    return *o;
  }
  // The player walks onto an item and takes it.
  void arm(std::string_view tag = "Pastol") {
    item(tag, body[0]->position());
    untilArmed();
    frames();  // the held weapon starts
  }
  // Frames until the pick-up has happened (a frame may pass without a physics step).
  void untilArmed() {
    for (int i = 0; i < 10 && state::PastolFire::numperweapon == 0; ++i) frames();
  }
  // A static block tagged "Wall", centred at `at`.
  GameObject& wall(Vec2 at, Vec2 size) {
    GameObject& o = w.create("Wall");
    o.setTag("Wall");
    o.setLayer(kGroundLayer);
    o.setPosition(at);
    o.addBody({.kind = BodyKind::Static}, {{.size = size}});
    return o;
  }
  std::string ammo() const { return ammoText->widget()->text; }
  int count(std::string_view name) const {
    int n = 0;
    for (auto* o : w.objects()) n += o->name() == name;
    return n;
  }
  GameObject* held() const { return w.findByName("Held"); }
  bool gone(ObjectRef r) const { return !w.alive(r); }
};

}  // namespace brawl::weapontest
