#include "state/shared.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace brawl::state {
namespace {

template <class T>
constexpr Kind kindOf() {
  if constexpr (std::is_same_v<T, bool>) return Kind::Bool;
  if constexpr (std::is_same_v<T, std::int32_t>) return Kind::Int;
  if constexpr (std::is_same_v<T, float>) return Kind::Float;
  if constexpr (std::is_same_v<T, ObjectRef>) return Kind::Object;
  if constexpr (std::is_same_v<T, ComponentRef>) return Kind::Component;
}
static_assert(std::variant_size_v<Value> == 5);
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::Float), Value>, float>);

class Registry {
 public:
  // The initial value is read from the variable itself: the registry is built
  // at program start, before any component has run.
  template <class T>
  void add(std::string_view cls, std::string_view field, T* var) {
    const std::string& name = names_.emplace_back(std::string(cls) + "." + std::string(field));
    entries_.push_back(Entry{name, kindOf<T>(), var, Value{*var}});
  }

  // Numbered references of one array: "base", "base2", "base3", ...
  template <class T, std::size_t N>
  void addNumbered(std::string_view cls, std::string_view base, std::array<T, N>& vars) {
    for (std::size_t i = 0; i < N; ++i) {
      add(cls, i == 0 ? std::string(base) : std::string(base) + std::to_string(i + 1), &vars[i]);
    }
  }

  void seal() {
    std::ranges::sort(entries_, {}, &Entry::name);
    auto dup = std::ranges::adjacent_find(entries_, {}, &Entry::name);
    if (dup != entries_.end())
      throw std::logic_error("shared state listed twice: " + std::string(dup->name));
  }

  std::span<const Entry> entries() const { return entries_; }

 private:
  std::deque<std::string> names_;  // stable storage behind Entry::name
  std::vector<Entry> entries_;
};

// Calls f(std::integral_constant<int, S>{}) for S = First..Last.
template <int First, int Last, class F>
void forSlots(F&& f) {
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (f(std::integral_constant<int, First + I>{}), ...);
  }
  (std::make_integer_sequence<int, Last - First + 1>{});
}

