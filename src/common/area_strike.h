// An area strike: a circle tested against one layer mask per fighter marks a
// pending hit for each fighter it catches, and a pending hit lands in the first
// frame in which that fighter may be hurt and the mode lets this strike hurt
// it. The punches test at every strike request, the rocket blasts once when
// they appear, the flame zones twice a second for as long as they last.
//
// The strike is written once; each owner (the player's punch and blast, each
// enemy slot's punch and blast, ...) is one row of named cells, kept beside the
// owner's other differences, and its component class is AreaStrike<row>.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/modes.h"
#include "common/scene_refs.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/modes.h"
#include "state/shared.h"
#include "state/versus.h"

namespace brawl::common {

// How the match modes change a strike's scene damage when it starts.
enum class ModeScaling {
  None,
  PlusOneShot,           // + the one-shot extra ("OneShot" is loaded first)
  TimesHard,             // x the hard value
  TimesHardPlusOneShot,  // x (the hard value + the one-shot extra); "OneShot" is loaded first
};

struct StrikeRow {
  std::string_view className;
  float* bonus;               // added to every hit ...
  keys::Key<float> bonusKey;  // ... loaded from this key at start
  bool savesBonus = false;    // and written back to it every frame
  // Tests the circle at each request it consumes; none: once, at start ...
  bool* request = nullptr;
  // ... or, with a period, first after `firstSample` seconds and then every
  // `samplePeriod` seconds. A test forgets the hits the last one left pending.
  double firstSample = 0.0, samplePeriod = 0.0;
  float fixedRadius = 0.0f;  // > 0: the circle's radius, whatever the scene says
  ModeScaling scaling = ModeScaling::None;
  bool reloadsHard = false;         // loads "DamageHard" at start; else takes the current value
  bool soundAtHit = false;          // plays the scene's Sound at each hit
  state::SlotSet sparedInTeam = 0;  // never hurt in team mode
  state::SlotSet sparedIn3v1 = 0;   // never hurt in three-against-one
  int owner =
      -1;  // the fighter whose strike it is (none: the arena's); spares its partners in versus
};

template <const StrikeRow& Row>
class AreaStrike : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"DamageRPG"};

  static constexpr const StrikeRow& kRow = Row;

  // Scene fields.
  float Damage = 0.0f;  // one hit, scaled by the modes at start
  // Layer masks of combatant slots 0, 1, 2 and 3.
  int Player = 0, Player2 = 0, Player3 = 0, Player4 = 0;
  ObjectRef Point;   // centre of the circle
  float Dis = 0.0f;  // its radius
  Clip Sound;        // the hit (when the row plays one)

  // Pending hit per combatant slot.
  std::array<bool, state::kCombatantCount> IsDamage{};

  void onStart() override;
  void onFrame() override;

  // The circle test: a pending hit for every fighter whose mask it touches.
  void DamageRPG();

  // The mode lets this strike hurt `victim`.
  static bool allowed(int victim);

 private:
  void land();
  // Read at run time: with the sanitizers on, GCC neither folds a variable's
  // address against null nor keeps quiet about comparing it.
  static bool* request() {
    bool* const r = Row.request;
    return r;
  }

  AudioSourcePart* AS = nullptr;
};

template <const StrikeRow& Row>
void AreaStrike<Row>::onStart() {
  AS = object().audio();
  const Prefs& prefs = world().prefs();
  *Row.bonus = keys::read(prefs, Row.bonusKey);
  if constexpr (Row.reloadsHard) state::kModeHard.load(prefs);
  const auto hard = static_cast<float>(state::ButtonHard::DamageHard);
  switch (Row.scaling) {
    case ModeScaling::None:
      break;
    case ModeScaling::PlusOneShot:
      loadOneShotDamage(prefs);
      Damage += static_cast<float>(state::OneShot::DamageOneShot);
      break;
    case ModeScaling::TimesHard:
      Damage *= hard;
      break;
    case ModeScaling::TimesHardPlusOneShot:
      loadOneShotDamage(prefs);
      Damage *= static_cast<float>(modeDamageFactor());
      break;
  }
  if constexpr (Row.fixedRadius > 0.0f) Dis = Row.fixedRadius;
  if (request()) return;
  if constexpr (Row.samplePeriod > 0.0)
    invokeRepeating(kTimedCalls("DamageRPG"), Row.firstSample, Row.samplePeriod);
  else
    DamageRPG();
}

template <const StrikeRow& Row>
void AreaStrike<Row>::onFrame() {
  if constexpr (Row.savesBonus) keys::write(world().prefs(), Row.bonusKey, *Row.bonus);
  if (bool* r = request(); r && *r) {
    *r = false;
    DamageRPG();
  }
  land();
}

template <const StrikeRow& Row>
void AreaStrike<Row>::DamageRPG() {
  const GameObject* point = world().get(Point);
  if (!point) return;
  const std::array<int, state::kCombatantCount> masks{Player, Player2, Player3, Player4};
  for (int i = 0; i < state::kCombatantCount; ++i)
    IsDamage[i] =
        !world().physics().overlapCircle(point->position(), Dis, maskBits(masks[i])).empty();
}

template <const StrikeRow& Row>
bool AreaStrike<Row>::allowed(int victim) {
  if (state::versus::on()) return Row.owner < 0 || state::opponents(Row.owner, victim);
  if (state::teamMode() && state::contains(Row.sparedInTeam, victim)) return false;
  if (state::threeAgainstOne() && state::contains(Row.sparedIn3v1, victim)) return false;
  return true;
}

template <const StrikeRow& Row>
void AreaStrike<Row>::land() {
  for (const state::Combatant& victim : state::kCombatants) {
    const int i = victim.slot;
    if (!IsDamage[i] || !victim.isActive() || !allowed(i)) continue;
    *victim.health -= Damage + *Row.bonus;
    IsDamage[i] = false;
    if (Row.soundAtHit && AS) world().playClip(object(), Sound);
  }
}

// Adds the strike's class, its scene fields and its operation to the registry.
template <class Strike>
void registerAreaStrike(ComponentRegistry& r) {
  auto type = r.add<Strike>(std::string(Strike::kRow.className));
  type.field("Damage", &Strike::Damage)
      .field("Player", &Strike::Player)
      .field("Player2", &Strike::Player2)
      .field("Player3", &Strike::Player3)
      .field("Player4", &Strike::Player4)
      .field("Point", &Strike::Point)
      .field("Dis", &Strike::Dis)
      .op("DamageRPG", &Strike::DamageRPG);
  if constexpr (Strike::kRow.soundAtHit) type.field("Sound", &Strike::Sound);
}

}  // namespace brawl::common
