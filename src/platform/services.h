// Services the behaviours use, each with the headless behaviour that tests and
// `brawl sim` run on. The window front end drives the same objects (it feeds
// input, draws adverts, plays the recorded sounds), so the game logic never
// knows whether a window exists.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/types.h"

namespace brawl {

// ---- Input: the on-screen joystick and buttons (or their keyboard / pad stand-ins).
class Input {
 public:
  float axis(std::string_view name) const;
  bool pressed(std::string_view name) const;  // went down this frame
  bool held(std::string_view name) const;

  void setAxis(std::string_view name, float value);  // clamped to [-1, 1]
  void press(std::string_view name);                 // down now (pressed this frame)
  void release(std::string_view name);
  // Called by the world at the end of each frame: "pressed" lasts one frame.
  void endFrame();

 private:
  struct Button {
    bool held = false;
    bool pressed = false;
  };
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, Button, std::less<>> buttons_;
};

// ---- Wall clock: 100-ns ticks since 0001-01-01 00:00 local time.
class WallClock {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  // Ticks of the real local clock now.
  static std::int64_t realNowTicks();

  explicit WallClock(std::int64_t startTicks) : start_(startTicks) {}
  std::int64_t now() const;
  // Simulated or real time passing (unscaled).
  void advance(double seconds);
  // Moves the clock by a signed amount (the player changing the device clock).
  void shift(double seconds);

 private:
  std::int64_t start_;
  std::int64_t offset_ = 0;
  std::int64_t elapsedTicks_ = 0;
  double carry_ = 0.0;
};

// ---- Audio: what played, where and when. The front end plays the clips.
struct SoundEvent {
  std::string clip;
  ObjectRef source;  // none for a sound at a point
  Vec2 position;
  double delay = 0.0;
  std::uint64_t frame = 0;
};

class Audio {
 public:
  virtual ~Audio() = default;
  virtual void play(const SoundEvent& e) { played.push_back(e); }
  virtual void setPausedAll(bool paused) { paused_ = paused; }
  bool pausedAll() const { return paused_; }
  std::vector<SoundEvent> played;

 private:
  bool paused_ = false;
};

// ---- Adverts: at most one showing; results Failed, Skipped, Finished.
enum class AdResult { Failed, Skipped, Finished };
const char* adResultName(AdResult r);

struct ShownAdvert {
  std::string placement;
  std::uint64_t frame = 0;
};

class Adverts {
 public:
  using Handler = std::function<void(AdResult)>;

  void initialize(std::string_view gameId);
  bool initialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool isShowing() const { return showing_.has_value(); }
  bool isReady() const { return initialized_ && !showing_; }
  // Shows `placement` when ready; a request while one shows, or while none is
  // ready, shows nothing. A request before initialisation reports Failed.
  void show(std::string_view placement, Handler handler = {});

  // What the current advert will report when it ends by itself (headless runs
  // and the window's house advert both use it). Finished by default.
  void setScriptedResult(AdResult r) { scripted_ = r; }
  AdResult scriptedResult() const { return scripted_; }
  // Seconds an advert stays up before it ends by itself.
  void setDuration(double seconds) { duration_ = seconds; }
  double duration() const { return duration_; }

  // Unscaled time passing; ends the advert that has run its course.
  void update(double unscaledSeconds, std::uint64_t frame);
  // The viewer closed it early (the window's close control): Skipped for a
  // rewarded placement, otherwise just closed.
  void closeEarly();
  std::optional<std::string> showingPlacement() const;
  double showingElapsed() const { return elapsed_; }

  std::vector<ShownAdvert> shown;

 private:
  void finish(AdResult r);
  bool initialized_ = false;
  std::string gameId_;
  std::optional<std::string> showing_;
  Handler handler_;
  double elapsed_ = 0.0;
  double duration_ = 5.0;
  AdResult scripted_ = AdResult::Finished;
  std::uint64_t frame_ = 0;
  std::vector<std::pair<Handler, AdResult>> pendingFailures_;
};

// ---- Analytics: an asynchronous dependency check, then collection switched on.
// A local service: nothing is recorded while collection is off; while it is
// on, each event becomes one JSON line ({"event": name, "time": local time,
// parameters...}) handed to the sink, which the game's set-up points at a file
// in the player's data folder (platform/analytics_file.h). Nothing leaves the machine.
class Analytics {
 public:
  using Value = std::variant<std::int64_t, double, std::string>;
  using Params = std::map<std::string, Value, std::less<>>;
  using Sink = std::function<void(const std::string& line)>;

  // The handler runs on a later frame (from update()), never inside this call.
  void checkDependencies(std::function<void(bool available)> done);
  // Switching collection on records "session_start".
  void setCollectionEnabled(bool on);
  bool collectionEnabled() const { return collecting_; }
  // Records an event while collection is on; does nothing otherwise.
  void logEvent(std::string_view event, const Params& params = {});
  void setSink(Sink sink) { sink_ = std::move(sink); }
  // Local wall-clock ticks (see WallClock) for the events' time; none: no time.
  void setClock(std::function<std::int64_t()> now) { now_ = std::move(now); }
  // The lines recorded in this run, oldest first (the latest 256).
  const std::vector<std::string>& recorded() const { return recorded_; }
  void update();

 private:
  std::vector<std::function<void(bool)>> pending_;
  bool collecting_ = false;
  Sink sink_;
  std::function<std::int64_t()> now_;
  std::vector<std::string> recorded_;
};

// ---- Opening an address in the store or browser. Never goes through a shell.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) { opened.push_back(url); }
  std::vector<std::string> opened;
};

}  // namespace brawl
