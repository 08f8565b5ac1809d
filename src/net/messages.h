// What the machines of a versus match say to each other, above ENet: a small
// binary format of our own. Every message starts with the protocol version and
// its kind, has a bounded size, and is checked whole before anything uses it:
// decode() gives nothing for bytes that encode() does not make (a wrong
// version, an unknown kind, a length that does not match, a value out of its
// range, bytes left over), and the caller drops and counts them.
//
// Only the people's input records, the set-up and a few control words travel:
// every machine runs the same match from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "state/versus.h"

namespace brawl::net {

inline constexpr std::uint8_t kProtocol = 1;
// No message is longer; a bigger packet is dropped unread.
inline constexpr std::size_t kMaxMessage = 1024;
// Input records of one place in one message, and places in one message.
inline constexpr std::size_t kMaxRecords = 32;
inline constexpr std::size_t kMaxRuns = state::versus::kSlots;
inline constexpr std::size_t kMaxText = 200;  // a refusal's words
inline constexpr std::size_t kMaxId = 64;     // a build id, a data hash
inline constexpr int kMaxDelay = 8;           // steps of input delay
inline constexpr int kMaxArena = 63;          // build index of an arena

// A joiner's first word: which build and scene data it runs.
struct Hello {
  std::string build, data;
  bool operator==(const Hello&) const = default;
};
// The host will not have this joiner: why, in one line.
struct Refuse {
  std::string why;
  bool operator==(const Refuse&) const = default;
};
// The host takes the joiner: its place.
struct Welcome {
  std::uint8_t slot = 0;
  bool operator==(const Welcome&) const = default;
};
// A round trip measured, and its answer (the same id back).
struct Ping {
  std::uint32_t id = 0;
  bool operator==(const Ping&) const = default;
};
struct Pong {
  std::uint32_t id = 0;
  bool operator==(const Pong&) const = default;
};
// The match everyone plays: seed, wall clock, set-up (no autopilots: who
// drives a place is each machine's own business), the first step, the input
// delay in steps and the round trip it was chosen for.
struct Start {
  std::uint64_t seed = 1;
  std::int64_t now = 1;  // wall clock ticks at the start, above 0
  state::versus::Config config;
  std::uint32_t firstStep = 1;
  std::uint8_t delay = 1;
  std::uint32_t roundTripUs = 0;  // the round trip the delay was chosen for
  bool operator==(const Start&) const = default;
};
// One place's records for the steps first, first + 1, ...
struct InputRun {
  std::uint8_t slot = 0;
  std::uint32_t first = 1;
  std::vector<state::versus::SlotInput> records;  // 1 to kMaxRecords
  bool operator==(const InputRun&) const = default;
};
// Records of a few places, and the sender's acknowledgement: it holds every
// record it gets from the receiver up to step `ack`.
struct Inputs {
  std::uint32_t ack = 0;
  std::vector<InputRun> runs;  // at most kMaxRuns, each place once
  bool operator==(const Inputs&) const = default;
};
// The hash of the shared state and the fighters' places after `step`.
struct Hash {
  std::uint32_t step = 0;
  std::uint64_t hash = 0;
  bool operator==(const Hash&) const = default;
};
// The place of a peer that went silent plays as a computer fighter from `step`.
struct Handover {
  std::uint8_t slot = 0;
  std::uint32_t step = 1;
  bool operator==(const Handover&) const = default;
};
// The host's choices while its lobby is open, as they change: the set-up
// (its arena 0 while the arena is to be drawn at the start), which places
// are people's already taken (a bit a place) and the host's own place.
struct Lobby {
  state::versus::Config config;
  std::uint8_t taken = 0;
  std::uint8_t host = 0;
  bool operator==(const Lobby&) const = default;
};
// The match stops for everyone.
enum class StopWhy : std::uint8_t { OutOfSync = 1, HostLeft = 2, Over = 3 };
struct Stop {
  StopWhy why = StopWhy::Over;
  std::uint32_t step = 0;
  bool operator==(const Stop&) const = default;
};

using Message =
    std::variant<Hello, Refuse, Welcome, Ping, Pong, Start, Inputs, Hash, Handover, Stop, Lobby>;

// The bytes of a message. A message outside its bounds (a text too long, too
// many records) is a caller's mistake: it throws std::invalid_argument.
std::vector<std::uint8_t> encode(const Message& m);
std::optional<Message> decode(std::span<const std::uint8_t> bytes);

}  // namespace brawl::net
