// The eight on/off switches of the mode screen. Each keeps a position (0 off,
// 1 on) that its button toggles, holds itself off until the player's unlock
// stage reaches its own, turns the position into its mode's value for the
// arenas (state/modes.h), and stores both on every frame. Its animator is
// told the position every frame: "OffStart" or "OnStart" fired, "On" set.
//
// Two switches exclude a partner: three-against-one turns team mode off and
// greys out the team switch's button while it is on, collect-the-balls does
// the same to one-shot. They hand the partner's button over to UnlockLevels
// through a pair of shared flags, so the button ends each frame greyed out
// while the excluding mode is on, whichever of the two runs first.
//
// The switches differ only by a row of kModeSwitchRows: one implementation
// (ModeSwitch), one class per row (ModeSwitchOf<Row>, a common::RowOf), and
// the game's class names as aliases of those.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/row_family.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "state/keys.h"
#include "state/modes.h"
#include "state/shared.h"

namespace brawl {

// A switch that greys out a partner switch's button while its own mode is on.
struct ModeExclusion {
  std::string_view partnerField;  // the scene field naming the partner's button
  bool* unlocked;                 // UnlockLevels' flag: the excluding mode is unlocked
  bool* partnerFree;              // cleared while the excluding mode is on
  std::int32_t* partnerPosition;  // set to 0 by a press that turns this mode on
};

inline constexpr ModeExclusion kExcludesOneShot{
    .partnerField = "OneShotbutton",
    .unlocked = &state::UnlockLevels::buttonOneShot,
    .partnerFree = &state::UnlockLevels::buttonOneShot2,
    .partnerPosition = &state::ButtonOneShot::OneShotbutton};
// The unlock flag and the free flag are one here: UnlockLevels raises it
// every frame, this switch clears it while three-against-one is on.
inline constexpr ModeExclusion kExcludesTeam{.partnerField = "Team",
                                             .unlocked = &state::UnlockLevels::Team,
                                             .partnerFree = &state::UnlockLevels::Team,
                                             .partnerPosition = &state::buttonTeam::Teambutton};

struct ModeSwitchRow {
  std::string_view className;
  std::string_view positionField;       // the position's name in the game
  std::int32_t* sharedPosition;         // class-level position (another switch turns it off)
  keys::Key<std::int32_t> positionKey;  // stored position
  const state::ModeValue* mode;
  std::int32_t stage;             // the unlock stage from which it works
  bool payoutBonus;               // RPG47Button.RpgXPCoin follows it
  const ModeExclusion* excludes;  // the partner it turns off, or nullptr
};

// clang-format off
inline constexpr std::array<ModeSwitchRow, 8> kModeSwitchRows{{
    {.className = "buttonTeam", .positionField = "Teambutton",
     .sharedPosition = &state::buttonTeam::Teambutton, .positionKey = keys::Teambutton,
     .mode = &state::kModeTeam, .stage = 1, .payoutBonus = false, .excludes = nullptr},
    {.className = "ButtonHard", .positionField = "Hardbutton", .sharedPosition = nullptr,
     .positionKey = keys::Hardbutton, .mode = &state::kModeHard, .stage = 2,
     .payoutBonus = false, .excludes = nullptr},
    {.className = "ButtonFasterWeapons", .positionField = "FasterWeaponsbutton",
     .sharedPosition = nullptr, .positionKey = keys::FasterWeaponsbutton,
     .mode = &state::kModeFasterWeapons, .stage = 3, .payoutBonus = false, .excludes = nullptr},
    {.className = "buttonRestoringHealth", .positionField = "RestoringHealthbutton",
     .sharedPosition = nullptr, .positionKey = keys::RestoringHealthbutton,
     .mode = &state::kModeRestoringHealth, .stage = 4, .payoutBonus = false,
     .excludes = nullptr},
    {.className = "ButtonOneShot", .positionField = "OneShotbutton",
     .sharedPosition = &state::ButtonOneShot::OneShotbutton, .positionKey = keys::OneShotbutton,
     .mode = &state::kModeOneShot, .stage = 5, .payoutBonus = false, .excludes = nullptr},
    {.className = "RPG47Button", .positionField = "RPG47button", .sharedPosition = nullptr,
     .positionKey = keys::RPG47button, .mode = &state::kModeRPG47, .stage = 6,
     .payoutBonus = true, .excludes = nullptr},
    {.className = "ButtonCollectTheBalls", .positionField = "CollectTheBallsbutton",
     .sharedPosition = nullptr, .positionKey = keys::CollectTheBallsbutton,
     .mode = &state::kModeCollectTheBalls, .stage = 7, .payoutBonus = false,
     .excludes = &kExcludesOneShot},
    {.className = "Button3VS1", .positionField = "VSbutton", .sharedPosition = nullptr,
     .positionKey = keys::VSbutton, .mode = &state::kModeThreeVsOne, .stage = 8,
     .payoutBonus = false, .excludes = &kExcludesTeam},
}};
// clang-format on

class ModeSwitch : public Component {
 public:
  explicit ModeSwitch(const ModeSwitchRow& row) : row_(row) {}

  ObjectRef anim;     // the object whose animator shows the position
  ObjectRef partner;  // the partner's button (the excluding switches only)

  void onStart() override;
  void onFrame() override;
  // The switch's button: 0 becomes 1 and 1 becomes 0; any other stored
  // position stays. The mode value follows on the next frame.
  void On();

  const ModeSwitchRow& row() const { return row_; }
  std::int32_t& position() { return row_.sharedPosition ? *row_.sharedPosition : position_; }

 private:
  void show(bool on);
  void setPartner(bool interactable);

  const ModeSwitchRow& row_;
  std::int32_t position_ = 0;
};

template <std::size_t Row>
using ModeSwitchOf = common::RowOf<ModeSwitch, kModeSwitchRows, Row>;

using buttonTeam = ModeSwitchOf<0>;
using ButtonHard = ModeSwitchOf<1>;
using ButtonFasterWeapons = ModeSwitchOf<2>;
using buttonRestoringHealth = ModeSwitchOf<3>;
using ButtonOneShot = ModeSwitchOf<4>;
using RPG47Button = ModeSwitchOf<5>;
using ButtonCollectTheBalls = ModeSwitchOf<6>;
using Button3VS1 = ModeSwitchOf<7>;

void registerModeSwitches(ComponentRegistry& r);

}  // namespace brawl
