// The versus join screen's model, apart from its drawing and its devices'
// events: four places (one per fighter slot, P1 to P4), each held by a
// person's device or left to a computer fighter or to nobody, and the match's
// choices. A place is a kind of device and an id, so a device of another kind
// (a peer over the network) takes a place the same way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/versus.h"

namespace brawl {
class Prefs;
}

namespace brawl::fe {

// What a person plays with.
enum class DeviceKind : std::uint8_t { LeftHalf, RightHalf, Controller, Touch };
struct Device {
  DeviceKind kind = DeviceKind::LeftHalf;
  std::int32_t id = 0;  // a controller's (SDL's instance id); 0 for the others
  bool operator==(const Device&) const = default;
};

// Who fights in a place nobody has taken.
enum class Empty : std::uint8_t { Low, Middle, High, Nobody };

struct Place {
  std::optional<Device> person;
  Empty empty = Empty::Middle;
};

// The match modifiers people may choose, in the order the screen shows them.
enum class Modifier : std::uint8_t { OneShot, Faster, Regen, Rpg, Balls };
inline constexpr int kModifierCount = 5;

class VersusLobby {
 public:
  static constexpr int kPlaces = state::versus::kSlots;
  static constexpr int kArenas = 10;  // build indexes 1 to 10
  // Two against two: each pairing's sides ("who is with whom"), P1's side first.
  static constexpr std::array<std::string_view, 3> kPairings{"0011", "0101", "0110"};

  // The choices stored by the last visit (or the defaults); every place empty.
  static VersusLobby load(const Prefs& prefs);
  // Writes the choices (not who holds a place: devices come and go).
  void save(Prefs& prefs) const;

  // The device takes the first free place; none when it holds one already,
  // every place is taken, or a touch screen would share the match (it plays
  // only alone: alone among people, with computer fighters).
  std::optional<int> join(Device d);
  // The same, in this place; false when it is held or the device holds one.
  bool joinAt(int place, Device d);
  void leave(int place);
  std::optional<int> placeOf(Device d) const;
  const Place& place(int i) const { return places_[static_cast<std::size_t>(i)]; }
  int people() const;

  // Low, middle, high, nobody, and round again (step -1 the other way).
  void stepEmpty(int place, int step);
  // Free-for-all, then each pairing of two against two, and round again.
  void stepSides(int step);
  // None: free-for-all; else the index in kPairings.
  std::optional<int> pairing() const { return pairing_; }
  int side(int place) const;
  void stepRounds(int step);  // 1 to 9, round again
  int rounds() const { return rounds_; }
  void stepArena(int step);             // random (0), then 1 to 10, round again
  int arena() const { return arena_; }  // 0: random
  bool modifier(Modifier m) const { return modifiers_[static_cast<std::size_t>(m)]; }
  // Flips it; one-shot and collect-the-balls stay apart (false: it is kept off).
  bool toggle(Modifier m);
  // Why this one cannot be switched on now ("" when it can).
  std::string_view lockedBy(Modifier m) const;

  // The match these places and choices make, fought in `arena` (random
  // resolved by the caller), and what keeps it from starting ("" when it can).
  state::versus::Config config(int arena) const;
  std::string problem() const;

 private:
  std::array<Place, kPlaces> places_{};
  std::optional<int> pairing_;
  int rounds_ = 3;
  int arena_ = 0;
  std::array<bool, kModifierCount> modifiers_{};
};

// The words the store and `brawl sim --versus-modes` use for a modifier.
std::string_view modifierName(Modifier m);
std::string_view emptyName(Empty e);  // "low", "middle", "high", "off"

}  // namespace brawl::fe
