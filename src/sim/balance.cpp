/*
 * Plays batches of headless matches and turns them into win rates, times and damage shares.
 * runBalance parses the options into one list of matches, and runAll deals that list to forked
 * worker processes. Each worker plays its share one by one and sends the results back as JSON
 * lines, which land in a vector that runs parallel to the list. The reports then group that vector
 * by mode, arena, layout and skill. The game's state is global to a process, so a match resets it
 * before and after itself, and matches run side by side only in separate processes.
 */
#include "sim/balance.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "game/game.h"
#include "game/versus.h"
#include "platform/world.h"
#include "sim/autopilot.h"
#include "sim/career.h"
#include "sim/sim.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/modes.h"
#include "state/shared.h"
#include "state/versus.h"

namespace brawl {

using nlohmann::json;

namespace {

// A fixed step of simulated time, so a result does not depend on how fast the machine runs the
// frames.
constexpr double kFrame = 1.0 / 60.0;
// At kFrame a step this is about 1200 frames without a change. Healing counts as a change too,
// since the loops compare health with !=.
constexpr double kStall = 20.0;      // seconds without a health change
// The comparison is strict: a loss at exactly 10 seconds is not a quick one. The headings
// "lost<10" and "losses under 10 s" spell the number out, so they have to change with it.
constexpr double kQuickLoss = 10.0;  // a loss sooner than this says the layout decided it
// Past some 600 levels a level's XP no longer fits the store's 32 bits; runs
// that long are no player's.
constexpr int kMaxLevel = 100;

// ------------------------------------------------------------------ modes

struct ModeRow {
  std::string_view name;
  // Null entries are skipped when the keys are written, so "ffa", with two of them, leaves the
  // store's mode keys alone.
  std::array<const state::ModeValue*, 2> on;  // the mode keys it switches on
};

// The names are what --modes accepts and what the groups in the JSON are called. A new row needs
// the array size raised and its name added to the help text of --modes.
const std::array<ModeRow, 9> kModes{{
    {.name = "ffa", .on = {nullptr, nullptr}},
    {.name = "team", .on = {&state::kModeTeam, nullptr}},
    {.name = "3v1", .on = {&state::kModeThreeVsOne, nullptr}},
    {.name = "hard", .on = {&state::kModeHard, nullptr}},
    {.name = "faster", .on = {&state::kModeFasterWeapons, nullptr}},
    {.name = "regen", .on = {&state::kModeRestoringHealth, nullptr}},
    {.name = "oneshot", .on = {&state::kModeOneShot, nullptr}},
    {.name = "rpg", .on = {&state::kModeRPG47, nullptr}},
    {.name = "balls", .on = {&state::kModeCollectTheBalls, nullptr}},
}};

// Returns a pointer into the constant table, so it stays valid for the whole run. Null means an
// unknown name: runBalance turns that into a usage error, playBalanceMatch into an exception.
const ModeRow* findMode(std::string_view name) {
  for (const auto& m : kModes)
    if (m.name == name) return &m;
  return nullptr;
}

// ------------------------------------------------------------------ causes

// The slot whose shot, blast or flame an object is ("PastolShot" the player's,
// "PastolShot2" slot 2's), -1 for none, 4 for a fixture's.
int attackerOf(std::string_view name) {
  // Outside the fighters' slots 0 to 3. blameFor tests for the same 4, so the two must stay equal.
  constexpr int kFixture = 4;
  if (name.starts_with("Launcher") || name.starts_with("Turret")) return kFixture;
  for (std::string_view kind : {"Shot", "Blast", "Burst", "Volley", "Flame"}) {
    // The last occurrence counts, because the slot digit stands at the very end. "PastolShot2"
    // leaves "2" and gives slot 2, "PastolShot" leaves nothing and gives the player. With any
    // other rest the search goes on to the next kind.
    const auto at = name.rfind(kind);
    if (at == std::string_view::npos) continue;
    const std::string_view rest = name.substr(at + kind.size());
    if (rest.empty()) return state::kPlayerSlot;
    if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '3') return rest[0] - '0';
  }
  return -1;
}

// Holds copies and no object pointers, because it is taken before a frame and read after it, when
// the object itself may be gone.
struct Attack {
  int slot;  // 0 to 3 a fighter's, 4 a fixture's
  Vec2 at;
  float reach;
};

// Called before the frame is run, so that a shot which hits and vanishes within the frame can
// still be blamed.
std::vector<Attack> attacksIn(World& w) {
  std::vector<Attack> out;
  for (GameObject* o : w.objects()) {
    const int slot = attackerOf(o->name());
    if (slot < 0) continue;
    const bool wide = o->name().find("Blast") != std::string::npos ||
                      o->name().find("Flame") != std::string::npos ||
                      o->name().find("Burst") != std::string::npos;
    // The reach is measured from the object's centre, and the wide kinds get more of it. At 3
    // units from the victim a "Blast" is still a candidate and a "Shot" is not.
    out.push_back({slot, o->position(), wide ? 3.5f : 2.0f});
  }
  return out;
}

// A box test, not a real collision: the sprite's half size plus the margin on each side. A hole
// with a 4 by 1 sprite and a margin of 1 covers points less than 3 units to the side and less than
// 1.5 up or down. Without a sprite the box is 1 by 1.
bool over(const GameObject& thing, Vec2 p, float margin) {
  const Vec2 c = thing.position();
  Vec2 half{0.5f, 0.5f};
  if (const Sprite* s = const_cast<GameObject&>(thing).sprite()) half = s->size * 0.5f;
  return std::abs(p.x - c.x) < half.x + margin && std::abs(p.y - c.y) < half.y + margin;
}

// Who hurt a fighter at `at` this frame, and how (`by` -1 for a fall or a fixture).
struct Blame {
  HitKind kind;
  int by;
};

// An estimate from positions alone, since health drops without saying who caused it. The order of
// the tests decides: a drop out of the level or into a hole first, then saws, then attacks near
// by, and a punch only when nothing else fits. `at` is where the victim is after the frame, while
// `attacks` and `where` date from before it.
Blame blameFor(World& w, int victim, Vec2 at, const std::optional<Rect>& bounds,
               const std::vector<Attack>& attacks,
               const std::array<Vec2, state::kCombatantCount>& where) {
  // The top edge is not tested, because a fighter may be above the highest floor in a jump.
  // Without bounds only the holes can make it a fall.
  if (bounds && (at.x < bounds->min.x || at.x > bounds->max.x || at.y < bounds->min.y))
    return {HitKind::Fall, -1};
  for (GameObject* hole : w.findAllWithTag("Hole"))
    if (over(*hole, at, 1.0f)) return {HitKind::Fall, -1};
  for (GameObject* saw : w.findAllWithTag("Saw"))
    if (over(*saw, at, 1.2f)) return {HitKind::Fixture, -1};
  // The nearest attack that could have landed.
  int by = -1;
  // Set together with `by`, so when no attack is in reach it is still 1e9 and the search for a
  // punch below starts afresh.
  float best = 1e9f;
  for (const Attack& a : attacks) {
    // A fighter's own shots start right beside it and would otherwise often be the nearest, so
    // they are left out.
    if (a.slot == victim) continue;
    const float d = std::hypot(a.at.x - at.x, a.at.y - at.y);
    if (d < a.reach && d < best) {
      best = d;
      by = a.slot;
    }
  }
  if (by == 4) return {HitKind::Fixture, -1};
  if (by >= 0) return {HitKind::Gun, by};
  // A punch: the nearest other fighter.
  for (const auto& c : state::kCombatants) {
    // There is no limit on the distance: whoever stands nearest gets the blame, however far away.
    if (c.slot == victim) continue;
    const float d = std::hypot(where[c.slot].x - at.x, where[c.slot].y - at.y);
    if (d < best) {
      best = d;
      by = c.slot;
    }
  }
  return {HitKind::Fist, by};
}

// Falls and fixtures are sorted out first because their `by` is -1, which would otherwise count as
// an enemy. As blameFor never names the victim, the player's own death comes out as Enemy, Fixture
// or Fall, not as Player.
DeathCause causeOf(const Blame& b) {
  if (b.kind == HitKind::Fall) return DeathCause::Fall;
  if (b.kind == HitKind::Fixture) return DeathCause::Fixture;
  return b.by == state::kPlayerSlot ? DeathCause::Player : DeathCause::Enemy;
}

}  // namespace

