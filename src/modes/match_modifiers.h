// The match modifiers: when an arena starts, these turn the stored mode keys
// into the shared state the fighting behaviours consult (who fights whom, the
// hard multiplier, the one-shot addend, the faster-weapons reduction and the
// mode bonuses of the payout). RestoringHealth also runs the regeneration
// mode itself: a countdown on the HUD and a heal for every active fighter.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"
#include "state/modes.h"
#include "state/shared.h"

namespace brawl::modes {

// Who fights whom, re-derived every frame from the switches' values.
class Team : public Component {
 public:
  void onStart() override;
  void onFrame() override;

  static constexpr std::int32_t kBonusPerLevel = 550;  // three-against-one's payout bonus
};

// A mode value read from its key when the arena starts, and nothing else.
struct ModeKeyRow {
  std::string_view className;
  const state::ModeValue* mode;
};
inline constexpr std::array<ModeKeyRow, 2> kModeKeyRows{{
    {.className = "HardMod", .mode = &state::kModeHard},
    {.className = "FasterWeapons", .mode = &state::kModeFasterWeapons},
}};

template <int Row>
class ModeKey : public Component {
 public:
  static constexpr const ModeKeyRow& kRow = kModeKeyRows[Row];
  void onStart() override { kRow.mode->load(world().prefs()); }
};
using HardMod = ModeKey<0>;
using FasterWeapons = ModeKey<1>;

// The one-shot mode's damage addend and payout bonus.
class OneShot : public Component {
 public:
  void onStart() override;

  static constexpr std::int32_t kBonusPerLevel = 50;
};

// Health regeneration: a pulse every 11 s, for the whole life of the scene.
class RestoringHealth : public Component {
 public:
  ObjectRef Time;           // the HUD countdown
  float HealthTime = 0.0f;  // seconds left to the next pulse
  Clip Sound;               // played at each pulse
  // Where each fighter's heal shows (slots 0 to 3) and the effect made there.
  std::vector<ObjectRef> TeamEffect;
  std::vector<TemplateRef> HealEffect;

  static constexpr float kCountFrom = 10.0f;
  static constexpr float kHeal = 10.0f;

  void onStart() override;
  // One pulse: every active fighter gains 10 and its health bonus, uncapped.
  void Health();
  // The two alternating countdowns; each starts the other when it ends.
  Sequence StartGame();
  Sequence StartGame2();

 private:
  Sequence round(bool thenSecond);
  AudioSourcePart* AS = nullptr;
};

void registerModifiers(ComponentRegistry& r);

}  // namespace brawl::modes
