// The shared state: every class-level variable the behaviours talk through,
// declared once under the name of the class that owns it. The variables live
// for the whole run; loading a scene does not touch them.
//
// Families that exist once per fighter are class templates over the combatant
// slot (0 the player, 1 to 3 the enemies) with the game's own class names as
// aliases of the instances. A family's template carries the suffix "Slot"
// (EnemyHealthSlot<2> is EnemyHealth1) because the game already gives the plain
// name to its slot-1 class; EnemyMove keeps the plain name as no class is
// called so, and EnemyMoveSlot is an alias for it.
//
// The registry (entries(), find(), resetAll(), dump()) lists every variable by
// its "Class.field" name, so tests can reset a whole game and tools can dump it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/types.h"

namespace brawl::state {

// Class name of an enemy family's instance for enemy slot 1, 2 or 3.
template <int Slot>
constexpr std::string_view enemyClass(std::string_view slot1, std::string_view slot2,
                                      std::string_view slot3) {
  static_assert(Slot >= 1 && Slot <= 3, "enemy slots are 1 to 3");
  return Slot == 1 ? slot1 : Slot == 2 ? slot2 : slot3;
}

// Class name of a fighter family's instance for combatant slot 0 to 3.
template <int Slot>
constexpr std::string_view fighterClass(std::string_view player, std::string_view slot1,
                                        std::string_view slot2, std::string_view slot3) {
  static_assert(Slot >= 0 && Slot <= 3, "combatant slots are 0 to 3");
  if constexpr (Slot == 0) {
    return player;
  } else {
    return enemyClass<Slot>(slot1, slot2, slot3);
  }
}

// ---- Match flow

struct Pasue {
  static inline bool Lossit = false;
  static inline std::int32_t HealthAds = 0;
};

struct Respown {
  static inline bool _Player = false;
  static inline bool Player1 = false;
  static inline bool Player2 = false;
  static inline bool Player3 = false;
};

struct StartGame {
  static inline std::int32_t startGame = 0;
};

struct Winner {
  static inline bool StopWin = false;
  static inline bool WinXpCoin = false;
};

struct CamareShake {
  static inline bool Shake = false;
};

struct PlayerCoin {
  static inline std::int32_t CoinAmount = 0;
};

// ---- Player fighter

struct PlayerDash {
  static inline bool timeAnim = false;
};

struct PlayerDublejump {
  static inline bool Duble_jump = false;
};

struct PlayerMove {
  static inline bool facingRight = true;
};

struct PlayerHealth {
  static inline float HealthPlayer = 0.0f;
  static inline bool StopPlayer = false;
};

// ---- Families of the player and the three enemies

template <int Slot>
struct DamageAttackMeleeSlot {
  static constexpr std::string_view kClass =
      fighterClass<Slot>("DamageAttackMelee", "DamageAttackMeleeEnemy", "DamageAttackMeleeEnemy1",
                         "DamageAttackMeleeEnemy2");
  static inline bool DamagePlayer = false;
};
using DamageAttackMelee = DamageAttackMeleeSlot<0>;
using DamageAttackMeleeEnemy = DamageAttackMeleeSlot<1>;
using DamageAttackMeleeEnemy1 = DamageAttackMeleeSlot<2>;
using DamageAttackMeleeEnemy2 = DamageAttackMeleeSlot<3>;

template <int Slot>
struct PastolFireSlot {
  static constexpr std::string_view kClass =
      fighterClass<Slot>("PastolFire", "EnemyPastolFire", "EnemyPastolFire1", "EnemyPastolFire2");
  static inline bool animator = false;
  static inline bool Pastol = false;
  static inline bool FirePastol = false;
  static inline std::int32_t numperweapon = 0;
  static inline std::int32_t AmmoPastol = 0;
};
using PastolFire = PastolFireSlot<0>;
using EnemyPastolFire = PastolFireSlot<1>;
using EnemyPastolFire1 = PastolFireSlot<2>;
using EnemyPastolFire2 = PastolFireSlot<3>;

// The fighter the hand is aimed at.
template <int Slot>
struct PastolRotationSlot {
  static constexpr std::string_view kClass = fighterClass<Slot>(
      "PastolRotation", "EnemyPastolRotation", "EnemyPastolRotion1", "EneyPastolRotation2");
  static inline ObjectRef Enemy{};
};
using PastolRotation = PastolRotationSlot<0>;
using EnemyPastolRotation = PastolRotationSlot<1>;
using EnemyPastolRotion1 = PastolRotationSlot<2>;
using EneyPastolRotation2 = PastolRotationSlot<3>;

template <int Slot>
struct CollectTheBallsSlot {
  static constexpr std::string_view kClass =
      fighterClass<Slot>("CollectTheBallsPlayer", "CollectTheBallsEnemy", "CollectTheBallsEnemy1",
                         "CollectTheBallsEnemy2");
  static inline std::int32_t Balls = 0;
};
using CollectTheBallsPlayer = CollectTheBallsSlot<0>;
using CollectTheBallsEnemy = CollectTheBallsSlot<1>;
using CollectTheBallsEnemy1 = CollectTheBallsSlot<2>;
using CollectTheBallsEnemy2 = CollectTheBallsSlot<3>;

// ---- Enemy families, once per enemy slot

// The slot-1 mover has no "positiontme"; only slots 2 and 3 take turns with it.
template <int Slot>
struct EnemyMovePositiontme {
  static inline bool positiontme = false;
};
template <>
struct EnemyMovePositiontme<1> {};

template <int Slot>
struct EnemyMove : EnemyMovePositiontme<Slot> {
  static constexpr std::string_view kClass =
      enemyClass<Slot>("EnmeyMove", "EnemyMove1", "EnemyMove2");
  static inline bool facingRight = true;
  static inline std::int32_t timeattck = 0;
  static inline bool StopRun = false;
  static inline bool BallsDis = false;
};
template <int Slot>
using EnemyMoveSlot = EnemyMove<Slot>;
using EnmeyMove = EnemyMove<1>;
using EnemyMove1 = EnemyMove<2>;
using EnemyMove2 = EnemyMove<3>;

template <int Slot>
struct EnemyDashSlot {
  static constexpr std::string_view kClass =
      enemyClass<Slot>("EnemyDash", "EnemyDash1", "EnemyDash2");
  static inline bool timeAnim = false;
  static inline bool dashbutton = false;
};
using EnemyDash = EnemyDashSlot<1>;
using EnemyDash1 = EnemyDashSlot<2>;
using EnemyDash2 = EnemyDashSlot<3>;

template <int Slot>
struct EnemyJumpSlot {
  static constexpr std::string_view kClass =
      enemyClass<Slot>("EnemyJump", "EnemyJump1", "EnemyJump2");
  static inline bool Jump = false;
  static inline bool Jump2 = false;
};
using EnemyJump = EnemyJumpSlot<1>;
using EnemyJump1 = EnemyJumpSlot<2>;
using EnemyJump2 = EnemyJumpSlot<3>;

template <int Slot>
struct EnemyAttckFireSlot {
  static constexpr std::string_view kClass =
      enemyClass<Slot>("EnemyAttckFire", "EnemyAttckFire1", "EnemyAttckFire2");
  static inline bool StopRunToEnemy = false;
  static inline bool RunToWeapon = false;
};
using EnemyAttckFire = EnemyAttckFireSlot<1>;
using EnemyAttckFire1 = EnemyAttckFireSlot<2>;
using EnemyAttckFire2 = EnemyAttckFireSlot<3>;

template <int Slot>
struct EnemyHeadSlot {
  static constexpr std::string_view kClass =
      enemyClass<Slot>("EnemyHead", "EnemyHead1", "EnemyHead2");
  static inline bool UpHead = false;
};
using EnemyHead = EnemyHeadSlot<1>;
using EnemyHead1 = EnemyHeadSlot<2>;
using EnemyHead2 = EnemyHeadSlot<3>;

// StopPlayer true means the enemy is active (the opposite of the player's flag).
template <int Slot>
struct EnemyHealthSlot {
  static constexpr std::string_view kClass =
      enemyClass<Slot>("EnemyHealth", "EnemyHealth1", "EnemyHealth2");
  static inline float HealthPlayer = 0.0f;
  static inline float MaxHealthUp = 0.0f;
  static inline bool StopPlayer = false;
};
using EnemyHealth = EnemyHealthSlot<1>;
using EnemyHealth1 = EnemyHealthSlot<2>;
using EnemyHealth2 = EnemyHealthSlot<3>;

template <int Slot>
struct EnemyDamageSlot {
  static constexpr std::string_view kClass =
      enemyClass<Slot>("EnemyDamage", "EnemyDamage1", "EnemyDamage2");
  static inline float DamageUp = 0.0f;
};
using EnemyDamage = EnemyDamageSlot<1>;
using EnemyDamage1 = EnemyDamageSlot<2>;
using EnemyDamage2 = EnemyDamageSlot<3>;

struct EnemySuperAttck {
  static inline float PowerSuperAttck = 0.0f;
  static inline float PowerSuperAttckUP = 0.0f;
  static inline bool SuperAttck = false;
};

// ---- Weapons and hazards

struct WeaponTake {
  static inline std::int32_t XpWeapon = 0;
  static inline std::int32_t CoinWeapon = 0;
};

// The numbered references are views of one array so a spawner can walk them.
struct RespownWeapon {
  static inline std::array<ObjectRef, 4> WeaponEnemies{};
  static inline ObjectRef& WeaponEnemy = WeaponEnemies[0];
  static inline ObjectRef& WeaponEnemy2 = WeaponEnemies[1];
  static inline ObjectRef& WeaponEnemy3 = WeaponEnemies[2];
  static inline ObjectRef& WeaponEnemy4 = WeaponEnemies[3];
};

struct Muzzle {
  static inline std::array<ObjectRef, 4> MuzzlePlayers{};
  static inline ObjectRef& MuzzlePlayer = MuzzlePlayers[0];
  static inline ObjectRef& MuzzlePlayer2 = MuzzlePlayers[1];
  static inline ObjectRef& MuzzlePlayer3 = MuzzlePlayers[2];
  static inline ObjectRef& MuzzlePlayer4 = MuzzlePlayers[3];
};

struct RpgFirePlatform {
  static inline bool Pastol = false;
  static inline bool FirePastol = false;
};

struct FIreMInigunPlatform {
  static inline bool Pastol = false;
  static inline bool FirePastol = false;
};

// ---- Progression and economy

struct CoinLevels {
  static inline std::int32_t Coin = 0;
  static inline std::int32_t CoinDubal = 0;
  static inline std::int32_t Coin_ = 0;
  static inline bool Pluslevel = false;
};

struct LEVELS {
  static inline std::int32_t XP = 0;
  static inline std::int32_t Levels = 0;
  static inline std::int32_t XpDubal = 0;
  static inline std::int32_t XP_ = 0;
  static inline bool Pluslevel = false;
};

struct AttackMeleeUpgrade {
  static inline float AttackMeleeUpgrade_ = 0.0f;
};

struct HealthUpgrade {
  static inline float HealthUpgrade_ = 0.0f;
};

// The upgrade screens that each keep a "DamageweaponUpgrade" bonus.
enum class WeaponUpgradeId : int {
  Dash,
  Weapon357,
  Pastol,
  PastolGold,
  Uzi,
  AK47,
  MP5,
  SMG,
  Shotgun,
  Sniper,
  FlameGun,
  Minigun,
  RPG47,
};
inline constexpr std::array<std::string_view, 13> kWeaponUpgradeClasses{
    "DashUpgrade",     "Weapon357Upgrade", "PastolUpgrade", "PastolGoldUpgrade", "UziUpgrade",
    "AK47Upgrade",     "MP5Upgrade",       "SMGUpgrade",    "ShotgunUpgrade",    "SniperUpgrade",
    "FlameGunUpgrade", "MinigunUpgrade",   "RPG47Upgrade"};

template <WeaponUpgradeId Id>
struct WeaponUpgrade {
  static constexpr std::string_view kClass = kWeaponUpgradeClasses[static_cast<std::size_t>(Id)];
  static inline float DamageweaponUpgrade = 0.0f;
};
using DashUpgrade = WeaponUpgrade<WeaponUpgradeId::Dash>;
using Weapon357Upgrade = WeaponUpgrade<WeaponUpgradeId::Weapon357>;
using PastolUpgrade = WeaponUpgrade<WeaponUpgradeId::Pastol>;
using PastolGoldUpgrade = WeaponUpgrade<WeaponUpgradeId::PastolGold>;
using UziUpgrade = WeaponUpgrade<WeaponUpgradeId::Uzi>;
using AK47Upgrade = WeaponUpgrade<WeaponUpgradeId::AK47>;
using MP5Upgrade = WeaponUpgrade<WeaponUpgradeId::MP5>;
using SMGUpgrade = WeaponUpgrade<WeaponUpgradeId::SMG>;
using ShotgunUpgrade = WeaponUpgrade<WeaponUpgradeId::Shotgun>;
using SniperUpgrade = WeaponUpgrade<WeaponUpgradeId::Sniper>;
using FlameGunUpgrade = WeaponUpgrade<WeaponUpgradeId::FlameGun>;
using MinigunUpgrade = WeaponUpgrade<WeaponUpgradeId::Minigun>;
using RPG47Upgrade = WeaponUpgrade<WeaponUpgradeId::RPG47>;

// The bonus of the screen `id`, for code that picks the screen at run time.
float& damageweaponUpgrade(WeaponUpgradeId id);

struct DailyReward {
  static inline std::int32_t buttonfalse = 0;
};

struct UnlockLevels {
  static inline bool buttonOneShot = false;
  static inline bool Team = false;
  static inline bool buttonOneShot2 = false;
  static inline std::int32_t UnlockLevelsManager = 0;
};

// ---- Game modes

struct Button3VS1 {
  static inline std::int32_t VS = 0;
};

struct ButtonCollectTheBalls {
  static inline std::int32_t CollectTheBalls = 0;
};

struct ButtonFasterWeapons {
  static inline std::int32_t TimeFasterWeapons = 0;
};

struct ButtonHard {
  static inline std::int32_t DamageHard = 0;
};

struct ButtonOneShot {
  static inline std::int32_t OneShotbutton = 0;
  static inline std::int32_t OneShot = 0;
};

struct RPG47Button {
  static inline std::int32_t RPG47 = 0;
  static inline std::int32_t RpgXPCoin = 0;
};

struct buttonRestoringHealth {
  static inline std::int32_t TimeRestoringHealth = 0;
};

struct buttonTeam {
  static inline std::int32_t Teambutton = 0;
  static inline std::int32_t TeamWeapons = 0;
};

struct Balls {
  static inline ObjectRef _Balls{};
  static inline ComponentRef balls{};  // the ball component
};

struct CollectTheBalls {
  static inline bool GoToBall = false;
  static inline std::int32_t XPCoinBalls = 0;
};

struct StopRunToBalllllllls {
  static inline bool StopruntoBall = false;
  static inline bool Win = false;
};

struct OneShot {
  static inline std::int32_t XP_CoinOneShot = 0;
  static inline std::int32_t DamageOneShot = 0;
};

// Every rule that spares a partner tests _3V1 before _Team.
struct Team {
  static inline bool _Team = false;
  static inline bool _3V1 = false;
  static inline std::int32_t XPCoin3VS1 = 0;
};

// ---- Settings and services

struct LanugueManager {
  static inline std::int32_t Lanugue = 0;
};

struct SoundtrackManager {
  static inline ComponentRef soundtrackManager{};  // the music component
};

struct RateGame {
  static inline std::int32_t TimeRate = 0;
};

// ---- The registry

enum class Kind { Bool, Int, Float, Object, Component };

// A value of any kind; the alternative's index is the Kind.
using Value = std::variant<bool, std::int32_t, float, ObjectRef, ComponentRef>;

struct Entry {
  std::string_view name;  // "Class.field"
  Kind kind;
  void* ptr;      // points at the variable itself
  Value initial;  // what it holds before anything writes it
};

// Every shared variable, sorted by name.
std::span<const Entry> entries();
// The entry called `name` ("EnemyHealth1.HealthPlayer"), or nullptr.
const Entry* find(std::string_view name);
// What the variable holds now.
Value get(const Entry& entry);
// Stores `value`; false (and nothing stored) when its kind is not the entry's.
bool set(const Entry& entry, const Value& value);
// Every variable back to its initial value.
void resetAll();

// The name of a scene object, or nullopt when it has none / is gone.
using ObjectNamer = std::function<std::optional<std::string>(ObjectRef)>;
// {"Class.field": value, ...}: references as their object's name or null.
nlohmann::json dump(const ObjectNamer& nameOf);

}  // namespace brawl::state