namespace {

// The game of one match, on its own store, quiet.
GameConfig matchConfig(const BalanceMatch& m, const TempStore& prefs) {
  // Both kinds of match start from this. The seed, the arena and the store's folder are all that
  // differ between two configs; the clock starts at the same tick each time, so it adds no
  // difference of its own.
  GameConfig config;
  config.prefsDir = prefs.path;
  config.seed = m.seed;
  config.clockStartTicks = 1;
  config.firstScene = m.arena;
  config.warn = [](const std::string&) {};
  return config;
}

// Four autopilots of one skill in a versus match, to its end (or the limit of
// fighting over all its rounds, or a countdown that never ends).
BalanceResult playVersusMatch(const BalanceMatch& m) {
  namespace vs = state::versus;
  // Declared before the world, so it is destroyed after it and the folder's owner outlives the
  // game that uses it.
  TempStore prefs;
  if (prefs.path.empty()) throw std::runtime_error("cannot make a temporary folder");
  vs::Config c;
  c.seats.fill(vs::Seat::Person);
  c.autopilot.fill(m.skill);
  c.roundsToWin = m.rounds;
  c.arena = m.arena;
  GameConfig config = matchConfig(m, prefs);
  config.beforeFirstScene = [&](World& w) {
    versus::begin(w, c);
    // The match's own rotation of the spawn layouts starts at this one.
    keys::write(w.prefs(), keys::NumperRespown, m.layout);
  };
  // A worker plays many matches in one process, so whatever the last one left in the global state
  // has to go before the new game is built.
  state::resetAll();
  std::unique_ptr<World> world = makeGame(config);
  World& w = *world;
  std::vector<Autopilot> pilots;
  // All four share the skill and the seed; the slot tells each one which fighter's input record to
  // drive.
  for (int s = 0; s < vs::kSlots; ++s) pilots.emplace_back(m.skill, m.seed, s);
  BalanceResult r;
  std::array<float, state::kCombatantCount> health{};
  double lastChange = 0.0, fought = 0.0;
  bool stalled = false, wasFighting = false;
  while (!vs::match().over) {
    const vs::Match& now = vs::match();
    // False in the countdown and once the round is decided, so neither the stall clock nor the
    // fighting time runs then.
    const bool fighting = now.fighting && !now.roundDecided;
    if (fighting && !wasFighting) {
      // A new round starts here. Without this the stall clock would still count from the last
      // round's final hit, and the refilled health bars would look like a change.
      lastChange = w.time().time;
      stalled = false;
      for (const auto& c : state::kCombatants) health[c.slot] = *c.health;
    }
    wasFighting = fighting;
    // Adds up over all the rounds, so `fight` is the match's fighting time without the breaks.
    if (fighting) fought += kFrame;
    // Rounds end by themselves; a match of draws that never ends is cut off.
    if (w.time().time > (m.limit + 10.0) * 4.0 * m.rounds) break;
    // The controls must be set before the frame that reads them and let go after it, or a button
    // pressed for one frame would stay down.
    for (Autopilot& p : pilots) p.before(w);
    // Copied before the frame because `now` refers to the live match: after the frame its size
    // would already include a round that has just ended.
    const std::size_t rounds = now.rounds.size();
    w.frame(kFrame);
    for (Autopilot& p : pilots) p.after(w);
    for (const auto& c : state::kCombatants) {
      if (*c.health != health[c.slot]) lastChange = w.time().time;
      health[c.slot] = *c.health;
    }
    if (fighting && w.time().time - lastChange >= kStall) stalled = true;
    if (vs::match().rounds.size() != rounds) {
      const vs::Round& last = vs::match().rounds.back();
      // A draw has no winner and is stored as -1. `stalled` belongs to this round alone, while the
      // result's flag below stays set once any round has stalled.
      r.rounds.push_back({last.winner.value_or(-1), last.seconds, stalled});
      r.stalled = r.stalled || stalled;
    }
  }
  // False only when the time limit cut the match off. `won` stays false because a versus match has
  // no single side to win it; the rounds carry the winners.
  r.decided = vs::match().over;
  r.won = false;
  r.fight = fought;
  // The world goes first, so nothing in it is still alive when the state it works on is reset.
  world.reset();
  state::resetAll();
  return r;
}

}  // namespace

