/*
 * Holds the choices made before a versus match: who sits in each place, what fills an empty one,
 * the sides, rounds, arena and modifiers. load() and save() carry the choices through the
 * preferences, but not the people, who must join again. The join, step and toggle methods change
 * the state and keep it within its rules, and config() turns it into the match's settings.
 */
#include "frontend/versus_lobby.h"

#include <algorithm>

#include "platform/prefs.h"
#include "state/keys.h"

namespace brawl::fe {

namespace vs = state::versus;

namespace {

// Indexed by the Modifier's value and also written to the preferences: the order must follow the
// enum, and a renamed entry is no longer recognised when loaded.
constexpr std::array<std::string_view, kModifierCount> kModifierNames{"oneshot", "faster", "regen",
                                                                      "rpg", "balls"};
// Indexed by the value of Empty and stored by name, like the modifiers.
constexpr std::array<std::string_view, 4> kEmptyNames{"low", "middle", "high", "off"};

// Steps past either end come round to the other. wrap(0, 1, 9) has a remainder of -1; adding n
// makes it 8, and the result is 9. Without that addition a step down would leave the range.
int wrap(int v, int lo, int hi) {
  const int n = hi - lo + 1;
  return lo + ((v - lo) % n + n) % n;
}

// "a,b,c" into its words.
template <class F>
void eachWord(std::string_view s, F&& f) {
  // Empty text gives no words and a trailing comma adds none, but "a,,b" yields an empty word in
  // the middle.
  while (!s.empty()) {
    const std::size_t comma = s.find(',');
    f(s.substr(0, comma));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string_view modifierName(Modifier m) { return kModifierNames[static_cast<std::size_t>(m)]; }
std::string_view emptyName(Empty e) { return kEmptyNames[static_cast<std::size_t>(e)]; }

VersusLobby VersusLobby::load(const Prefs& prefs) {
  VersusLobby l;
  // Anything that is not what save() writes keeps the defaults.
  std::array<Empty, kPlaces> empties{};
  std::size_t n = 0;
  bool good = true;
  eachWord(keys::read(prefs, keys::VersusEmptyPlaces), [&](std::string_view w) {
    auto it = std::ranges::find(kEmptyNames, w);
    // An unknown word or one too many spoils the whole list; the size test also keeps the write
    // below inside the array.
    if (it == kEmptyNames.end() || n >= empties.size()) {
      good = false;
      return;
    }
    empties[n++] = static_cast<Empty>(it - kEmptyNames.begin());
  });
  // All or nothing: the choices are copied only when there is exactly one good word for each
  // place.
  if (good && n == empties.size())
    for (std::size_t i = 0; i < n; ++i) l.places_[i].empty = empties[i];
  const std::string teams = keys::read(prefs, keys::VersusTeams);
  if (auto it = std::ranges::find(kPairings, teams); it != kPairings.end())
    l.pairing_ = static_cast<int>(it - kPairings.begin());
  // The same range that stepRounds() wraps within.
  if (int r = keys::read(prefs, keys::VersusRounds); r >= 1 && r <= 9) l.rounds_ = r;
  if (int a = keys::read(prefs, keys::VersusArena); a >= 0 && a <= kArenas) l.arena_ = a;
  // Unlike the places, unknown words here are skipped one by one and the rest still count.
  eachWord(keys::read(prefs, keys::VersusModes), [&](std::string_view w) {
    if (auto it = std::ranges::find(kModifierNames, w); it != kModifierNames.end())
      l.modifiers_[static_cast<std::size_t>(it - kModifierNames.begin())] = true;
  });
  // Stored by hand with both: one-shot gives way.
  if (l.modifier(Modifier::Balls))
    l.modifiers_[static_cast<std::size_t>(Modifier::OneShot)] = false;
  return l;
}

void VersusLobby::save(Prefs& prefs) const {
  std::string empties, modes;
  for (const Place& p : places_) {
    if (!empties.empty()) empties += ',';
    empties += emptyName(p.empty);
  }
  for (int m = 0; m < kModifierCount; ++m) {
    if (!modifiers_[static_cast<std::size_t>(m)]) continue;
    if (!modes.empty()) modes += ',';
    modes += modifierName(static_cast<Modifier>(m));
  }
  keys::write(prefs, keys::VersusEmptyPlaces, empties);
  // Stores the pairing's text rather than its index, so reordering kPairings does not change a
  // saved choice.
  keys::write(prefs, keys::VersusTeams,
              pairing_ ? kPairings[static_cast<std::size_t>(*pairing_)] : std::string_view{});
  keys::write(prefs, keys::VersusRounds, rounds_);
  keys::write(prefs, keys::VersusArena, arena_);
  keys::write(prefs, keys::VersusModes, modes);
}

int VersusLobby::people() const {
  return static_cast<int>(
      std::ranges::count_if(places_, [](const Place& p) { return p.person.has_value(); }));
}

std::optional<int> VersusLobby::placeOf(Device d) const {
  for (int i = 0; i < kPlaces; ++i)
    if (places_[static_cast<std::size_t>(i)].person == d) return i;
  return std::nullopt;
}

// Takes the lowest place that joinAt() accepts; none if the places are full, the device is already
// in, or the touch rule refuses it.
std::optional<int> VersusLobby::join(Device d) {
  for (int i = 0; i < kPlaces; ++i)
    if (joinAt(i, d)) return i;
  return std::nullopt;
}

bool VersusLobby::joinAt(int place, Device d) {
  if (place < 0 || place >= kPlaces || placeOf(d)) return false;
  // Touch plays alone: once it is in, nobody else can join, and it cannot join once anybody is in.
  const bool touchIn = std::ranges::any_of(
      places_, [](const Place& p) { return p.person && p.person->kind == DeviceKind::Touch; });
  if (touchIn || (d.kind == DeviceKind::Touch && people() > 0)) return false;
  Place& p = places_[static_cast<std::size_t>(place)];
  if (p.person) return false;
  p.person = d;
  return true;
}

void VersusLobby::leave(int place) {
  if (place >= 0 && place < kPlaces) places_[static_cast<std::size_t>(place)].person.reset();
}

// Works under a seated person too; the choice takes effect when they leave.
void VersusLobby::stepEmpty(int place, int step) {
  if (place < 0 || place >= kPlaces) return;
  Empty& e = places_[static_cast<std::size_t>(place)].empty;
  e = static_cast<Empty>(wrap(static_cast<int>(e) + step, 0, 3));
}

void VersusLobby::stepSides(int step) {
  // -1 is free-for-all.
  const int now = pairing_ ? *pairing_ : -1;
  const int next = wrap(now + step, -1, static_cast<int>(kPairings.size()) - 1);
  pairing_ = next < 0 ? std::nullopt : std::optional(next);
}

// In a free-for-all each place is its own side. Otherwise the pairing has one digit per place, and
// '1' becomes 1.
int VersusLobby::side(int place) const {
  if (!pairing_) return place;
  return kPairings[static_cast<std::size_t>(*pairing_)][static_cast<std::size_t>(place)] - '0';
}

void VersusLobby::stepRounds(int step) { rounds_ = wrap(rounds_ + step, 1, 9); }
void VersusLobby::stepArena(int step) { arena_ = wrap(arena_ + step, 0, kArenas); }

std::string_view VersusLobby::lockedBy(Modifier m) const {
  if (m == Modifier::OneShot && modifier(Modifier::Balls)) return "balls";
  if (m == Modifier::Balls && modifier(Modifier::OneShot)) return "oneshot";
  return {};
}

// The lock is checked only when switching on, so switching off always works. False means nothing
// changed.
bool VersusLobby::toggle(Modifier m) {
  bool& on = modifiers_[static_cast<std::size_t>(m)];
  if (!on && !lockedBy(m).empty()) return false;
  on = !on;
  return true;
}

// Uses the arena passed in and does not read arena_.
vs::Config VersusLobby::config(int arena) const {
  vs::Config c;
  for (int i = 0; i < kPlaces; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const Place& p = places_[s];
    if (p.person) {
      // A person overrides the place's empty choice, and no skill is set.
      c.seats[s] = vs::Seat::Person;
      continue;
    }
    switch (p.empty) {
      case Empty::Nobody:
        c.seats[s] = vs::Seat::Off;
        break;
      case Empty::Low:
      case Empty::Middle:
      case Empty::High:
        c.seats[s] = vs::Seat::Cpu;
        c.skill[s] = p.empty == Empty::Low    ? vs::kLowSkill
                     : p.empty == Empty::High ? vs::kHighSkill
                                              : vs::kMiddleSkill;
        break;
    }
  }
  for (int i = 0; i < kPlaces; ++i) c.team[static_cast<std::size_t>(i)] = side(i);
  c.teams = pairing_.has_value();
  c.roundsToWin = rounds_;
  c.arena = arena;
  c.modifiers = {.oneShot = modifier(Modifier::OneShot),
                 .faster = modifier(Modifier::Faster),
                 .regen = modifier(Modifier::Regen),
                 .rpg = modifier(Modifier::Rpg),
                 .balls = modifier(Modifier::Balls)};
  return c;
}

std::string VersusLobby::problem() const { return vs::problem(config(1)); }

}  // namespace brawl::fe
