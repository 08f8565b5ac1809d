// The table of every key of the preferences store: one row each. state/keys.h
// turns the rows into typed constants (keys::DamageHard) with the value an
// absent key reads as, and into the list of every key (keys::allKeys()), so
// the two cannot disagree. Code never spells a key as a string elsewhere.
//
// To add a key, add one row to BRAWL_STORED_KEYS:
//     KEY(Type, Name, absent)            the key's text is Name
//     KEY_AS(Type, Name, "text", absent) for a text that is not an identifier
//                                        ("DamageAK-47" as DamageAK_47)
// Type is std::int32_t, float or std::string_view (read back as std::string).
// A reader that passes its own default for a listed key is a row of
// BRAWL_KEY_READERS:
//     READER(Name, listed key, absent)
#pragma once

// clang-format off
#define BRAWL_STORED_KEYS(KEY, KEY_AS)                                  \
  KEY(std::int32_t, Coin, 0) /* the shop's read */                      \
  KEY(std::int32_t, CoinAmount, 0)                                      \
  KEY(std::int32_t, CollectTheBalls, 0)                                 \
  KEY(std::int32_t, CollectTheBallsbutton, 0)                           \
  KEY(std::int32_t, DamageHard, 1) /* normal difficulty */              \
  KEY(std::int32_t, FasterWeaponsbutton, 0)                             \
  KEY(std::int32_t, Hardbutton, 0)                                      \
  KEY(std::int32_t, Healthads, 0)                                       \
  KEY(std::int32_t, Lanugue, 0)                                         \
  KEY(std::int32_t, LanugueStart, 0)                                    \
  KEY(std::int32_t, Level357, 0)                                        \
  KEY_AS(std::int32_t, LevelAK_47, "LevelAK-47", 0)                     \
  KEY(std::int32_t, LevelAttackMeleeUpgrade, 0)                         \
  KEY(std::int32_t, LevelDash, 0)                                       \
  KEY(std::int32_t, LevelFlameGun, 0)                                   \
  KEY(std::int32_t, LevelHealth, 0)                                     \
  KEY(std::int32_t, LevelMP5, 0)                                        \
  KEY(std::int32_t, LevelMinigun, 0)                                    \
  KEY(std::int32_t, LevelPastol, 0)                                     \
  KEY(std::int32_t, LevelPastolGold, 0)                                 \
  KEY_AS(std::int32_t, LevelRPG_47, "LevelRPG-47", 0)                   \
  KEY(std::int32_t, LevelSMG, 0)                                        \
  KEY(std::int32_t, LevelShotgun, 0)                                    \
  KEY(std::int32_t, LevelSniper, 0)                                     \
  KEY(std::int32_t, LevelUzi, 0)                                        \
  KEY(std::int32_t, Levels, 0)                                          \
  KEY(std::int32_t, MUTED, 0)                                           \
  KEY(std::int32_t, NumperRespown, 0)                                   \
  KEY(std::int32_t, OneShot, 0)                                         \
  KEY(std::int32_t, OneShotbutton, 0)                                   \
  KEY(std::int32_t, RPG47, 0)                                           \
  KEY(std::int32_t, RPG47button, 0)                                     \
  KEY(std::int32_t, RestoringHealthbutton, 0)                           \
  KEY(std::int32_t, StopRate, 0)                                        \
  KEY(std::int32_t, TeamWeapons, 0)                                     \
  KEY(std::int32_t, Teambutton, 0)                                      \
  KEY(std::int32_t, TimeFasterWeapons, 0)                               \
  KEY(std::int32_t, TimeRate, 0)                                        \
  KEY(std::int32_t, TimeRestoringHealth, 0)                             \
  KEY(std::int32_t, VS, 0)                                              \
  KEY(std::int32_t, VSbutton, 0)                                        \
  KEY(std::int32_t, XP, 0)                                              \
  KEY(std::int32_t, buttonfalses, 0)                                    \
  KEY(std::int32_t, startGame, 0)                                       \
  KEY(float, AttackMeleeUpgradeUp, 0.0f)                                \
  KEY(float, Damage357, 0.0f)                                           \
  KEY_AS(float, DamageAK_47, "DamageAK-47", 0.0f)                       \
  KEY(float, DamageDash, 0.0f)                                          \
  KEY(float, DamageFlameGun, 0.0f)                                      \
  KEY(float, DamageMP5, 0.0f)                                           \
  KEY(float, DamageMinigun, 0.0f)                                       \
  KEY(float, DamagePastoGold, 0.0f)                                     \
  KEY(float, DamagePastol, 0.0f)                                        \
  KEY_AS(float, DamageRPG_47, "DamageRPG-47", 0.0f)                     \
  KEY(float, DamageSMG, 0.0f)                                           \
  KEY(float, DamageShotgun, 0.0f)                                       \
  KEY(float, DamageSniper, 0.0f)                                        \
  KEY(float, DamageUp, 0.0f)                                            \
  KEY(float, DamageUp2, 0.0f)                                           \
  KEY(float, DamageUp3, 0.0f)                                           \
  KEY(float, DamageUzi, 0.0f)                                           \
  KEY(float, HealthUp, 0.0f)                                            \
  KEY(float, MaxHealthUp, 0.0f)                                         \
  KEY(float, MaxHealthUp2, 0.0f)                                        \
  KEY(float, MaxHealthUp3, 0.0f)                                        \
  KEY(float, MaxXP, 0.0f)                                               \
  KEY(float, PowerSuperAttckUP, 0.0f)                                   \
  KEY(float, Praice357, 0.0f)                                           \
  KEY_AS(float, PraiceAK_47, "PraiceAK-47", 0.0f)                       \
  KEY(float, PraiceAttackMeleeUpgrade, 0.0f)                            \
  KEY(float, PraiceDash, 0.0f)                                          \
  KEY(float, PraiceFlameGun, 0.0f)                                      \
  KEY(float, PraiceHealth, 0.0f)                                        \
  KEY(float, PraiceMP5, 0.0f)                                           \
  KEY(float, PraiceMinigun, 0.0f)                                       \
  KEY(float, PraicePastol, 0.0f)                                        \
  KEY(float, PraicePastolGold, 0.0f)                                    \
  KEY_AS(float, PraiceRPG_47, "PraiceRPG-47", 0.0f)                     \
  KEY(float, PraiceSMG, 0.0f)                                           \
  KEY(float, PraiceShotgun, 0.0f)                                       \
  KEY(float, PraiceSniper, 0.0f)                                        \
  KEY(float, PraiceUzi, 0.0f)                                           \
  KEY(std::string_view, lastDaliyOpen, "") /* a daily reward claimed */   \
  KEY(std::string_view, lastDaliyOpen2, "")                             \
  KEY(std::string_view, lastDaliyOpen3, "")                             \
  KEY(std::string_view, lastDaliyOpen4, "")                             \
  KEY(std::string_view, lastDaliyOpen5, "")                             \
  /* The window's settings: bindings as SDL codes, "" the defaults */   \
  KEY(std::string_view, KeyboardLeft, "")                               \
  KEY(std::string_view, KeyboardRight, "")                              \
  KEY(std::string_view, KeyboardJump, "")                               \
  KEY(std::string_view, KeyboardDash, "")                               \
  KEY(std::string_view, KeyboardAttckHand, "")                          \
  KEY(std::string_view, KeyboardPause, "")                              \
  KEY(std::string_view, ControllerLeft, "")                             \
  KEY(std::string_view, ControllerRight, "")                            \
  KEY(std::string_view, ControllerJump, "")                             \
  KEY(std::string_view, ControllerDash, "")                             \
  KEY(std::string_view, ControllerAttckHand, "")                        \
  KEY(std::string_view, ControllerPause, "")                            \
  KEY(float, MusicVolume, 1.0f)                                         \
  KEY(float, EffectsVolume, 1.0f)                                       \
  KEY(std::int32_t, Fullscreen, 0)                                      \
  KEY(std::int32_t, WindowWidth, 1280)                                  \
  KEY(std::int32_t, WindowHeight, 720)                                  \
  KEY(std::int32_t, ColourBlindPalette, 0)                              \
  KEY(std::int32_t, ReduceShakeAndFlashes, 0)                           \
  KEY(std::int32_t, TextSize, 100) /* per cent */                       \
  KEY(std::int32_t, OneThumbControls, 0)                                \
  /* Versus: each device's set, as SDL codes ("" the defaults) */       \
  KEY(std::string_view, VersusLeftLeft, "")                             \
  KEY(std::string_view, VersusLeftRight, "")                            \
  KEY(std::string_view, VersusLeftJump, "")                             \
  KEY(std::string_view, VersusLeftDash, "")                             \
  KEY(std::string_view, VersusLeftAttckHand, "")                        \
  KEY(std::string_view, VersusLeftPause, "")                            \
  KEY(std::string_view, VersusRightLeft, "")                            \
  KEY(std::string_view, VersusRightRight, "")                           \
  KEY(std::string_view, VersusRightJump, "")                            \
  KEY(std::string_view, VersusRightDash, "")                            \
  KEY(std::string_view, VersusRightAttckHand, "")                       \
  KEY(std::string_view, VersusRightPause, "")                           \
  KEY(std::string_view, VersusControllerLeft, "")                       \
  KEY(std::string_view, VersusControllerRight, "")                      \
  KEY(std::string_view, VersusControllerJump, "")                       \
  KEY(std::string_view, VersusControllerDash, "")                       \
  KEY(std::string_view, VersusControllerAttckHand, "")                  \
  KEY(std::string_view, VersusControllerPause, "")                      \
  /* Versus: the join screen's last choices */                          \
  KEY(std::string_view, VersusEmptyPlaces, "") /* "middle,middle,..." */ \
  KEY(std::string_view, VersusTeams, "") /* "" free-for-all, "0011" */  \
  KEY(std::int32_t, VersusRounds, 3)                                    \
  KEY(std::int32_t, VersusArena, 0) /* 0: random */                     \
  KEY(std::string_view, VersusModes, "") /* "regen,faster" */           \
  /* Versus over the network: the address joined last, "HOST:PORT" */  \
  KEY(std::string_view, VersusLastHost, "")

// The wallet reads an absent "Coin" as a starting purse of 83,886,080.
#define BRAWL_KEY_READERS(READER) \
  READER(CoinForLevels, Coin, 83'886'080)
// clang-format on