// Plays one match from start to end in the calling process. It throws for an unknown mode or when
// no temporary folder can be made; inside a worker, runAll sends the exception's text to the
// parent as an "error" line.
BalanceResult playBalanceMatch(const BalanceMatch& m) {
  if (m.versus) return playVersusMatch(m);
  const ModeRow* mode = findMode(m.mode);
  if (!mode) throw std::runtime_error("no mode \"" + m.mode + "\"");
  TempStore prefs;
  if (prefs.path.empty()) throw std::runtime_error("cannot make a temporary folder");
  GameConfig config = matchConfig(m, prefs);
  config.beforeFirstScene = [&](World& w) {
    keys::write(w.prefs(), keys::NumperRespown, m.layout);
    // The level's enemies and the upgrades a run to it could have bought.
    storeCareer(w.prefs(), careerAt(m.level));
    // Written before the first scene loads, along with the layout and the career, so that the
    // arena already finds them when it starts.
    for (const state::ModeValue* v : mode->on)
      if (v) keys::write(w.prefs(), v->key, v->on);
  };
  state::resetAll();
  std::unique_ptr<World> world = makeGame(config);
  World& w = *world;
  // An idle player leaves the controls alone: what it wins, waiting wins.
  std::optional<Autopilot> pilot;
  if (m.skill != kIdle) pilot.emplace(m.skill, m.seed);
  BalanceResult r;

  // The layers of the walls and platforms as a bit mask. The box around the static geometry on
  // them is what blameFor takes for the level's edge.
  std::uint32_t floors = 0;
  for (std::string_view tag : {"Wall", "Platform"})
    for (GameObject* o : w.findAllWithTag(tag)) floors |= layerBit(o->layer());
  const std::optional<Rect> bounds = w.physics().staticBounds(floors);

  const auto& player = state::combatant(state::kPlayerSlot);
  std::array<float, state::kCombatantCount> health{};
  std::array<bool, state::kCombatantCount> living{};
  double start = -1.0, lastChange = 0.0;
  bool held = false;
  // Remembered once the first scene is up, so a different count later means that the game has left
  // this match.
  const std::uint64_t loads = w.sceneLoads();
  while (true) {
    const double now = w.time().time;
    // The fight starts when the countdown releases the fighters it held.
    held = held || !player.isActive();
    if (start < 0 && held && player.isActive()) {
      start = lastChange = now;
      for (const auto& c : state::kCombatants) {
        health[c.slot] = *c.health;
        living[c.slot] = c.living();
      }
    }
    // Checked before a frame is run, so a fight can pass the limit by up to one frame. `decided`
    // stays false.
    if (start >= 0 && now - start >= m.limit) break;
    // A match whose countdown never ends is as undecided as one that never ends.
    if (start < 0 && now > 60.0) break;
    // Taken before the frame, because bullets and bodies may be gone after it.
    std::vector<Attack> attacks;
    std::array<Vec2, state::kCombatantCount> where{};
    if (start >= 0) {
      attacks = attacksIn(w);
      for (const auto& c : state::kCombatants)
        if (const GameObject* o = w.findWithTag(c.bodyTag)) where[c.slot] = o->position();
    }
    if (pilot) pilot->before(w);
    w.frame(kFrame);
    if (pilot) pilot->after(w);
    if (start >= 0) {
      for (const auto& c : state::kCombatants) {
        if (*c.health != health[c.slot]) lastChange = w.time().time;
        // What counts is the health really taken: a hit that brings 10 down to -5 is a loss of 10,
        // not 15. Healing gives a negative number, which the test below skips, and a fighter
        // already dead loses nothing more.
        const float lost = living[c.slot] ? health[c.slot] - std::max(*c.health, 0.0f) : 0.0f;
        health[c.slot] = *c.health;
        // A death can come without a loss of health in the same frame; it is then still counted
        // below, just without damage.
        const bool died = living[c.slot] && !c.living();
        living[c.slot] = c.living();
        if (lost <= 0.0f && !died) continue;
        const GameObject* o = w.findWithTag(c.bodyTag);
        // A dead fighter's body may no longer be found by its tag; its place from before the frame
        // serves then.
        const Vec2 at = o ? o->position() : where[c.slot];
        const Blame blame = blameFor(w, c.slot, at, bounds, attacks, where);
        if (lost > 0.0f) {
          const auto kind = static_cast<std::size_t>(blame.kind);
          r.damage[kind] += lost;
          // Falls and fixtures carry -1 as `by`, so the player's damage fills up only under gun
          // and fist.
          if (blame.by == state::kPlayerSlot) r.playerDamage[kind] += lost;
        }
        if (died) {
          const int cause = static_cast<int>(causeOf(blame));
          ++r.deaths[cause];
          if (c.slot == state::kPlayerSlot && r.playerDeath < 0) r.playerDeath = cause;
          // When two fighters die in the same frame, the one that comes first in kCombatants
          // counts as the first.
          if (r.firstDeath < 0) r.firstDeath = c.slot;
        }
      }
      // Once set it stays set, even if the fight picks up again, and the match is played on to its
      // end or its limit.
      if (w.time().time - lastChange >= kStall) r.stalled = true;
    }
    // A win, a loss or a change of scene ends the match. A new scene without the win flag is thus
    // a decided match that was not won.
    if (state::Winner::WinXpCoin || state::Pasue::Lossit || w.sceneLoads() != loads) {
      r.decided = true;
      r.won = state::Winner::WinXpCoin;
      break;
    }
  }
  // Zero when the countdown never let the fight begin.
  r.fight = start >= 0 ? w.time().time - start : 0.0;
  world.reset();
  state::resetAll();
  return r;
}

namespace {

// ------------------------------------------------------------------ figures

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return std::nan("");
  std::sort(v.begin(), v.end());
  const double at = p * static_cast<double>(v.size() - 1);
  const auto lo = static_cast<std::size_t>(std::floor(at));
  // Held at the last index, or a single value would make this read past the end.
  const auto hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// Sums up one group of matches. The times are kept one by one because percentiles cannot be worked
// out from a running total.
struct Tally {
  int matches = 0, wins = 0, decided = 0, stalls = 0, quickLosses = 0;
  std::vector<double> times;  // fighting seconds of the decided matches
  std::array<int, kDeathCauses> deaths{};
  std::array<double, kHitKinds> damage{}, playerDamage{};
  std::array<int, state::kCombatantCount> firstDeath{};

