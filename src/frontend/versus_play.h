// The people's devices in a versus match in the window: each fills its place's
// input record (state::versus::input) before every step of the world, learnt
// from the events alone, so any SDL_Event stream (the window's, a test's)
// drives it. The places nobody's device fills are the pilots' (slot 0's
// computer fighter). A person's pause key pauses for all; a controller
// unplugged leaves its place waiting until it is back (a button pressed on a
// controller that holds no place) or the place is handed to a computer fighter.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "frontend/bindings.h"
#include "frontend/slot_pilot.h"
#include "frontend/versus_lobby.h"
#include "state/versus.h"

namespace brawl {
class Prefs;
class World;
}  // namespace brawl

namespace brawl::fe {

// The key sets of the versus devices, as stored.
struct VersusSets {
  Bindings left{kLeftHalf}, right{kRightHalf}, pad{kVersusPad};
  static VersusSets load(const Prefs& prefs);
  void save(Prefs& prefs) const;
  const Bindings& of(DeviceKind k) const {
    return k == DeviceKind::RightHalf ? right : k == DeviceKind::Controller ? pad : left;
  }
  bool operator==(const VersusSets&) const = default;
};

// Which device an event's key or controller button belongs to and what it
// does there (the halves' keys by their sets; any controller by the
// controllers' set); none for anything else.
std::optional<std::pair<Device, Action>> versusAction(const SDL_Event& e, const VersusSets& sets);

class VersusPlay {
 public:
  using People = std::array<std::optional<Device>, state::versus::kSlots>;
  enum class Ask { None, Pause, Gone };

  // A match begins: these devices hold their places; slot 0's computer fighter
  // gets a pilot. What is held now counts only once pressed again.
  void start(const People& people, const state::versus::Config& config, const PilotMaker& pilots);
  void stop();
  bool running() const { return running_; }
  const People& people() const { return people_; }

  void setSets(const VersusSets& sets) { sets_ = sets; }
  const VersusSets& sets() const { return sets_; }

  // One event: what the devices hold. A person's pause key asks for the
  // pause, a controller of a place unplugged says it is gone.
  Ask handle(const SDL_Event& e);
  // Just before and just after each step of the world.
  void beforeStep(World& w);
  void afterStep(World& w);
  // Lets go of everything held (the window lost the focus).
  void release();

  // The first place whose controller is gone and that waits for it.
  std::optional<int> waiting() const;
  // A computer fighter plays that place for the rest of the match.
  void handOver(int place, const PilotMaker& pilots);
  bool handedOver(int place) const { return handed_[static_cast<std::size_t>(place)]; }

 private:
  struct Pad {
    std::set<int> buttons;
    float leftX = 0;
  };
  state::versus::SlotInput record(int place, World& w) const;
  bool keysHeld(const Bindings& b, Action a) const;
  bool padHeld(const Pad& pad, Action a) const;

  bool running_ = false;
  People people_{};
  std::array<bool, state::versus::kSlots> gone_{}, handed_{};
  std::array<std::unique_ptr<SlotPilot>, state::versus::kSlots> pilots_;
  std::array<std::uint8_t, state::versus::kSlots> pressed_{};  // since the last step
  std::set<SDL_Scancode> keys_;
  std::map<SDL_JoystickID, Pad> pads_;
  VersusSets sets_;
};

// The people's places of a match started without the join screen (brawl
// --versus): the left half of the keyboard, then the right half, for those
// the autopilot does not play.
VersusPlay::People keyboardPeople(const state::versus::Config& config);

}  // namespace brawl::fe
