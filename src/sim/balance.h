// `brawl balance`: many headless matches of the autopilot against the computer
// fighters, over arenas, seeds, spawn layouts, modes and skills, run in
// parallel worker processes (the game's shared state is one per process), and
// a table of how they went: per arena and mode the win rate, the median and
// p10 / p90 seconds of fighting to the decision, the deaths by cause and the
// stalls (20 s without any fighter's health changing); then the same per spawn
// layout and per skill, and which enemy slot died first. `--json` prints every
// figure and every match instead.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace brawl {

// What killed a fighter: a hit of the player, of a computer fighter, a
// fixture (saw, turret, launcher), or a fall (out of the arena, into a hole).
enum class DeathCause { Player, Enemy, Fixture, Fall };
inline constexpr int kDeathCauses = 4;
inline constexpr std::array<const char*, kDeathCauses> kDeathCauseNames{"player", "enemy",
                                                                        "fixture", "fall"};

// How a fighter lost health: a shot, blast or flame of a fighter's gun, a
// punch, a fixture (saw, turret, launcher), or a fall.
enum class HitKind { Gun, Fist, Fixture, Fall };
inline constexpr int kHitKinds = 4;
inline constexpr std::array<const char*, kHitKinds> kHitKindNames{"gun", "fist", "fixture", "fall"};

// The skill of a player who never touches the controls.
inline constexpr double kIdle = -1.0;

// What one run may ask for: enough for any study, and bounded so that a slip
// of the finger is refused at once (a billion seeds took 21 GB before the
// first match).
inline constexpr long long kMaxBalanceMatches = 100000;
inline constexpr long long kMaxBalanceJobs = 1024;
inline constexpr double kMaxBalanceLimit = 3600.0;  // seconds of fighting

struct BalanceMatch {
  int arena = 1;  // build index 1 to 10
  std::uint64_t seed = 1;
  int layout = 0;  // spawn arrangement 0 (A) to 3 (D)
  std::string mode = "ffa";
  double skill = 0.5;    // the autopilot's, or kIdle
  int level = 0;         // the player's XP level
  double limit = 300.0;  // seconds of fighting before the match counts as undecided
  // A versus match of four autopilots of this skill, first to `rounds`, whose
  // first round takes `layout`.
  bool versus = false;
  int rounds = 3;
};

// A round of a versus match.
struct BalanceRound {
  int winner = -1;  // the slot that won it, -1: nobody
  double seconds = 0.0;
  bool stalled = false;  // 20 s in which nobody's health changed
};

struct BalanceResult {
  bool decided = false;
  bool won = false;
  double fight = 0.0;  // seconds from the fighters' release to the decision (or the limit)
  std::array<int, kDeathCauses> deaths{};
  // Health lost by every fighter, and that dealt by the player, by kind.
  std::array<double, kHitKinds> damage{}, playerDamage{};
  int firstDeath = -1;   // the slot that died first, -1: nobody
  int playerDeath = -1;  // what killed the player (a DeathCause), -1: it lived
  bool stalled = false;
  std::vector<BalanceRound> rounds;  // versus
};

// One match, in this process (it resets the shared state before and after).
// Throws std::runtime_error when the scene data does not load.
BalanceResult playBalanceMatch(const BalanceMatch& m);

// `args` are the options after "balance". Returns the exit code: 0 done,
// 1 a match failed, 2 bad usage.
int runBalance(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace brawl