Registry build() {
  Registry r;
  r.add("Pasue", "Lossit", &Pasue::Lossit);
  r.add("Pasue", "HealthAds", &Pasue::HealthAds);
  r.add("Respown", "_Player", &Respown::_Player);
  r.add("Respown", "Player1", &Respown::Player1);
  r.add("Respown", "Player2", &Respown::Player2);
  r.add("Respown", "Player3", &Respown::Player3);
  r.add("StartGame", "startGame", &StartGame::startGame);
  r.add("Winner", "StopWin", &Winner::StopWin);
  r.add("Winner", "WinXpCoin", &Winner::WinXpCoin);
  r.add("CamareShake", "Shake", &CamareShake::Shake);
  r.add("PlayerCoin", "CoinAmount", &PlayerCoin::CoinAmount);

  r.add("PlayerDash", "timeAnim", &PlayerDash::timeAnim);
  r.add("PlayerDublejump", "Duble_jump", &PlayerDublejump::Duble_jump);
  r.add("PlayerMove", "facingRight", &PlayerMove::facingRight);
  r.add("PlayerHealth", "HealthPlayer", &PlayerHealth::HealthPlayer);
  r.add("PlayerHealth", "StopPlayer", &PlayerHealth::StopPlayer);

  forSlots<0, 3>([&](auto slot) {
    using Melee = DamageAttackMeleeSlot<slot>;
    r.add(Melee::kClass, "DamagePlayer", &Melee::DamagePlayer);
    using Fire = PastolFireSlot<slot>;
    r.add(Fire::kClass, "animator", &Fire::animator);
    r.add(Fire::kClass, "Pastol", &Fire::Pastol);
    r.add(Fire::kClass, "FirePastol", &Fire::FirePastol);
    r.add(Fire::kClass, "numperweapon", &Fire::numperweapon);
    r.add(Fire::kClass, "AmmoPastol", &Fire::AmmoPastol);
    using Aim = PastolRotationSlot<slot>;
    r.add(Aim::kClass, "Enemy", &Aim::Enemy);
    using Collect = CollectTheBallsSlot<slot>;
    r.add(Collect::kClass, "Balls", &Collect::Balls);
  });

  forSlots<1, 3>([&](auto slot) {
    using Move = EnemyMove<slot>;
    r.add(Move::kClass, "facingRight", &Move::facingRight);
    r.add(Move::kClass, "timeattck", &Move::timeattck);
    r.add(Move::kClass, "StopRun", &Move::StopRun);
    r.add(Move::kClass, "BallsDis", &Move::BallsDis);
    if constexpr (slot != 1) r.add(Move::kClass, "positiontme", &Move::positiontme);
    using Dash = EnemyDashSlot<slot>;
    r.add(Dash::kClass, "timeAnim", &Dash::timeAnim);
    r.add(Dash::kClass, "dashbutton", &Dash::dashbutton);
    using Jump = EnemyJumpSlot<slot>;
    r.add(Jump::kClass, "Jump", &Jump::Jump);
    r.add(Jump::kClass, "Jump2", &Jump::Jump2);
    using Seek = EnemyAttckFireSlot<slot>;
    r.add(Seek::kClass, "StopRunToEnemy", &Seek::StopRunToEnemy);
    r.add(Seek::kClass, "RunToWeapon", &Seek::RunToWeapon);
    using Head = EnemyHeadSlot<slot>;
    r.add(Head::kClass, "UpHead", &Head::UpHead);
    using Health = EnemyHealthSlot<slot>;
    r.add(Health::kClass, "HealthPlayer", &Health::HealthPlayer);
    r.add(Health::kClass, "MaxHealthUp", &Health::MaxHealthUp);
    r.add(Health::kClass, "StopPlayer", &Health::StopPlayer);
    using Damage = EnemyDamageSlot<slot>;
    r.add(Damage::kClass, "DamageUp", &Damage::DamageUp);
  });
  r.add("EnemySuperAttck", "PowerSuperAttck", &EnemySuperAttck::PowerSuperAttck);
  r.add("EnemySuperAttck", "PowerSuperAttckUP", &EnemySuperAttck::PowerSuperAttckUP);
  r.add("EnemySuperAttck", "SuperAttck", &EnemySuperAttck::SuperAttck);

  r.add("WeaponTake", "XpWeapon", &WeaponTake::XpWeapon);
  r.add("WeaponTake", "CoinWeapon", &WeaponTake::CoinWeapon);
  r.addNumbered("RespownWeapon", "WeaponEnemy", RespownWeapon::WeaponEnemies);
  r.addNumbered("Muzzle", "MuzzlePlayer", Muzzle::MuzzlePlayers);
  r.add("RpgFirePlatform", "Pastol", &RpgFirePlatform::Pastol);
  r.add("RpgFirePlatform", "FirePastol", &RpgFirePlatform::FirePastol);
  r.add("FIreMInigunPlatform", "Pastol", &FIreMInigunPlatform::Pastol);
  r.add("FIreMInigunPlatform", "FirePastol", &FIreMInigunPlatform::FirePastol);

  r.add("CoinLevels", "Coin", &CoinLevels::Coin);
  r.add("CoinLevels", "CoinDubal", &CoinLevels::CoinDubal);
  r.add("CoinLevels", "Coin_", &CoinLevels::Coin_);
  r.add("CoinLevels", "Pluslevel", &CoinLevels::Pluslevel);
  r.add("LEVELS", "XP", &LEVELS::XP);
  r.add("LEVELS", "Levels", &LEVELS::Levels);
  r.add("LEVELS", "XpDubal", &LEVELS::XpDubal);
  r.add("LEVELS", "XP_", &LEVELS::XP_);
  r.add("LEVELS", "Pluslevel", &LEVELS::Pluslevel);
  r.add("AttackMeleeUpgrade", "AttackMeleeUpgrade_", &AttackMeleeUpgrade::AttackMeleeUpgrade_);
  r.add("HealthUpgrade", "HealthUpgrade_", &HealthUpgrade::HealthUpgrade_);
  forSlots<0, static_cast<int>(kWeaponUpgradeClasses.size()) - 1>([&](auto id) {
    using Upgrade = WeaponUpgrade<static_cast<WeaponUpgradeId>(id())>;
    r.add(Upgrade::kClass, "DamageweaponUpgrade", &Upgrade::DamageweaponUpgrade);
  });
  r.add("DailyReward", "buttonfalse", &DailyReward::buttonfalse);
  r.add("UnlockLevels", "buttonOneShot", &UnlockLevels::buttonOneShot);
  r.add("UnlockLevels", "Team", &UnlockLevels::Team);
  r.add("UnlockLevels", "buttonOneShot2", &UnlockLevels::buttonOneShot2);
  r.add("UnlockLevels", "UnlockLevelsManager", &UnlockLevels::UnlockLevelsManager);

  r.add("Button3VS1", "VS", &Button3VS1::VS);
  r.add("ButtonCollectTheBalls", "CollectTheBalls", &ButtonCollectTheBalls::CollectTheBalls);
  r.add("ButtonFasterWeapons", "TimeFasterWeapons", &ButtonFasterWeapons::TimeFasterWeapons);
  r.add("ButtonHard", "DamageHard", &ButtonHard::DamageHard);
  r.add("ButtonOneShot", "OneShotbutton", &ButtonOneShot::OneShotbutton);
  r.add("ButtonOneShot", "OneShot", &ButtonOneShot::OneShot);
  r.add("RPG47Button", "RPG47", &RPG47Button::RPG47);
  r.add("RPG47Button", "RpgXPCoin", &RPG47Button::RpgXPCoin);
  r.add("buttonRestoringHealth", "TimeRestoringHealth",
        &buttonRestoringHealth::TimeRestoringHealth);
  r.add("buttonTeam", "Teambutton", &buttonTeam::Teambutton);
  r.add("buttonTeam", "TeamWeapons", &buttonTeam::TeamWeapons);
  r.add("Balls", "_Balls", &Balls::_Balls);
  r.add("Balls", "balls", &Balls::balls);
  r.add("CollectTheBalls", "GoToBall", &CollectTheBalls::GoToBall);
  r.add("CollectTheBalls", "XPCoinBalls", &CollectTheBalls::XPCoinBalls);
  r.add("StopRunToBalllllllls", "StopruntoBall", &StopRunToBalllllllls::StopruntoBall);
  r.add("StopRunToBalllllllls", "Win", &StopRunToBalllllllls::Win);
  r.add("OneShot", "XP_CoinOneShot", &OneShot::XP_CoinOneShot);
  r.add("OneShot", "DamageOneShot", &OneShot::DamageOneShot);
  r.add("Team", "_Team", &Team::_Team);
  r.add("Team", "_3V1", &Team::_3V1);
  r.add("Team", "XPCoin3VS1", &Team::XPCoin3VS1);

  r.add("LanugueManager", "Lanugue", &LanugueManager::Lanugue);
  r.add("SoundtrackManager", "soundtrackManager", &SoundtrackManager::soundtrackManager);
  r.add("RateGame", "TimeRate", &RateGame::TimeRate);
  r.seal();
  return r;
}

