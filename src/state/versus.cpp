/*
 * Holds the one versus match of the process and the rules around it. A set-up is checked by
 * problem(), which start() does not call, so a caller has to ask first; start() then replaces the
 * whole match, and the seat and pace queries read its config. Separately, encode() and decode()
 * turn one step of controls into six bytes and back, and hash() runs over those same bytes.
 */
#include "state/versus.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

namespace brawl::state::versus {

// The shifts fix the byte order whatever the machine's own: an axis of 1.0 has the bits 0x3F800000
// and becomes 00 00 80 3F.
std::array<std::uint8_t, kEncodedInput> encode(const SlotInput& in) {
  const auto bits = std::bit_cast<std::uint32_t>(in.axis);
  return {static_cast<std::uint8_t>(bits),
          static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 24),
          in.held,
          in.pressed};
}

std::optional<SlotInput> decode(std::span<const std::uint8_t> b) {
  if (b.size() != kEncodedInput) return std::nullopt;
  const std::uint32_t bits = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                             std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
  SlotInput in;
  in.axis = std::bit_cast<float>(bits);
  in.held = b[4];
  in.pressed = b[5];
  // NaN fails both comparisons.
  if (!(in.axis >= -1.0f && in.axis <= 1.0f)) return std::nullopt;
  // kAll is 7, so a byte of 8 or more in either field is refused.
  if ((in.held | in.pressed) & ~SlotInput::kAll) return std::nullopt;
  return in;
}

std::size_t hash(const SlotInput& in) {
  const auto e = encode(in);
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t byte : e) h = (h ^ byte) * 0x100000001b3ull;
  return static_cast<std::size_t>(h);
}

std::string_view seatName(Seat s) {
  switch (s) {
    case Seat::Person:
      return "human";
    case Seat::Cpu:
      return "cpu";
    case Seat::Off:
      return "off";
  }
  return "off";
}

std::optional<Seat> seatNamed(std::string_view name) {
  for (Seat s : {Seat::Person, Seat::Cpu, Seat::Off})
    if (seatName(s) == name) return s;
  return std::nullopt;
}

int Config::fighters() const {
  int n = 0;
  for (Seat s : seats) n += s != Seat::Off;
  return n;
}

// Returns the first fault found, so the order of the checks decides which message appears.
std::string problem(const Config& c) {
  if (c.fighters() < 2) return "a match needs at least two fighters";
  if (c.roundsToWin < 1 || c.roundsToWin > 9) return "the rounds to win are 1 to 9";
  if (c.modifiers.oneShot && c.modifiers.balls)
    return "one-shot and collect-the-balls do not go together";
  std::array<int, kSlots> perSide{};
  int sides = 0;
  for (int s = 0; s < kSlots; ++s) {
    const int t = c.team[static_cast<std::size_t>(s)];
    // Tested before the skip below, so an empty seat needs a valid side too; it also keeps t
    // inside perSide.
    if (t < 0 || t >= kSlots) return "a side is 0 to 3";
    if (c.seats[static_cast<std::size_t>(s)] == Seat::Off) continue;
    // Only a side's first fighter raises the count: seats on sides 0, 0, 1 give 2.
    if (perSide[static_cast<std::size_t>(t)]++ == 0) ++sides;
  }
  if (sides < 2) return "every fighter is on one side";
  if (c.teams) {
    int zeros = 0;
    for (int t : c.team) {
      if (t != 0 && t != 1) return "two against two has sides 0 and 1";
      zeros += t == 0;
    }
    if (zeros != 2) return "two against two is two fighters a side";
  } else {
    for (int s = 0; s < kSlots; ++s)
      if (c.team[static_cast<std::size_t>(s)] != s) return "free-for-all gives every slot its side";
  }
  for (int s = 0; s < kSlots; ++s) {
    const double k = c.skill[static_cast<std::size_t>(s)];
    // Written as a negation so that NaN, which fails both comparisons, is refused.
    if (!(k >= 0.0 && k <= 1.0)) return "a skill is 0 to 1";
    const auto& a = c.autopilot[static_cast<std::size_t>(s)];
    if (a && !(*a >= 0.0 && *a <= 1.0)) return "a skill is 0 to 1";
    if (a && c.seats[static_cast<std::size_t>(s)] != Seat::Person)
      return "slot " + std::to_string(s) + " is not a person's place for the autopilot";
  }
  return {};
}

Match& match() {
  static Match m;
  return m;
}

void start(const Config& c) {
  // Kept outside Match, so neither the reset below nor stop() sets the count back.
  static std::uint64_t started = 0;
  Match& m = match();
  m = Match{};
  m.on = true;
  m.serial = ++started;
  m.config = c;
}

void stop() {
  match() = Match{};
  joinScreenAsked() = false;
}

bool& joinScreenAsked() {
  static bool asked = false;
  return asked;
}

bool drivenByInput(int slot) {
  const Seat s = seat(slot);
  return s == Seat::Person || (s == Seat::Cpu && slot == 0);
}

double strikePace(int slot) {
  if (!on() || seat(slot) != Seat::Cpu) return 1.0;
  // Skill 0 gives 1.6 and skill 1 gives 0.4, so the factor stays positive for any skill problem()
  // accepts.
  return 1.0 + (kMiddleSkill - match().config.skill[static_cast<std::size_t>(slot)]) * 1.2;
}

}  // namespace brawl::state::versus
