// The table of every shared variable: one row each. state/shared.h turns the
// rows into the declarations (state::Pasue::Lossit), and the registry into the
// "Class.field" names, the initial values and the dump, so none of them can
// disagree with another.
//
// To add a variable, add one row:
// - of a class the game has once, to BRAWL_SHARED_VARIABLES:
//     X(Class, Type, field, initial)
//   (a new class needs nothing else: each class is a namespace of its rows);
// - of a family (a class the game has once per fighter slot, written once as a
//   template over the slot), to the family's own list BRAWL_FAMILY_<Template>:
//     X(Type, field, initial)
//     FROM(first slot, Type, field, initial)   shared only from that slot on
//   A new family is one row of BRAWL_SHARED_FAMILIES naming the game's class of
//   each slot, plus its list:
//     FIGHTERS(Template, class of slot 0, of slot 1, of slot 2, of slot 3)
//     ENEMIES(Template, class of slot 1, of slot 2, of slot 3)
//
// Types: bool, std::int32_t, float, ObjectRef (a scene object or none) and
// ComponentRef (a component or none).
#pragma once

// clang-format off
#define BRAWL_SHARED_VARIABLES(X)                                     \
  /* match flow */                                                    \
  X(Pasue, bool, Lossit, false)                                       \
  X(Pasue, std::int32_t, HealthAds, 0)                                \
  X(Respown, bool, _Player, false)                                    \
  X(Respown, bool, Player1, false)                                    \
  X(Respown, bool, Player2, false)                                    \
  X(Respown, bool, Player3, false)                                    \
  X(StartGame, std::int32_t, startGame, 0)                            \
  X(Winner, bool, StopWin, false)                                     \
  X(Winner, bool, WinXpCoin, false)                                   \
  X(CamareShake, bool, Shake, false)                                  \
  X(PlayerCoin, std::int32_t, CoinAmount, 0)                          \
  /* player fighter */                                                \
  X(PlayerDash, bool, timeAnim, false)                                \
  X(PlayerDublejump, bool, Duble_jump, false)                         \
  X(PlayerMove, bool, facingRight, true)                              \
  X(PlayerHealth, float, HealthPlayer, 0.0f)                          \
  X(PlayerHealth, bool, StopPlayer, false) /* true: held */           \
  /* enemy fighters */                                                \
  X(EnemySuperAttck, float, PowerSuperAttck, 0.0f)                    \
  X(EnemySuperAttck, float, PowerSuperAttckUP, 0.0f)                  \
  X(EnemySuperAttck, bool, SuperAttck, false)                         \
  /* weapons and hazards */                                           \
  X(WeaponTake, std::int32_t, XpWeapon, 0)                            \
  X(WeaponTake, std::int32_t, CoinWeapon, 0)                          \
  X(RespownWeapon, ObjectRef, WeaponEnemy, ObjectRef{})               \
  X(RespownWeapon, ObjectRef, WeaponEnemy2, ObjectRef{})              \
  X(RespownWeapon, ObjectRef, WeaponEnemy3, ObjectRef{})              \
  X(RespownWeapon, ObjectRef, WeaponEnemy4, ObjectRef{})              \
  X(Muzzle, ObjectRef, MuzzlePlayer, ObjectRef{})                     \
  X(Muzzle, ObjectRef, MuzzlePlayer2, ObjectRef{})                    \
  X(Muzzle, ObjectRef, MuzzlePlayer3, ObjectRef{})                    \
  X(Muzzle, ObjectRef, MuzzlePlayer4, ObjectRef{})                    \
  X(RpgFirePlatform, bool, Pastol, false)                             \
  X(RpgFirePlatform, bool, FirePastol, false)                         \
  X(FIreMInigunPlatform, bool, Pastol, false)                         \
  X(FIreMInigunPlatform, bool, FirePastol, false)                     \
  /* progression and economy */                                       \
  X(CoinLevels, std::int32_t, Coin, 0)                                \
  X(CoinLevels, std::int32_t, CoinDubal, 0)                           \
  X(CoinLevels, std::int32_t, Coin_, 0)                               \
  X(CoinLevels, bool, Pluslevel, false)                               \
  X(LEVELS, std::int32_t, XP, 0)                                      \
  X(LEVELS, std::int32_t, Levels, 0)                                  \
  X(LEVELS, std::int32_t, XpDubal, 0)                                 \
  X(LEVELS, std::int32_t, XP_, 0)                                     \
  X(LEVELS, bool, Pluslevel, false)                                   \
  X(AttackMeleeUpgrade, float, AttackMeleeUpgrade_, 0.0f)             \
  X(HealthUpgrade, float, HealthUpgrade_, 0.0f)                       \
  X(DashUpgrade, float, DamageweaponUpgrade, 0.0f)                    \
  X(Weapon357Upgrade, float, DamageweaponUpgrade, 0.0f)               \
  X(PastolUpgrade, float, DamageweaponUpgrade, 0.0f)                  \
  X(PastolGoldUpgrade, float, DamageweaponUpgrade, 0.0f)              \
  X(UziUpgrade, float, DamageweaponUpgrade, 0.0f)                     \
  X(AK47Upgrade, float, DamageweaponUpgrade, 0.0f)                    \
  X(MP5Upgrade, float, DamageweaponUpgrade, 0.0f)                     \
  X(SMGUpgrade, float, DamageweaponUpgrade, 0.0f)                     \
  X(ShotgunUpgrade, float, DamageweaponUpgrade, 0.0f)                 \
  X(SniperUpgrade, float, DamageweaponUpgrade, 0.0f)                  \
  X(FlameGunUpgrade, float, DamageweaponUpgrade, 0.0f)                \
  X(MinigunUpgrade, float, DamageweaponUpgrade, 0.0f)                 \
  X(RPG47Upgrade, float, DamageweaponUpgrade, 0.0f)                   \
  X(DailyReward, std::int32_t, buttonfalse, 0)                        \
  X(UnlockLevels, bool, buttonOneShot, false)                         \
  X(UnlockLevels, bool, Team, false)                                  \
  X(UnlockLevels, bool, buttonOneShot2, false)                        \
  X(UnlockLevels, std::int32_t, UnlockLevelsManager, 0)               \
  /* game modes */                                                    \
  X(Button3VS1, std::int32_t, VS, 0)                                  \
  X(ButtonCollectTheBalls, std::int32_t, CollectTheBalls, 0)          \
  X(ButtonFasterWeapons, std::int32_t, TimeFasterWeapons, 0)          \
  X(ButtonHard, std::int32_t, DamageHard, 0)                          \
  X(ButtonOneShot, std::int32_t, OneShotbutton, 0)                    \
  X(ButtonOneShot, std::int32_t, OneShot, 0)                          \
  X(RPG47Button, std::int32_t, RPG47, 0)                              \
  X(RPG47Button, std::int32_t, RpgXPCoin, 0)                          \
  X(buttonRestoringHealth, std::int32_t, TimeRestoringHealth, 0)      \
  X(buttonTeam, std::int32_t, Teambutton, 0)                          \
  X(buttonTeam, std::int32_t, TeamWeapons, 0)                         \
  X(Balls, ObjectRef, _Balls, ObjectRef{})                            \
  X(Balls, ComponentRef, balls, ComponentRef{}) /* the ball */        \
  X(CollectTheBalls, bool, GoToBall, false)                           \
  X(CollectTheBalls, std::int32_t, XPCoinBalls, 0)                    \
  X(StopRunToBalllllllls, bool, StopruntoBall, false)                 \
  X(StopRunToBalllllllls, bool, Win, false)                           \
  X(OneShot, std::int32_t, XP_CoinOneShot, 0)                         \
  X(OneShot, std::int32_t, DamageOneShot, 0)                          \
  X(Team, bool, _Team, false) /* three-against-one wins over it */    \
  X(Team, bool, _3V1, false)                                          \
  X(Team, std::int32_t, XPCoin3VS1, 0)                                \
  /* settings and services */                                         \
  X(LanugueManager, std::int32_t, Lanugue, 0)                         \
  X(SoundtrackManager, ComponentRef, soundtrackManager, ComponentRef{}) \
  X(RateGame, std::int32_t, TimeRate, 0)                              \
  X(SettingsMenu, bool, Open, false) /* the window's settings screen */