  void add(const BalanceResult& r) {
    ++matches;
    for (int k = 0; k < kHitKinds; ++k) {
      damage[k] += r.damage[k];
      playerDamage[k] += r.playerDamage[k];
    }
    wins += r.won;
    stalls += r.stalled;
    // Undecided matches stay out of the times, as their length is only the limit. They still count
    // in `matches` and so pull the win rate down: 5 wins in 10 matches with 2 undecided is 50%,
    // not 62.5%.
    if (r.decided) {
      ++decided;
      times.push_back(r.fight);
      quickLosses += !r.won && r.fight < kQuickLoss;
    }
    for (int k = 0; k < kDeathCauses; ++k) deaths[k] += r.deaths[k];
    // -1 means that nobody died and must not be used as an index.
    if (r.firstDeath >= 0) ++firstDeath[r.firstDeath];
  }
  double winRate() const { return matches ? 100.0 * wins / matches : 0.0; }
  // The share (%) of `of`'s damage dealt by each kind of hit.
  static std::array<double, kHitKinds> shares(const std::array<double, kHitKinds>& of) {
    double total = 0.0;
    for (double v : of) total += v;
    std::array<double, kHitKinds> out{};
    // Damage of 30, 10, 0 and 0 gives 75, 25, 0 and 0. A group without any damage gives zeros
    // instead of a division by zero.
    for (int k = 0; k < kHitKinds; ++k) out[k] = total > 0.0 ? 100.0 * of[k] / total : 0.0;
    return out;
  }

