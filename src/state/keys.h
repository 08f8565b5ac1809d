// Every key of the preferences store as a typed constant with the value an
// absent key reads as. Callers go through read()/write() and never spell a key.
// Where the key text is not a C++ identifier, "-" becomes "_" (DamageAK_47);
// the name keeps the real text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/prefs.h"

namespace brawl::keys {

// T is std::int32_t, float or std::string_view (strings read back as std::string).
template <class T>
struct Key {
  std::string_view name;
  T absent{};
};

// ---- int keys
inline constexpr Key<std::int32_t> Coin{"Coin"};  // the shop's read
// The wallet reads an absent "Coin" as a starting purse of 83,886,080.
inline constexpr Key<std::int32_t> CoinForLevels{"Coin", 83'886'080};
inline constexpr Key<std::int32_t> CoinAmount{"CoinAmount"};
inline constexpr Key<std::int32_t> CollectTheBalls{"CollectTheBalls"};
inline constexpr Key<std::int32_t> CollectTheBallsbutton{"CollectTheBallsbutton"};
inline constexpr Key<std::int32_t> DamageHard{"DamageHard", 1};  // 1 is normal difficulty
inline constexpr Key<std::int32_t> FasterWeaponsbutton{"FasterWeaponsbutton"};
inline constexpr Key<std::int32_t> Hardbutton{"Hardbutton"};
inline constexpr Key<std::int32_t> Healthads{"Healthads"};
inline constexpr Key<std::int32_t> Lanugue{"Lanugue"};
inline constexpr Key<std::int32_t> LanugueStart{"LanugueStart"};
inline constexpr Key<std::int32_t> Level357{"Level357"};
inline constexpr Key<std::int32_t> LevelAK_47{"LevelAK-47"};
inline constexpr Key<std::int32_t> LevelAttackMeleeUpgrade{"LevelAttackMeleeUpgrade"};
inline constexpr Key<std::int32_t> LevelDash{"LevelDash"};
inline constexpr Key<std::int32_t> LevelFlameGun{"LevelFlameGun"};
inline constexpr Key<std::int32_t> LevelHealth{"LevelHealth"};
inline constexpr Key<std::int32_t> LevelMP5{"LevelMP5"};
inline constexpr Key<std::int32_t> LevelMinigun{"LevelMinigun"};
inline constexpr Key<std::int32_t> LevelPastol{"LevelPastol"};
inline constexpr Key<std::int32_t> LevelPastolGold{"LevelPastolGold"};
inline constexpr Key<std::int32_t> LevelRPG_47{"LevelRPG-47"};
inline constexpr Key<std::int32_t> LevelSMG{"LevelSMG"};
inline constexpr Key<std::int32_t> LevelShotgun{"LevelShotgun"};
inline constexpr Key<std::int32_t> LevelSniper{"LevelSniper"};
inline constexpr Key<std::int32_t> LevelUzi{"LevelUzi"};
inline constexpr Key<std::int32_t> Levels{"Levels"};
inline constexpr Key<std::int32_t> MUTED{"MUTED"};
inline constexpr Key<std::int32_t> NumperRespown{"NumperRespown"};
inline constexpr Key<std::int32_t> OneShot{"OneShot"};
inline constexpr Key<std::int32_t> OneShotbutton{"OneShotbutton"};
inline constexpr Key<std::int32_t> RPG47{"RPG47"};
inline constexpr Key<std::int32_t> RPG47button{"RPG47button"};
inline constexpr Key<std::int32_t> RestoringHealthbutton{"RestoringHealthbutton"};
inline constexpr Key<std::int32_t> StopRate{"StopRate"};
inline constexpr Key<std::int32_t> TeamWeapons{"TeamWeapons"};
inline constexpr Key<std::int32_t> Teambutton{"Teambutton"};
inline constexpr Key<std::int32_t> TimeFasterWeapons{"TimeFasterWeapons"};
inline constexpr Key<std::int32_t> TimeRate{"TimeRate"};
inline constexpr Key<std::int32_t> TimeRestoringHealth{"TimeRestoringHealth"};
inline constexpr Key<std::int32_t> VS{"VS"};
inline constexpr Key<std::int32_t> VSbutton{"VSbutton"};
inline constexpr Key<std::int32_t> XP{"XP"};
inline constexpr Key<std::int32_t> buttonfalses{"buttonfalses"};
inline constexpr Key<std::int32_t> startGame{"startGame"};

// ---- float keys
inline constexpr Key<float> AttackMeleeUpgradeUp{"AttackMeleeUpgradeUp"};
inline constexpr Key<float> Damage357{"Damage357"};
inline constexpr Key<float> DamageAK_47{"DamageAK-47"};
inline constexpr Key<float> DamageDash{"DamageDash"};
inline constexpr Key<float> DamageFlameGun{"DamageFlameGun"};
inline constexpr Key<float> DamageMP5{"DamageMP5"};
inline constexpr Key<float> DamageMinigun{"DamageMinigun"};
inline constexpr Key<float> DamagePastoGold{"DamagePastoGold"};
inline constexpr Key<float> DamagePastol{"DamagePastol"};
inline constexpr Key<float> DamageRPG_47{"DamageRPG-47"};
inline constexpr Key<float> DamageSMG{"DamageSMG"};
inline constexpr Key<float> DamageShotgun{"DamageShotgun"};
inline constexpr Key<float> DamageSniper{"DamageSniper"};
inline constexpr Key<float> DamageUp{"DamageUp"};
inline constexpr Key<float> DamageUp2{"DamageUp2"};
inline constexpr Key<float> DamageUp3{"DamageUp3"};
inline constexpr Key<float> DamageUzi{"DamageUzi"};
inline constexpr Key<float> HealthUp{"HealthUp"};
inline constexpr Key<float> MaxHealthUp{"MaxHealthUp"};
inline constexpr Key<float> MaxHealthUp2{"MaxHealthUp2"};
inline constexpr Key<float> MaxHealthUp3{"MaxHealthUp3"};
inline constexpr Key<float> MaxXP{"MaxXP"};
inline constexpr Key<float> PowerSuperAttckUP{"PowerSuperAttckUP"};
inline constexpr Key<float> Praice357{"Praice357"};
inline constexpr Key<float> PraiceAK_47{"PraiceAK-47"};
inline constexpr Key<float> PraiceAttackMeleeUpgrade{"PraiceAttackMeleeUpgrade"};
inline constexpr Key<float> PraiceDash{"PraiceDash"};
inline constexpr Key<float> PraiceFlameGun{"PraiceFlameGun"};
inline constexpr Key<float> PraiceHealth{"PraiceHealth"};
inline constexpr Key<float> PraiceMP5{"PraiceMP5"};
inline constexpr Key<float> PraiceMinigun{"PraiceMinigun"};
inline constexpr Key<float> PraicePastol{"PraicePastol"};
inline constexpr Key<float> PraicePastolGold{"PraicePastolGold"};
inline constexpr Key<float> PraiceRPG_47{"PraiceRPG-47"};
inline constexpr Key<float> PraiceSMG{"PraiceSMG"};
inline constexpr Key<float> PraiceShotgun{"PraiceShotgun"};
inline constexpr Key<float> PraiceSniper{"PraiceSniper"};
inline constexpr Key<float> PraiceUzi{"PraiceUzi"};

// ---- string keys: the times the daily rewards were claimed
inline constexpr Key<std::string_view> lastDaliyOpen{"lastDaliyOpen"};
inline constexpr Key<std::string_view> lastDaliyOpen2{"lastDaliyOpen2"};
inline constexpr Key<std::string_view> lastDaliyOpen3{"lastDaliyOpen3"};
inline constexpr Key<std::string_view> lastDaliyOpen4{"lastDaliyOpen4"};
inline constexpr Key<std::string_view> lastDaliyOpen5{"lastDaliyOpen5"};

// ---- typed access

template <class T>
using Stored = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;

template <class T>
Stored<T> read(const Prefs& prefs, Key<T> key) {
  if constexpr (std::is_same_v<T, std::int32_t>) {
    return prefs.getInt(key.name, key.absent);
  } else if constexpr (std::is_same_v<T, float>) {
    return prefs.getFloat(key.name, key.absent);
  } else {
    static_assert(std::is_same_v<T, std::string_view>, "keys are int, float or string");
    return prefs.getString(key.name, key.absent);
  }
}

// The value's type follows the key (no deduction from the argument), so
// write(prefs, keys::HealthUp, 2) stores the float 2.
template <class T>
void write(Prefs& prefs, Key<T> key, std::type_identity_t<T> value) {
  if constexpr (std::is_same_v<T, std::int32_t>) {
    prefs.setInt(key.name, value);
  } else if constexpr (std::is_same_v<T, float>) {
    prefs.setFloat(key.name, value);
  } else {
    static_assert(std::is_same_v<T, std::string_view>, "keys are int, float or string");
    prefs.setString(key.name, value);
  }
}

// ---- the list of every key, for tools that walk or validate the store

enum class KeyType { Int, Float, String };

struct KeyInfo {
  std::string_view name;
  KeyType type;
  // The alternative's index is the KeyType. "Coin" lists the plain 0; the
  // wallet's own default is CoinForLevels.absent.
  std::variant<std::int32_t, float, std::string_view> absent;
};

template <class T>
constexpr KeyInfo info(Key<T> key) {
  if constexpr (std::is_same_v<T, std::int32_t>) return {key.name, KeyType::Int, key.absent};
  if constexpr (std::is_same_v<T, float>) return {key.name, KeyType::Float, key.absent};
  if constexpr (std::is_same_v<T, std::string_view>) {
    return {key.name, KeyType::String, key.absent};
  }
}

// Every key once, sorted by name.
std::span<const KeyInfo> allKeys();
// The key called `name` (case-sensitive), or nullptr.
const KeyInfo* findKey(std::string_view name);

// The absent value in the store's own value type.
PrefValue absentValue(const KeyInfo& key);
// The key's value as stored, or its absent value.
PrefValue readAny(const Prefs& prefs, const KeyInfo& key);
// Stores `value`; false (and nothing stored) when its type is not the key's.
bool writeAny(Prefs& prefs, const KeyInfo& key, const PrefValue& value);
// The type a stored value has.
KeyType typeOf(const PrefValue& value);

}  // namespace brawl::keys