const Registry& registry() {
  static const Registry r = build();
  return r;
}

// Built during static initialisation so the initial values are taken before
// main() runs any component.
[[maybe_unused]] const Registry& kBuiltAtStart = registry();

template <class T>
T& at(const Entry& e) {
  return *static_cast<T*>(e.ptr);
}

// Floats go out in their shortest exact form (0.1f as 0.1, not 0.100000001).
double shortest(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

}  // namespace

std::span<const Entry> entries() { return registry().entries(); }

const Entry* find(std::string_view name) {
  auto all = entries();
  auto it = std::ranges::lower_bound(all, name, {}, &Entry::name);
  return it != all.end() && it->name == name ? &*it : nullptr;
}

Value get(const Entry& e) {
  switch (e.kind) {
    case Kind::Bool:
      return at<bool>(e);
    case Kind::Int:
      return at<std::int32_t>(e);
    case Kind::Float:
      return at<float>(e);
    case Kind::Object:
      return at<ObjectRef>(e);
    case Kind::Component:
      return at<ComponentRef>(e);
  }
  return {};
}

bool set(const Entry& e, const Value& v) {
  if (v.index() != static_cast<std::size_t>(e.kind)) return false;
  std::visit([&](const auto& x) { at<std::decay_t<decltype(x)>>(e) = x; }, v);
  return true;
}

void resetAll() {
  for (const Entry& e : entries()) set(e, e.initial);
}

float& damageweaponUpgrade(WeaponUpgradeId id) {
  static constexpr auto kBonus = []<int... I>(std::integer_sequence<int, I...>) {
    return std::array<float*, sizeof...(I)>{
        &WeaponUpgrade<static_cast<WeaponUpgradeId>(I)>::DamageweaponUpgrade...};
  }
  (std::make_integer_sequence<int, kWeaponUpgradeClasses.size()>{});
  return *kBonus.at(static_cast<std::size_t>(id));
}

nlohmann::json dump(const ObjectNamer& nameOf) {
  auto named = [&](ObjectRef ref) -> nlohmann::json {
    if (ref.isNone()) return nullptr;
    std::optional<std::string> name = nameOf ? nameOf(ref) : std::nullopt;
    return name ? nlohmann::json(*name) : nlohmann::json(nullptr);
  };
  nlohmann::json out = nlohmann::json::object();
  for (const Entry& e : entries()) {
    nlohmann::json& slot = out[std::string(e.name)];
    switch (e.kind) {
      case Kind::Bool:
        slot = at<bool>(e);
        break;
      case Kind::Int:
        slot = at<std::int32_t>(e);
        break;
      case Kind::Float:
        slot = shortest(at<float>(e));
        break;
      case Kind::Object:
        slot = named(at<ObjectRef>(e));
        break;
      case Kind::Component:
        slot = named(at<ComponentRef>(e).object);
        break;
    }
  }
  return out;
}

}  // namespace brawl::state