  json toJson() const {
    json d = json::object();
    for (int k = 0; k < kDeathCauses; ++k) d[kDeathCauseNames[k]] = deaths[k];
    json hits = json::object(), playerHits = json::object();
    const auto all = shares(damage), own = shares(playerDamage);
    for (int k = 0; k < kHitKinds; ++k) {
      hits[kHitKindNames[k]] = std::round(all[k] * 10) / 10;
      playerHits[kHitKindNames[k]] = std::round(own[k] * 10) / 10;
    }
    // Rounds to one decimal, and turns the NaN of an empty list of times into null, since JSON has
    // no NaN.
    auto num = [](double v) {
      return std::isnan(v) ? json(nullptr) : json(std::round(v * 10) / 10);
    };
    return {
        {"matches", matches},
        {"wins", wins},
        {"winRate", std::round(winRate() * 10) / 10},
        {"decided", decided},
        {"median", num(percentile(times, 0.5))},
        {"p10", num(percentile(times, 0.1))},
        {"p90", num(percentile(times, 0.9))},
        {"quickLosses", quickLosses},
        {"deaths", d},
        {"damageShare", hits},
        {"playerDamageShare", playerHits},
        {"stalls", stalls},
        {"firstDeath", json::array({firstDeath[0], firstDeath[1], firstDeath[2], firstDeath[3]})}};
  }
};

// Part of the group keys: the reports build the same text again to find a row, so both sides have
// to go through here. A number equal to a named level gets that name, so 0.5 is grouped as
// "middle".
std::string skillName(double s) {
  if (s == kIdle) return "idle";
  if (s == 0.2) return "low";
  if (s == 0.5) return "middle";
  if (s == 0.85) return "high";
  std::ostringstream o;
  o << s;
  return o.str();
}

std::string fixed(double v, int digits = 1) {
  if (std::isnan(v)) return "-";
  std::ostringstream o;
  o << std::fixed << std::setprecision(digits) << v;
  return o.str();
}

// Lists: "1-10", "1,3,5", "A-D", "low,high".
// `option` names the list in what is said of a bad one.
std::vector<int> parseRange(const std::string& option, const std::string& text, int lo, int hi,
                            bool letters) {
  std::vector<int> out;
  std::stringstream ss(text);
  std::string part;
  // Reads one value. With `letters` a single A to D becomes 0 to 3, and the plain numbers from
  // `lo` to `hi` are taken as well.
  auto one = [&](std::string t) -> int {
    if (letters && t.size() == 1 && t[0] >= 'A' && t[0] <= 'D') return t[0] - 'A';
    std::size_t used = 0;
    int v = 0;
    try {
      v = std::stoi(t, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // `used` short of the full length rejects text such as "3x". The test for zero catches the
    // empty text, where both lengths are 0 and v is 0, which would pass as layout A.
    if (used == 0 || used != t.size() || v < lo || v > hi)
      throw CLI::ValidationError(
          option, "\"" + t + "\": not from " +
                      (letters ? std::string(1, static_cast<char>('A' + lo)) + " to " +
                                     std::string(1, static_cast<char>('A' + hi))
                               : std::to_string(lo) + " to " + std::to_string(hi)));
    return v;
  };
  while (std::getline(ss, part, ',')) {
    // The search starts at the second character, so a leading minus is not taken for a range: "-3"
    // goes whole to `one` and is refused as out of range, while "2-5" splits into 2 and 5.
    const auto dash = part.find('-', 1);
    if (dash != std::string::npos) {
      const int a = one(part.substr(0, dash)), b = one(part.substr(dash + 1));
      if (a > b) throw CLI::ValidationError(option, "\"" + part + "\": an empty range");
      // Both ends belong to the range, so "2-5" gives 2, 3, 4 and 5. Order and repeats stay as
      // typed.
      for (int v = a; v <= b; ++v) out.push_back(v);
    } else {
      out.push_back(one(part));
    }
  }
  if (out.empty()) throw CLI::ValidationError(option, "an empty list");
  return out;
}

// Prefers the cores this process may run on, which can be fewer than the machine has.
// hardware_concurrency may return 0 when it does not know, hence the minimum of 1.
int cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Serves both as the line a worker sends to the parent and as the match's entry in the --json
// output. A field that a report needs has to be added here and in resultFrom, or it is lost
// between the processes.
json resultJson(const BalanceMatch& m, const BalanceResult& r) {
  json d = json::object();
  for (int k = 0; k < kDeathCauses; ++k) d[kDeathCauseNames[k]] = r.deaths[k];
  json hits = json::object(), playerHits = json::object();
  for (int k = 0; k < kHitKinds; ++k) {
    hits[kHitKindNames[k]] = std::round(r.damage[k] * 100) / 100;
    playerHits[kHitKindNames[k]] = std::round(r.playerDamage[k] * 100) / 100;
  }
  json rounds = json::array();
  for (const BalanceRound& round : r.rounds)
    rounds.push_back({{"winner", round.winner < 0 ? json(nullptr) : json(round.winner)},
                      {"seconds", std::round(round.seconds * 100) / 100},
                      {"stalled", round.stalled}});
  return {
      {"rounds", rounds},
      {"arena", m.arena},
      {"seed", m.seed},
      {"layout", std::string(1, 'A' + m.layout)},
      {"mode", m.mode},
      {"skill", m.skill},
      {"decided", r.decided},
      {"won", r.won},
      {"fight", std::round(r.fight * 100) / 100},
      {"deaths", d},
      {"damage", hits},
      {"playerDamage", playerHits},
      {"firstDeath", r.firstDeath},
      {"stalled", r.stalled},
      {"playerDeath", r.playerDeath < 0 ? json(nullptr) : json(kDeathCauseNames[r.playerDeath])}};
}

// The reverse of resultJson for the fields that describe the outcome; the match itself the parent
// already has. A missing key makes `at` throw instead of leaving a silent zero.
BalanceResult resultFrom(const json& j) {
  BalanceResult r;
  r.decided = j.at("decided");
  r.won = j.at("won");
  r.fight = j.at("fight");
  for (int k = 0; k < kDeathCauses; ++k) r.deaths[k] = j.at("deaths").at(kDeathCauseNames[k]);
  for (int k = 0; k < kHitKinds; ++k) {
    r.damage[k] = j.at("damage").at(kHitKindNames[k]);
    r.playerDamage[k] = j.at("playerDamage").at(kHitKindNames[k]);
  }
  r.firstDeath = j.at("firstDeath");
  r.stalled = j.at("stalled");
  for (const json& round : j.at("rounds"))
    r.rounds.push_back({round.at("winner").is_null() ? -1 : round.at("winner").get<int>(),
                        round.at("seconds").get<double>(), round.at("stalled").get<bool>()});
  // A null equals none of the names, so playerDeath then keeps the value it started with.
  const json& pd = j.at("playerDeath");
  for (int k = 0; k < kDeathCauses; ++k)
    if (pd == kDeathCauseNames[k]) r.playerDeath = k;
  return r;
}

void progress(std::ostream& err, std::size_t done, std::size_t total) {
  constexpr int kWidth = 40;
  // 13 of 52 matches fill 40 * 13 / 52 = 10 of the 40 places. The carriage return below makes each
  // call draw over the last line.
  const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
  err << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done
      << "/" << total << " matches" << std::flush;
}

// Runs the matches in `jobs` worker processes; each sends a line "index result"
// per match. False when a worker failed.
bool runAll(const std::vector<BalanceMatch>& matches, int jobs, std::vector<BalanceResult>& out,
            std::ostream& err, std::string& failure) {
  // Sized in full beforehand, because the results arrive in any order and each is put at its own
  // index.
  out.assign(matches.size(), {});
  jobs = std::max(1, std::min<int>(jobs, static_cast<int>(matches.size())));
  struct Worker {
    pid_t pid;
    int fd;
    std::string buffer;
  };
  std::vector<Worker> workers;
  // Text still in the buffers would be copied into each child by fork and could come out twice.
  std::cout.flush();
  err.flush();
  for (int i = 0; i < jobs; ++i) {
    int fds[2];
    if (pipe(fds) != 0) {
      failure = "cannot make a pipe";
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      // The child inherits the parent's read ends of the earlier workers' pipes. Kept open, they
      // would hold those pipes alive even after the parent is gone.
      for (auto& other : workers) close(other.fd);
      int code = 0;
      // Each worker takes every jobs-th match: with 10 matches and 4 jobs, worker 1 plays 1, 5 and
      // 9. The share is fixed by the index, so the workers need not talk to each other, and slow
      // arenas are spread among them.
      for (std::size_t k = static_cast<std::size_t>(i); k < matches.size();
           k += static_cast<std::size_t>(jobs)) {
        std::string line;
        try {
          line = std::to_string(k) + " " +
                 resultJson(matches[k], playBalanceMatch(matches[k])).dump() + "\n";
        } catch (const std::exception& e) {
          // One failed match ends this worker after its message is sent; the others play on.
          line = "error " + std::string(e.what()) + "\n";
          code = 1;
        }
        // write may take only part of the line or be interrupted by a signal, so it goes on until
        // all of it is out.
        for (std::size_t sent = 0; sent < line.size();) {
          const ssize_t n = write(fds[1], line.data() + sent, line.size() - sent);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) _exit(1);
          sent += static_cast<std::size_t>(n);
        }
        if (code) break;
      }
      close(fds[1]);
      // Leaves without the parent's exit handlers and static destructors, which are not the
      // child's to run.
      _exit(code);
    }
    // Done before the next fork, so that no later child inherits this write end. Only then does
    // the read end report the end of the data when its worker exits.
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      // The workers already started are still read to their end and waited for below; the run then
      // counts as failed.
      failure = "cannot start a worker process";
      break;
    }
    workers.push_back({pid, fds[0], {}});
  }
  std::size_t done = 0;
  progress(err, done, matches.size());
  std::vector<pollfd> polls;
  while (true) {
    // Built anew each round from the workers still open: a closed one has fd -1. When none is
    // left, all the output has been read.
    polls.clear();
    for (auto& wk : workers)
      if (wk.fd >= 0) polls.push_back({wk.fd, POLLIN, 0});
    if (polls.empty()) break;
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      failure = "poll failed";
      break;
    }
    for (auto& wk : workers) {
      if (wk.fd < 0) continue;
      pollfd* p = nullptr;
      for (auto& q : polls)
        if (q.fd == wk.fd) p = &q;
      // POLLHUP counts as well: a worker that has exited may show only that, and the read below is
      // what finds the end and closes the pipe.
      if (!p || !(p->revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t n = read(wk.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(wk.fd);
        wk.fd = -1;
        continue;
      }
      // A read can end in the middle of a line or hold several. Whole lines are taken off the
      // front, and the rest waits in the worker's buffer for the next read.
      wk.buffer.append(buf, static_cast<std::size_t>(n));
      for (auto nl = wk.buffer.find('\n'); nl != std::string::npos; nl = wk.buffer.find('\n')) {
        const std::string line = wk.buffer.substr(0, nl);
        wk.buffer.erase(0, nl + 1);
        if (line.starts_with("error ")) {
          failure = line.substr(6);
          // Not added to `done`, so the count at the end falls short as well.
          continue;
        }
        const auto space = line.find(' ');
        const std::size_t index = std::stoul(line.substr(0, space));
        out.at(index) = resultFrom(json::parse(line.substr(space + 1)));
        progress(err, ++done, matches.size());
      }
    }
  }
  err << "\n";
  bool ok = failure.empty();
  for (auto& wk : workers) {
    int status = 0;
    // Waits for each worker that was started, which also keeps any from staying behind as a
    // zombie. One killed by a signal has no exit code and counts as failed too.
    waitpid(wk.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ok = false;
      if (failure.empty()) failure = "a worker process failed";
    }
  }
  // The count guards against a worker that ended without sending all its results.
  return ok && done == matches.size();
}

// ------------------------------------------------------------------ the report

// {"matches": [every match and how it went]}.
json matchesJson(const std::vector<BalanceMatch>& matches,
                 const std::vector<BalanceResult>& results) {
  json runs = json::array();
  for (std::size_t i = 0; i < matches.size(); ++i)
    runs.push_back(resultJson(matches[i], results[i]));
  return {{"matches", runs}};
}

// Versus: each slot's share of the round wins, the round lengths, draws and
// stalls, per arena and skill and over all.
struct VersusTally {
  int matches = 0, over = 0, rounds = 0, draws = 0, stalls = 0;
  std::array<int, state::kCombatantCount> wins{};
  std::vector<double> times;

  void add(const BalanceResult& r) {
    ++matches;
    over += r.decided;
    // Counts rounds, not matches, so a match that was cut off still adds the rounds it finished.
    for (const BalanceRound& round : r.rounds) {
      ++rounds;
      stalls += round.stalled;
      times.push_back(round.seconds);
      if (round.winner < 0)
        ++draws;
      else
        ++wins[static_cast<std::size_t>(round.winner)];
    }
  }
  // Draws stay in the divisor: 4 wins in 10 rounds with 2 draws is 40%, and the four shares then
  // add up to 80%.
  double share(int slot) const { return rounds ? 100.0 * wins[slot] / rounds : 0.0; }

  json toJson() const {
    auto num = [](double v) {
      return std::isnan(v) ? json(nullptr) : json(std::round(v * 10) / 10);
    };
    json shares = json::array();
    for (int s = 0; s < state::kCombatantCount; ++s)
      shares.push_back(std::round(share(s) * 10) / 10);
    return {{"matches", matches},
            {"over", over},
            {"rounds", rounds},
            {"wins", wins},
            {"winShare", shares},
            {"draws", draws},
            {"stalls", stalls},
            {"median", num(percentile(times, 0.5))},
            {"p10", num(percentile(times, 0.1))},
            {"p90", num(percentile(times, 0.9))}};
  }
};

// The defaults of a run. Arenas and layouts are empty until runBalance has parsed their texts, and
// 0 jobs stands for one per core.
struct Options {
  std::vector<int> arenas, layouts;
  int seeds = 13;  // 52 matches an arena and skill: about 7 points of chance
  std::uint64_t firstSeed = 1;
  std::vector<std::string> modes{"ffa"};
  std::vector<double> skills{0.2, 0.5, 0.85};
  int jobs = 0;
  int level = 0;
  double limit = 300.0;
  bool json = false;
  bool versus = false;
  int rounds = 3;
};

void versusReport(std::ostream& out, const Options& o, const std::vector<BalanceMatch>& matches,
                  const std::vector<BalanceResult>& results) {
  std::map<std::string, VersusTally> groups;
  // Each match goes into four groups at once, so the groups overlap and must not be added up. The
  // layout is that of the match's first round; all its rounds are counted under it.
  for (std::size_t i = 0; i < matches.size(); ++i) {
    const BalanceMatch& m = matches[i];
    const std::string skill = skillName(m.skill);
    groups["arena " + std::to_string(m.arena) + " " + skill].add(results[i]);
    groups["layout " + std::string(1, static_cast<char>('A' + m.layout)) + " " + skill].add(
        results[i]);
    groups["skill " + skill].add(results[i]);
    groups["all"].add(results[i]);
  }
  if (o.json) {
    json j = matchesJson(matches, results);
    for (auto& [name, t] : groups) j["groups"]["versus"][name] = t.toJson();
    out << j.dump(2) << "\n";
    return;
  }
  // The name must be built exactly as in the loop above, or the lookup in the map creates an empty
  // group and prints a row of zeros.
  auto row = [&](const std::string& name) {
    const VersusTally& t = groups[name];
    out << "  " << std::left << std::setw(16) << name << std::right << std::setw(7) << t.rounds;
    for (int s = 0; s < state::kCombatantCount; ++s) out << std::setw(7) << fixed(t.share(s), 0);
    out << std::setw(7) << t.draws << std::setw(8) << fixed(percentile(t.times, 0.5))
        << std::setw(7) << fixed(percentile(t.times, 0.1)) << std::setw(7)
        << fixed(percentile(t.times, 0.9)) << std::setw(8) << t.stalls << std::setw(7)
        << (t.matches - t.over) << "\n";
  };
  out << "versus, four autopilots of one skill, first to " << o.rounds
      << ": round wins per slot (%) and seconds of fighting a round\n";
  out << "  " << std::left << std::setw(16) << "" << std::right << std::setw(7) << "rounds"
      << std::setw(7) << "slot0" << std::setw(7) << "slot1" << std::setw(7) << "slot2"
      << std::setw(7) << "slot3" << std::setw(7) << "draws" << std::setw(8) << "median"
      << std::setw(7) << "p10" << std::setw(7) << "p90" << std::setw(8) << "stalls" << std::setw(7)
      << "unfin."
      << "\n";
  for (double s : o.skills)
    for (int a : o.arenas) row("arena " + std::to_string(a) + " " + skillName(s));
  for (double s : o.skills)
    for (int l : o.layouts)
      row("layout " + std::string(1, static_cast<char>('A' + l)) + " " + skillName(s));
  for (double s : o.skills) row("skill " + skillName(s));
  row("all");
}

// The columns player, enemy, fixture and fall read deaths[0] to deaths[3], so their order hangs on
// the numbering of DeathCause.
void printTable(std::ostream& out, const std::string& title,
                const std::vector<std::pair<std::string, Tally>>& rows) {
  out << title << "\n";
  out << "  " << std::left << std::setw(16) << "" << std::right << std::setw(6) << "n"
      << std::setw(7) << "win%" << std::setw(8) << "median" << std::setw(7) << "p10" << std::setw(7)
      << "p90" << std::setw(8) << "lost<10" << std::setw(8) << "player" << std::setw(7) << "enemy"
      << std::setw(8) << "fixture" << std::setw(6) << "fall" << std::setw(8) << "stalls"
      << std::setw(8) << "undec."
      << "\n";
  for (const auto& [name, t] : rows)
    out << "  " << std::left << std::setw(16) << name << std::right << std::setw(6) << t.matches
        << std::setw(7) << fixed(t.winRate(), 0) << std::setw(8) << fixed(percentile(t.times, 0.5))
        << std::setw(7) << fixed(percentile(t.times, 0.1)) << std::setw(7)
        << fixed(percentile(t.times, 0.9)) << std::setw(8) << t.quickLosses << std::setw(8)
        << t.deaths[0] << std::setw(7) << t.deaths[1] << std::setw(8) << t.deaths[2] << std::setw(6)
        << t.deaths[3] << std::setw(8) << t.stalls << std::setw(8) << (t.matches - t.decided)
        << "\n";
  out << "\n";
}

void report(std::ostream& out, const Options& o, const std::vector<BalanceMatch>& matches,
            const std::vector<BalanceResult>& results) {
  std::map<std::string, std::map<std::string, Tally>> byMode;  // mode -> group -> tally
  json groups = json::object();
  for (std::size_t i = 0; i < matches.size(); ++i) {
    const BalanceMatch& m = matches[i];
    const BalanceResult& r = results[i];
    const std::string skill = skillName(m.skill);
    const std::string layout(1, static_cast<char>('A' + m.layout));
    auto& g = byMode[m.mode];
    // The keys here and those looked up for the tables below have to match letter for letter. The
    // arena group without a skill shows up only in the JSON.
    g["arena " + std::to_string(m.arena) + " " + skill].add(r);
    g["arena " + std::to_string(m.arena)].add(r);
    g["layout " + layout + " " + skill].add(r);
    g["skill " + skill].add(r);
    g["all"].add(r);
    g["arena " + std::to_string(m.arena) + " " + layout + " " + skill].add(r);
  }
  if (o.json) {
    json j = matchesJson(matches, results);
    for (auto& [mode, g] : byMode)
      for (auto& [name, t] : g) j["groups"][mode][name] = t.toJson();
    out << j.dump(2) << "\n";
    return;
  }
  // Goes by the options and not by the map, so the rows come in the order the user typed them
  // instead of the alphabet's.
  for (const std::string& mode : o.modes) {
    auto& g = byMode[mode];
    std::vector<std::pair<std::string, Tally>> rows;
    for (int a : o.arenas) {
      for (double s : o.skills) {
        const std::string k = "arena " + std::to_string(a) + " " + skillName(s);
        rows.emplace_back(k, g[k]);
      }
    }
    printTable(out, "mode " + mode + ": per arena and skill (seconds of fighting)", rows);
    rows.clear();
    for (int l : o.layouts)
      for (double s : o.skills) {
        const std::string k =
            std::string("layout ") + static_cast<char>('A' + l) + " " + skillName(s);
        rows.emplace_back(k, g[k]);
      }
    for (double s : o.skills)
      rows.emplace_back("skill " + skillName(s), g["skill " + skillName(s)]);
    rows.emplace_back("all", g["all"]);
    printTable(out, "mode " + mode + ": per spawn layout and skill, and overall", rows);
    // Each arena's layouts side by side: win rate and the quick losses.
    out << "mode " << mode << ": win% (losses under 10 s) per arena and layout\n";
    for (double s : o.skills) {
      out << "  " << skillName(s) << "\n";
      for (int a : o.arenas) {
        out << "    arena " << std::setw(2) << a << ":";
        for (int l : o.layouts) {
          const Tally& t = g["arena " + std::to_string(a) + " " + static_cast<char>('A' + l) + " " +
                             skillName(s)];
          out << "  " << static_cast<char>('A' + l) << " " << std::setw(4) << fixed(t.winRate(), 0)
              << " (" << t.quickLosses << ")";
        }
        out << "\n";
      }
    }
    const Tally& all = g["all"];
    // Matches in which the player died first are left out here. With first deaths of 40, 6, 3 and
    // 3 the enemies' total is 12, and slot 1 gets 50%.
    const int enemyFirst = all.firstDeath[1] + all.firstDeath[2] + all.firstDeath[3];
    out << "\nmode " << mode << ": first to die";
    for (const auto& c : state::kCombatants)
      out << "  slot " << c.slot << " " << all.firstDeath[c.slot];
    out << "; among the enemies:";
    for (int s = 1; s < state::kCombatantCount; ++s)
      out << " slot " << s << " "
          << fixed(enemyFirst ? 100.0 * all.firstDeath[s] / enemyFirst : 0.0, 0) << "%";
    out << "\n";
    // How the hurt was done: every fighter's health lost, and the player's own hits.
    out << "mode " << mode << ": damage by gun / fist / fixture / fall (%), all and the player's\n";
    for (double s : o.skills) {
      const Tally& t = g["skill " + skillName(s)];
      // The player's last two figures, fixture and fall, are 0, because damage of those kinds is
      // put down to nobody.
      const auto all = Tally::shares(t.damage), own = Tally::shares(t.playerDamage);
      out << "  " << std::left << std::setw(8) << skillName(s) << std::right;
      for (int k = 0; k < kHitKinds; ++k) out << (k ? " / " : "") << fixed(all[k], 0);
      out << "   player";
      for (int k = 0; k < kHitKinds; ++k) out << (k ? " / " : " ") << fixed(own[k], 0);
      out << "\n";
    }
    out << "\n";
  }
}

}  // namespace

// Returns the exit code that the footer describes. The figures go to `out`, while progress and
// errors go to `err`, so the JSON can be piped on undisturbed.
int runBalance(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  CLI::App app{"Plays many headless matches of the autopilot and prints how they went.",
               "brawl balance"};
  std::string arenas = "1-10", layouts = "A-D", modes = "ffa", skills = "low,middle,high";
  app.add_option("--arenas", arenas, "arenas, e.g. 1-10 or 2,5 (default 1-10)")->type_name("LIST");
  app.add_option("--seeds", o.seeds, "seeds per arena, layout, mode and skill (default 13)")
      ->type_name("N")
      ->check(CLI::Validator(checkCount(kMaxBalanceMatches), "N>0"));
  app.add_option("--first-seed", o.firstSeed, "the first seed (default 1)")
      ->type_name("S")
      ->check(CLI::Validator(checkSeed, "S>=0"));
  app.add_option("--layouts", layouts, "spawn layouts A to D, e.g. A-D or A,C (default A-D)")
      ->type_name("LIST");
  app.add_option("--modes", modes,
                 "modes: ffa, team, 3v1, hard, faster, regen, oneshot, rpg, balls (default ffa)")
      ->type_name("LIST");
  app.add_option("--skills", skills,
                 "autopilot skills: low, middle, high, 0 to 1, or idle (no autopilot: the "
                 "player stands) (default low,middle,high)")
      ->type_name("LIST");
  app.add_option("-j,--jobs", o.jobs, "worker processes (default: every core)")
      ->type_name("N")
      ->check(CLI::Validator(checkCount(kMaxBalanceJobs), "N>0"));
  app.add_option("--level", o.level,
                 "the player's XP level, with the enemies and the upgrades a run to it leaves "
                 "(default 0)")
      ->type_name("N")
      ->check(CLI::Range(0, kMaxLevel));
  app.add_option("--limit", o.limit,
                 "seconds of fighting before a match is undecided (default 300)")
      ->type_name("S")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // CLI11 takes an empty string from a validator as "valid" and any other as the error
            // text, so one message serves both the wrong number and the one that is too large.
            const std::string bad = "must be a number of seconds above 0, at most " +
                                    std::to_string(static_cast<int>(kMaxBalanceLimit));
            if (!checkAboveZero(text).empty()) return bad;
            return std::stod(text) <= kMaxBalanceLimit ? "" : bad;
          },
          "S>0"));
  app.add_flag("--json", o.json, "print every match and figure as JSON");
  auto* versusFlag = app.add_flag(
      "--versus", o.versus,
      "versus matches of four autopilots of each skill against each other instead; a layout "
      "is the first round's");
  app.add_option("--rounds", o.rounds, "versus: round wins that take a match (default 3)")
      ->type_name("N")
      ->check(CLI::Range(1, 9))
      ->needs(versusFlag);
  app.footer("Exit codes: 0 done, 1 a match failed, 2 usage.");
  try {
    // CLI11 expects a vector of arguments in reverse order and takes them from its back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
    // The lists are parsed inside the try block, because their ValidationError is a ParseError and
    // so ends in the same usage message and exit code 2.
    o.arenas = parseRange("--arenas", arenas, 1, 10, false);
    o.layouts = parseRange("--layouts", layouts, 0, 3, true);
    o.modes.clear();
    std::stringstream ms(modes);
    for (std::string m; std::getline(ms, m, ',');) {
      if (!findMode(m)) throw CLI::ValidationError("--modes", "no mode \"" + m + "\"");
      o.modes.push_back(m);
    }
    if (o.modes.empty()) throw CLI::ValidationError("--modes", "an empty list");
    o.skills.clear();
    std::stringstream ss(skills);
    for (std::string s; std::getline(ss, s, ',');) {
      if (s == "idle") {
        o.skills.push_back(kIdle);
        continue;
      }
      auto v = parseSkill(s);
      if (!v)
        throw CLI::ValidationError("--skills",
                                   "\"" + s + "\": not low, middle, high, 0 to 1 or idle");
      o.skills.push_back(*v);
    }
    if (o.skills.empty()) throw CLI::ValidationError("--skills", "an empty list");
    // Versus has its own modifiers and no levels.
    if (o.versus && (app.count("--modes") || app.count("--level")))
      throw CLI::ValidationError("--versus", "takes no --modes or --level");
    // Four autopilots play a versus match: none of them stands idle.
    if (o.versus && std::find(o.skills.begin(), o.skills.end(), kIdle) != o.skills.end())
      throw CLI::ValidationError("--versus", "takes no idle skill");
    // Every match is listed before the first is played: a run is bounded.
    const std::uint64_t total = static_cast<std::uint64_t>(o.modes.size()) * o.skills.size() *
                                o.arenas.size() * o.layouts.size() *
                                static_cast<std::uint64_t>(o.seeds);
    if (total > static_cast<std::uint64_t>(kMaxBalanceMatches))
      throw CLI::ValidationError("--seeds", "the run would play " + std::to_string(total) +
                                                " matches; at most " +
                                                std::to_string(kMaxBalanceMatches) + " in one run");
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "brawl balance: " << e.what() << "\n"
        << "Usage: brawl balance [OPTIONS] (brawl balance --help lists them)\n";
    return 2;
  }
  // 0 cannot be typed, since the option's check asks for more than 0; here it means that --jobs
  // was not given.
  if (o.jobs == 0) o.jobs = cores();

  std::vector<BalanceMatch> matches;
  // Each combination gets the same run of seeds, 1 to 13 by default, so two skills or arenas are
  // compared on equal draws.
  for (const std::string& mode : o.modes)
    for (double skill : o.skills)
      for (int arena : o.arenas)
        for (int layout : o.layouts)
          for (int s = 0; s < o.seeds; ++s)
            matches.push_back({.arena = arena,
                               .seed = o.firstSeed + static_cast<std::uint64_t>(s),
                               .layout = layout,
                               .mode = mode,
                               .skill = skill,
                               .level = o.level,
                               .limit = o.limit,
                               .versus = o.versus,
                               .rounds = o.rounds});
  std::vector<BalanceResult> results;
  std::string failure;
  // A failed run prints no report at all: the results of matches that were not played would be
  // blank and skew the figures.
  if (!runAll(matches, o.jobs, results, err, failure)) {
    err << "brawl balance: " << failure << "\n";
    return 1;
  }
  if (o.versus)
    versusReport(out, o, matches, results);
  else
    report(out, o, matches, results);
  return 0;
}

}  // namespace brawl