#define BRAWL_SHARED_FAMILIES(FIGHTERS, ENEMIES)                                  \
  FIGHTERS(DamageAttackMeleeSlot, DamageAttackMelee, DamageAttackMeleeEnemy,      \
           DamageAttackMeleeEnemy1, DamageAttackMeleeEnemy2)                      \
  FIGHTERS(PastolFireSlot, PastolFire, EnemyPastolFire, EnemyPastolFire1,         \
           EnemyPastolFire2)                                                      \
  FIGHTERS(PastolRotationSlot, PastolRotation, EnemyPastolRotation,               \
           EnemyPastolRotion1, EneyPastolRotation2)                               \
  FIGHTERS(CollectTheBallsSlot, CollectTheBallsPlayer, CollectTheBallsEnemy,      \
           CollectTheBallsEnemy1, CollectTheBallsEnemy2)                          \
  ENEMIES(EnemyMoveSlot, EnmeyMove, EnemyMove1, EnemyMove2)                       \
  ENEMIES(EnemyDashSlot, EnemyDash, EnemyDash1, EnemyDash2)                       \
  ENEMIES(EnemyJumpSlot, EnemyJump, EnemyJump1, EnemyJump2)                       \
  ENEMIES(EnemyAttckFireSlot, EnemyAttckFire, EnemyAttckFire1, EnemyAttckFire2)   \
  ENEMIES(EnemyHeadSlot, EnemyHead, EnemyHead1, EnemyHead2)                       \
  ENEMIES(EnemyHealthSlot, EnemyHealth, EnemyHealth1, EnemyHealth2)               \
  ENEMIES(EnemyDamageSlot, EnemyDamage, EnemyDamage1, EnemyDamage2)

