// `brawl sim`: the game without a window, driven by a script of input actions
// for a span of game time, ending with a JSON dump of what happened. The same
// arguments give the same dump byte for byte (give --now: the real clock moves).
//
// Frames run with an unscaled delta of 1/60 s until the game clock reaches
// --seconds, or until --seconds x 10 + 60 s of unscaled time (a paused game),
// or until the game quits. Frame n runs at unscaled time n/60 s; an action at
// `at` seconds is applied just before the first frame whose time reaches it,
// actions of one frame in file order:
//   {"at": 1, "axis": "Horizontal", "value": -1}   held until changed
//   {"at": 1, "press": "Jump"}                     down for that frame only
//   {"at": 1, "hold": "AttckHand", "for": 2}       down from `at` for `for` s
//   {"at": 1, "click": "Pasue.NextLevel"}          the first shown, interactable
//                                                  button bound to it is clicked
//   {"at": 1, "call": "Pasue.NextLevel"}           the operation of the first live
//                                                  component of the type, called
//                                                  directly (shown or not)
//   {"at": 1, "ads": "Skipped"}                    how adverts end from now on
//   {"at": 1, "clock": -3600}                      wall clock moved by seconds
// A press or hold of "Jump" also calls PlayerMove.DubleJump, as the window's
// jump control does.
//
// The dump (keys sorted): adverts [{placement, frame}], events [{frame, kind,
// ...}: "sceneLoaded" scene, "buttonNotFound" op, "callNotFound" op, "sound"
// clip and object (the source's name, null for a sound at a point), "openUrl"
// url], frame, log, objects [{name, tag, shown (it and its parents), x, y,
// rotation (degrees), scale [x, y] (world, 4 decimals), and by widget kind:
// text (text, world text, button, input field), interactable (button), color
// [r, g, b, a] (text colour of a text, colour of an image), value and max
// (slider)}], prefs {key: value}, scene, shared {"Class.field": value}, time (6
// decimals); with --trace S also trace [{frame, time, scene, shared}], one
// sample at the first frame whose game time reaches each multiple of S (at most
// one a frame).
//
// --replay FILE plays a run recorded in the window (sim/replay.h) instead: its
// scene, seed, clock and stored values, its steps as the window took them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/versus.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace brawl {

class World;

// A preferences folder for one run, removed with everything in it at the end
// (`path` is empty when none could be made).
struct TempStore {
  std::filesystem::path path;
  TempStore();
  ~TempStore();
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;
};

// `args` are the options after "sim". Returns the exit code: 0 done, 1 a data
// error (scene data, the game failing), 2 bad usage or a bad --prefs / --input
// file. Usable in-process: the shared state is reset first, and a store made for
// the run is removed at the end.
int runSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same on a command line whose argv[0] is "sim"; standard output and error.
int runSim(int argc, char** argv);

// A versus match whose people's records pass between machines (`brawl host`,
// `brawl join`): what the run asks of the network around each step. The
// network decides only when a step runs, never what it computes: the step
// gets the same records on every machine.
class StepExchange {
 public:
  virtual ~StepExchange() = default;
  // The place of this machine's person, or -1.
  virtual int localSlot() const = 0;
  // Before step `step`: `local` is this machine's person's record, made now
  // for a step a few ahead. Fills `records` with every person's record for
  // `step`, waiting for them as long as it must, and `handed` with the places
  // a computer fighter plays from this step on. False: the run ends here.
  virtual bool before(std::uint64_t step, const state::versus::SlotInput& local,
                      std::array<state::versus::SlotInput, state::versus::kSlots>& records,
                      std::vector<int>& handed) = 0;
  // After every kExchangeHashEvery-th step: a hash of the shared state and the
  // fighters' places. False: the run ends here (the machines disagree).
  virtual bool hashed(std::uint64_t step, std::uint64_t hash) = 0;
  // The run is over after `step`: the match decided (`over`) or stopped.
  virtual void done(std::uint64_t step, bool over) = 0;
};
inline constexpr std::uint64_t kExchangeHashEvery = 60;

// FNV-1a over the shared state, the fighters' places and the round wins: what
// two machines playing the same match agree on, bit for bit.
std::uint64_t matchHash(World& w);

// One machine's run of a network match: the set-up every machine shares (seed,
// wall clock, versus set-up, its arena as the scene) and what is this
// machine's own: who plays its person's place (the autopilot at `pilot`, or the
// controls of the `inputFile` script, whose actions are for slot 0 and drive
// the place whatever its slot; or nobody), the dump and the recording. It ends
// with the match. Exit codes as runSim's; 1 too when the match stopped early.
struct NetRun {
  StepExchange* exchange = nullptr;
  std::uint64_t seed = 1;
  std::int64_t now = 1;
  state::versus::Config config;
  std::optional<double> pilot;
  std::string inputFile, dump, recordFile;
};
int runNetMatch(const NetRun& run, std::ostream& out, std::ostream& err);
// What is wrong with a network match's `inputFile` (one line), or "": read
// before anyone is waited for.
std::string netInputProblem(const std::filesystem::path& inputFile);

// Checks of numeric options that say what is wrong in a few words (the command
// line library's own give the whole range of a double): "" when `text` is a
// number of that kind, else the complaint. For CLI::Validator.
std::string checkNotBelowZero(const std::string& text);
std::string checkAboveZero(const std::string& text);
// A number from `least` to `most`.
std::function<std::string(const std::string&)> checkBetween(double least, double most);
// A whole number from 1 to `most`.
std::function<std::string(const std::string&)> checkCount(long long most);
// A seed: a whole number that fits 64 bits, 0 or more (a negative one would
// wrap into the unsigned seed).
std::string checkSeed(const std::string& text);
// One line for a bad command line: what is wrong, cut, and where the help is.
std::string usageError(const std::string& program, const std::string& what);

// The versus options of a command line, for `brawl sim`, the window's
// `brawl --versus` and `brawl host`: --versus S0,S1,S2,S3 and the options that
// need it (--rounds, --teams, --versus-modes, --autopilot-slot, --cpu-skill).
struct VersusArgs {
  std::string seats, teams, modes;
  int rounds = 3;
  std::vector<std::string> autopilots, cpuSkills;
};
// Adds them; `arena` ends --versus's help (where the arena comes from). A
// network host takes no --autopilot-slot (`pilots` off: each machine's driver
// is its own business) and its others without --versus (`needVersus` off).
CLI::Option* addVersusOptions(CLI::App& app, VersusArgs& args, const std::string& arena,
                              bool pilots = true, bool needVersus = true);
// The match they give (its arena left at 1); throws CLI::ValidationError
// saying what is wrong. Without --versus (`seats` empty) the places are human,
// human, cpu, cpu.
state::versus::Config versusConfig(const VersusArgs& args, bool teamsGiven);

// The --input script on a game played elsewhere (a window): before() applies
// the actions due at the frame about to run, after() lets held buttons go.
// A button that is not found is skipped. A bad file throws std::runtime_error
// with the same line `brawl sim` gives.
class InputScript {
 public:
  explicit InputScript(const std::filesystem::path& file);
  ~InputScript();
  InputScript(InputScript&&) noexcept;
  void before(World& w);
  void after(World& w);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brawl
