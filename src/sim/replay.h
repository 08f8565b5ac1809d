// Replays: what a run in the window was given, step by step, so that the
// window can show it again and `brawl sim --replay` can reproduce its final
// state exactly. The file is JSON lines (docs/replay-format.md): a header
// (format version, build, scene data hash, seed, wall clock, first scene,
// advert length, the stored values the run started from), then one line for
// each step whose input changed and one for each outside act (a click, an
// operation call, an advert closed early), then {"end": steps}.
//
// The recording is taken at the world's edge, so it holds whatever drove the
// run: keyboard, controller, touch, the settings screen, an --input script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/prefs.h"
#include "platform/services.h"
#include "state/shared.h"
#include "state/versus.h"

namespace brawl {

class World;
struct GameConfig;

inline constexpr int kReplayVersion = 1;
// Every step of the window's world is this long.
inline constexpr double kReplayStep = 1.0 / 60.0;
// What a replay may hold: a day of play (the recording stops there), lines of
// at most a mebibyte, a file of at most 64 MiB (a day of busy play is a few
// dozen), an advert of at most an hour.
inline constexpr std::uint64_t kMaxReplaySteps = 24ull * 60 * 60 * 60;
inline constexpr std::size_t kMaxReplayLineBytes = 1u << 20;
inline constexpr std::size_t kMaxReplayBytes = 64u << 20;
inline constexpr double kMaxReplayAdvertSeconds = 3600.0;

// The game's version and a hash of the sources it was built from.
const std::string& buildId();
// A hash of every file of the scene data folder, names and contents (hex).
std::string sceneDataHash(const std::filesystem::path& dataDir);

// A replay that cannot be played: `exitCode` 2 for a malformed file (the
// message names the file and line), 1 for one made by another build or on
// other scene data, or one whose run no longer matches the world.
struct ReplayError : std::runtime_error {
  ReplayError(int code, const std::string& why) : std::runtime_error(why), exitCode(code) {}
  int exitCode;
};

// Writes a replay of the world it watches.
class ReplayRecorder {
 public:
  // Opens the file (ReplayError 2 when it cannot be written).
  ReplayRecorder(const std::filesystem::path& file, const std::filesystem::path& dataDir,
                 double advertSeconds);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // On the ready world just before its first scene loads (GameConfig's
  // beforeFirstScene): the header.
  void begin(World& w, const GameConfig& config);
  // Once the first scene is in: from now on outside acts are written.
  void attach(World& w);
  // Just before and just after each step's world work.
  void beforeStep(World& w, bool frozen);
  void afterStep(World& w);
  // Stops watching the world and writes the end line (the destructor writes
  // it too, for a world that is already gone).
  void detach(World& w);
  // True once a line could not be written (a full disk): said in one line on
  // standard error, and the recording stopped there.
  bool failed() const { return failed_; }

 private:
  struct Baseline;
  void capture(World& w);
  void finish();
  void write(nlohmann::json line);
  std::filesystem::path file_;
  int fd_ = -1;
  bool failed_ = false;
  std::filesystem::path dataDir_;
  double advertSeconds_;
  std::unique_ptr<Baseline> base_;
  World* world_ = nullptr;  // attached to
  std::uint64_t steps_ = 0;
  bool frozen_ = false;
  bool finished_ = false;
  std::uint64_t match_ = 0;  // the versus match under way as it began (0: none)
};

// A replay read and checked against this build and scene data.
struct Replay {
  std::uint64_t seed = 1;
  std::int64_t now = 0;  // wall clock ticks at the start
  int scene = 0;
  double advertSeconds = 4.0;
  std::map<std::string, PrefValue> prefs;
  std::optional<state::versus::Config> versus;  // a versus match's set-up
  // A step line, kept as its text (checked when read, parsed when played):
  // the replay takes under twice its size in memory.
  struct Line {
    std::uint32_t step = 0;
    std::uint32_t number = 0;  // in the file, for messages
    std::uint32_t begin = 0;   // in `text`; it ends where the next one begins
  };
  std::vector<Line> lines;
  std::string text;
  std::uint64_t steps = 0;  // steps the run took
  std::filesystem::path file;
};

// Throws ReplayError.
Replay readReplay(const std::filesystem::path& file, const std::filesystem::path& dataDir);

// The stored values a replay starts from, put in the store.
void writeReplayPrefs(World& w, const Replay& r);

// Feeds a replay to a world, a step at a time.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(const Replay& r) : replay_(r) {}
  // Before step n+1: applies its lines; true when the world stood still in it
  // (an advert up). Throws ReplayError 1 when the world no longer matches.
  bool next(World& w);
  bool done() const { return step_ >= replay_.steps; }
  std::uint64_t step() const { return step_; }

 private:
  const Replay& replay_;
  std::size_t line_ = 0;
  std::uint64_t step_ = 0;
  bool frozen_ = false;
};

// One step of the world as the window takes it: frozen under an advert.
void replayStep(World& w, bool frozen);

}  // namespace brawl
