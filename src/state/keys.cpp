#include "state/keys.h"

#include <algorithm>
#include <array>

namespace brawl::keys {
namespace {

constexpr auto kKeys = [] {
  std::array list{
      info(Coin),
      info(CoinAmount),
      info(CollectTheBalls),
      info(CollectTheBallsbutton),
      info(DamageHard),
      info(FasterWeaponsbutton),
      info(Hardbutton),
      info(Healthads),
      info(Lanugue),
      info(LanugueStart),
      info(Level357),
      info(LevelAK_47),
      info(LevelAttackMeleeUpgrade),
      info(LevelDash),
      info(LevelFlameGun),
      info(LevelHealth),
      info(LevelMP5),
      info(LevelMinigun),
      info(LevelPastol),
      info(LevelPastolGold),
      info(LevelRPG_47),
      info(LevelSMG),
      info(LevelShotgun),
      info(LevelSniper),
      info(LevelUzi),
      info(Levels),
      info(MUTED),
      info(NumperRespown),
      info(OneShot),
      info(OneShotbutton),
      info(RPG47),
      info(RPG47button),
      info(RestoringHealthbutton),
      info(StopRate),
      info(TeamWeapons),
      info(Teambutton),
      info(TimeFasterWeapons),
      info(TimeRate),
      info(TimeRestoringHealth),
      info(VS),
      info(VSbutton),
      info(XP),
      info(buttonfalses),
      info(startGame),
      info(AttackMeleeUpgradeUp),
      info(Damage357),
      info(DamageAK_47),
      info(DamageDash),
      info(DamageFlameGun),
      info(DamageMP5),
      info(DamageMinigun),
      info(DamagePastoGold),
      info(DamagePastol),
      info(DamageRPG_47),
      info(DamageSMG),
      info(DamageShotgun),
      info(DamageSniper),
      info(DamageUp),
      info(DamageUp2),
      info(DamageUp3),
      info(DamageUzi),
      info(HealthUp),
      info(MaxHealthUp),
      info(MaxHealthUp2),
      info(MaxHealthUp3),
      info(MaxXP),
      info(PowerSuperAttckUP),
      info(Praice357),
      info(PraiceAK_47),
      info(PraiceAttackMeleeUpgrade),
      info(PraiceDash),
      info(PraiceFlameGun),
      info(PraiceHealth),
      info(PraiceMP5),
      info(PraiceMinigun),
      info(PraicePastol),
      info(PraicePastolGold),
      info(PraiceRPG_47),
      info(PraiceSMG),
      info(PraiceShotgun),
      info(PraiceSniper),
      info(PraiceUzi),
      info(lastDaliyOpen),
      info(lastDaliyOpen2),
      info(lastDaliyOpen3),
      info(lastDaliyOpen4),
      info(lastDaliyOpen5),
  };
  std::ranges::sort(list, {}, &KeyInfo::name);
  return list;
}();

static_assert(std::ranges::adjacent_find(kKeys, {}, &KeyInfo::name) == kKeys.end(),
              "a key is listed twice");
static_assert(CoinForLevels.name == Coin.name);
// KeyType doubles as the index of both value variants.
static_assert(std::is_same_v<std::variant_alternative_t<int(KeyType::Float), PrefValue>, float>);
static_assert(
    std::is_same_v<std::variant_alternative_t<int(KeyType::String), PrefValue>, std::string>);
static_assert(
    std::is_same_v<std::variant_alternative_t<int(KeyType::String), decltype(KeyInfo::absent)>,
                   std::string_view>);

}  // namespace

std::span<const KeyInfo> allKeys() { return kKeys; }

const KeyInfo* findKey(std::string_view name) {
  auto it = std::ranges::lower_bound(kKeys, name, {}, &KeyInfo::name);
  return it != kKeys.end() && it->name == name ? &*it : nullptr;
}

KeyType typeOf(const PrefValue& value) { return static_cast<KeyType>(value.index()); }

PrefValue absentValue(const KeyInfo& key) {
  return std::visit(
      [](auto v) -> PrefValue {
        if constexpr (std::is_same_v<decltype(v), std::string_view>)
          return std::string(v);
        else
          return v;
      },
      key.absent);
}

PrefValue readAny(const Prefs& prefs, const KeyInfo& key) {
  switch (key.type) {
    case KeyType::Int:
      return prefs.getInt(key.name, std::get<std::int32_t>(key.absent));
    case KeyType::Float:
      return prefs.getFloat(key.name, std::get<float>(key.absent));
    case KeyType::String:
      break;
  }
  return prefs.getString(key.name, std::get<std::string_view>(key.absent));
}

bool writeAny(Prefs& prefs, const KeyInfo& key, const PrefValue& value) {
  if (typeOf(value) != key.type) return false;
  switch (key.type) {
    case KeyType::Int:
      prefs.setInt(key.name, std::get<std::int32_t>(value));
      break;
    case KeyType::Float:
      prefs.setFloat(key.name, std::get<float>(value));
      break;
    case KeyType::String:
      prefs.setString(key.name, std::get<std::string>(value));
      break;
  }
  return true;
}

}  // namespace brawl::keys