#define BRAWL_FAMILY_DamageAttackMeleeSlot(X, FROM)                   \
  X(bool, DamagePlayer, false) /* strike request */

#define BRAWL_FAMILY_PastolFireSlot(X, FROM)                          \
  X(bool, animator, false) /* armed pose */                           \
  X(bool, Pastol, false) /* holds a firearm */                        \
  X(bool, FirePastol, false) /* fire request */                       \
  X(std::int32_t, numperweapon, 0)                                    \
  X(std::int32_t, AmmoPastol, 0)

#define BRAWL_FAMILY_PastolRotationSlot(X, FROM)                      \
  X(ObjectRef, Enemy, ObjectRef{}) /* the fighter the hand aims at */

#define BRAWL_FAMILY_CollectTheBallsSlot(X, FROM)                     \
  X(std::int32_t, Balls, 0)

// Slot 1's brain keeps its turn-to-face tick to itself: only slots 2 and 3
// share "positiontme".
#define BRAWL_FAMILY_EnemyMoveSlot(X, FROM)                           \
  X(bool, facingRight, true)                                          \
  X(std::int32_t, timeattck, 0)                                       \
  X(bool, StopRun, false)                                             \
  X(bool, BallsDis, false)                                            \
  FROM(2, bool, positiontme, false)

#define BRAWL_FAMILY_EnemyDashSlot(X, FROM)                           \
  X(bool, timeAnim, false)                                            \
  X(bool, dashbutton, false)

#define BRAWL_FAMILY_EnemyJumpSlot(X, FROM)                           \
  X(bool, Jump, false)                                                \
  X(bool, Jump2, false)                                               \
  X(bool, NoLineOfFire, false) /* armed, with ground before its target */

#define BRAWL_FAMILY_EnemyAttckFireSlot(X, FROM)                      \
  X(bool, StopRunToEnemy, false)                                      \
  X(bool, RunToWeapon, false)

#define BRAWL_FAMILY_EnemyHeadSlot(X, FROM)                           \
  X(bool, UpHead, false)

#define BRAWL_FAMILY_EnemyHealthSlot(X, FROM)                         \
  X(float, HealthPlayer, 0.0f)                                        \
  X(float, MaxHealthUp, 0.0f)                                         \
  X(bool, StopPlayer, false) /* true: active (the player's opposite) */

#define BRAWL_FAMILY_EnemyDamageSlot(X, FROM)                         \
  X(float, DamageUp, 0.0f)
// clang-format on
