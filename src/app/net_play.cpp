/*
 * Runs the two network commands from command line to exit code. Each one parses and checks its
 * options, opens a link, hands that link to a session and then plays the match headless or in the
 * window. The headless path gives the simulation a step exchange that sends the local record ahead
 * of time and blocks until the records of the current step are in; the window path does the same
 * job through callbacks on a lockstep object. Seed, clock and match settings are read from the
 * session's start data on both sides, so that the peers build the same match.
 */
#include "net_play.h"

#include <time.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "frontend/window.h"
#include "game/game.h"
#include "game/versus.h"
#include "net/link.h"
#include "net/session.h"
#include "online/window_net.h"
#include "platform/services.h"
#include "platform/world.h"
#include "sim/autopilot.h"
#include "sim/replay.h"
#include "sim/sim.h"

namespace brawl {

namespace {

namespace vs = state::versus;
using Clock = std::chrono::steady_clock;

// This clock counts CPU time used by the whole process, all threads together, so time spent asleep
// waiting for packets adds nothing to a difference of two readings.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What both commands take besides their own.
struct Common {
  bool headless = false, realtime = false, frameStats = false;
  std::string autopilot, input, dump, record, screenshot, dataDir;
  double after = 3.0;
  // Empty means no autopilot, which a plain number could not tell apart from skill 0.
  std::optional<double> pilot;  // --autopilot's skill, once read
  double delay = 0, jitter = 0, loss = 0;
};

// CLI11 writes into the fields of `c` while it parses, so `c` has to stay alive and in place until
// parse() has returned.
void addCommon(CLI::App& app, Common& c) {
  app.add_flag("--headless", c.headless,
               "play without a window (tests, bots); ends with the match");
  auto* pilot = app.add_option("--autopilot", c.autopilot,
                               "this machine's person plays itself at SKILL: low, middle, high or "
                               "0 to 1")
                    ->type_name("SKILL");
  app.add_option("--input", c.input,
                 "this machine's person plays a `brawl sim` input script (axis, press and hold "
                 "only, written for slot 0)")
      ->type_name("FILE")
      ->excludes(pilot);
  app.add_option("--dump", c.dump, "headless: write the final state as JSON to FILE (- stdout)")
      ->type_name("FILE");
  app.add_option("--record", c.record, "write a replay of the match to FILE")->type_name("FILE");
  app.add_option("--data-dir", c.dataDir,
                 "the window: the folder of the preferences store, for its settings (default: "
                 "the player's)")
      ->type_name("DIR");
  auto* shot = app.add_option("--screenshot", c.screenshot,
                              "the window: save what it shows to FILE, then leave")
                   ->type_name("FILE");
  app.add_flag("--frame-stats", c.frameStats,
               "the window: print at exit what the frames cost (update, render, present, CPU)");
  // Because of needs(shot), giving --after without --screenshot is a parse error. The 3 in the
  // help text repeats the initial value of Common::after, so the two have to change together.
  app.add_option("--after", c.after, "seconds before the screenshot (default 3)")
      ->type_name("SECONDS")
      ->needs(shot)
      ->check(CLI::Validator(checkNotBelowZero, "SECONDS>=0"));
  app.add_flag("--realtime", c.realtime,
               "headless: 60 steps a second, as the window plays (default: as fast as the "
               "others let it)");
  app.add_option("--net-delay", c.delay, "test: hold back what this process sends by MS")
      ->type_name("MS")
      ->check(CLI::Validator(checkBetween(0, 2000), "MS"));
  app.add_option("--net-jitter", c.jitter, "test: and by up to MS more, at random")
      ->type_name("MS")
      ->check(CLI::Validator(checkBetween(0, 2000), "MS"));
  app.add_option("--net-loss", c.loss, "test: drop PERCENT of the input packets this process sends")
      ->type_name("PERCENT")
      ->check(CLI::Validator(checkBetween(0, 100), "PERCENT"));
}

// What the window does not take, or "".
std::string windowProblem(const Common& c) {
  if (c.headless && !c.screenshot.empty()) return "--screenshot: the window's, not --headless";
  if (c.headless && !c.dataDir.empty()) return "--data-dir: the window's, not --headless";
  if (c.headless && c.frameStats) return "--frame-stats: the window's, not --headless";
  // From here on the run is known to be in the window, and the remaining tests refuse the options
  // that only a headless run takes. The first problem found is the one told.
  if (c.headless) return {};
  if (!c.input.empty()) return "--input: headless only (in the window the devices play)";
  if (!c.dump.empty()) return "--dump: headless only";
  if (c.realtime) return "--realtime: headless only (the window plays in real time)";
  return {};
}

// Parses; an exit code when the program is to stop here.
std::optional<int> parse(CLI::App& app, const std::vector<std::string>& args) {
  try {
    // CLI11's parse of a vector takes the words from its back, so they are handed over reversed:
    // {"--port", "7000"} goes in as {"7000", "--port"}.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to stay first; placed below the
    // general one, --help would print a usage error and end with 2.
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << usageError(app.get_name(), e.what());
    return 2;
  }
  return std::nullopt;
}

// The local person's autopilot, if any, and its script read; false (and a
// line) for a bad skill or a bad file.
bool pilotOf(Common& c, const std::string& who) {
  // The script is checked here, before a link is opened, so a bad file ends the command with 2 and
  // no peer ever sees it. The run itself is given the path again later.
  if (!c.input.empty())
    if (std::string no = netInputProblem(c.input); !no.empty()) {
      std::cerr << who << ": " << no << "\n";
      return false;
    }
  // No --autopilot is a success that leaves c.pilot empty; only a word that parseSkill refuses
  // makes this false.
  if (c.autopilot.empty()) return true;
  c.pilot = parseSkill(c.autopilot);
  if (!c.pilot)
    std::cerr << usageError(who, "--autopilot: must be low, middle, high or a number from 0 to 1");
  return c.pilot.has_value();
}

// The lockstep as `brawl sim`'s run asks for it: each step waits for its
// records, and the figures of the match are told at the end.
class SessionExchange final : public StepExchange {
 public:
  // Keeps only a reference to the session, which must outlive this object.
  SessionExchange(net::Session& s, bool paced, std::string who)
      : s_(s), paced_(paced), who_(std::move(who)) {}

  int localSlot() const override { return s_.localSlot(); }

  bool before(std::uint64_t step, const vs::SlotInput& local,
              std::array<vs::SlotInput, vs::kSlots>& records, std::vector<int>& handed) override {
    // Order matters in this method: pace, read, submit, wait, then collect. A session that ends at
    // any of these points throws net::Ended, which becomes a printed reason and false.
    const double cpu0 = cpuSeconds();
    try {
      const auto n = static_cast<std::uint32_t>(step);
      // The pace is counted from the first step asked for, not from construction, so setup time in
      // between does not make the first steps late.
      if (!start_) start_ = Clock::now();
      if (paced_) {
        // Steps fall due 1/60 s apart; what arrives meanwhile is taken at once.
        const auto due = *start_ + std::chrono::microseconds((step - 1) * 1'000'000 / 60);
        // Rounding up turns a remaining 0.4 ms into 1 instead of 0, which would make the loop
        // spin. The clock is read again on each pass, so a call that returns early does no harm.
        for (auto now = Clock::now(); now < due; now = Clock::now())
          s_.service(
              static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
      }
      // What came is read before the record goes, so that it carries the
      // newest acknowledgement and, from the host, the newest of the others.
      s_.service(0);
      // The local record is meant for a later step: with a delay of 3, the input read at step 10
      // is played at step 13, which gives it three steps to reach the others. It has to go out
      // before the wait below, or peers could each sit waiting for a record that another has not
      // sent.
      s_.submit(n + static_cast<std::uint32_t>(s_.delay()), local);
      // This first look with 0 separates steps whose records are already here from those that
      // stall, so waits_ goes up once per stalled step however long the stall is.
      if (!s_.ready(n, 0)) {
        ++waits_;
        const auto began = Clock::now();
        bool said = false;
        while (!s_.ready(n, 2)) {
          // Told once per stalled step, after a full second. Slots are shown counting from 1, so
          // missing slots 0 and 2 read "P1, P3".
          if (!said && Clock::now() - began > std::chrono::seconds(1)) {
            std::string whom;
            for (int s : s_.missing(n))
              whom += (whom.empty() ? "P" : ", P") + std::to_string(s + 1);
            say("waiting for " + whom);
            said = true;
          }
        }
        const auto waited = Clock::now() - began;
        waitedFor_ += waited;
        // The steps after a wait keep their pace from its end.
        if (paced_) *start_ += waited;
      }
      records = s_.records(n);
      for (int s = 0; s < vs::kSlots; ++s)
        if (s_.handedOver(s, n) && !handed_[static_cast<std::size_t>(s)]) {
          // The flag stays set for the rest of the match, so a slot is put in `handed` at one step
          // only, the first at which the session says it was handed over.
          handed_[static_cast<std::size_t>(s)] = true;
          handed.push_back(s);
        }
      // Reached only when the step completes; a step cut short by net::Ended adds nothing to the
      // CPU figure.
      cpu_ += cpuSeconds() - cpu0;
      return true;
    } catch (const net::Ended& e) {
      say(e.why);
      stopped_ = true;
      return false;
    }
  }

  bool hashed(std::uint64_t step, std::uint64_t hash) override {
    try {
      // Handing over the state's hash can also end the session, and that is treated just as in
      // before(): the reason is told and the run is asked to stop.
      s_.hashed(static_cast<std::uint32_t>(step), hash);
      return true;
    } catch (const net::Ended& e) {
      say(e.why);
      stopped_ = true;
      return false;
    }
  }

  void done(std::uint64_t step, bool over) override {
    // There are three endings. A match played out is finished, one broken off on this side leaves
    // the session, and one the session itself ended needs neither call. report() divides by
    // steps_, so it belongs after this.
    steps_ = step;
    if (over)
      s_.finish(static_cast<std::uint32_t>(step));
    else if (!stopped_)
      s_.leave();
    // Any end short of the match's own counts as stopped, including one that came from this side,
    // and playHeadless turns that into exit code 1.
    stopped_ = stopped_ || !over;
  }

  bool stopped() const { return stopped_; }

  // One line of figures: the delay and round trip, the steps that waited,
  // what was sent, what was dropped unread.
  void report() const {
    // This is match time, not elapsed time: 3600 steps are 60 seconds even if they ran faster, so
    // 120 KB sent would be shown as 2 KB/s.
    const double seconds = static_cast<double>(steps_) / 60.0;
    const double kb = static_cast<double>(s_.bytesSent()) / 1024.0;
    char line[400];
    // A match that ended before its first step has steps_ at 0; the conditions in the arguments
    // then print 0.0 instead of dividing by zero.
    std::snprintf(line, sizeof line,
                  "delay %d steps, round trip %.1f ms; %llu steps, %llu waited (%.2f %%, %.2f s); "
                  "sent %.1f KB (%.2f KB/s at 60 steps a second); network %.1f us of CPU a "
                  "step; %llu messages dropped",
                  s_.delay(), s_.roundTripMs(), static_cast<unsigned long long>(steps_),
                  static_cast<unsigned long long>(waits_),
                  steps_ ? 100.0 * static_cast<double>(waits_) / static_cast<double>(steps_) : 0.0,
                  std::chrono::duration<double>(waitedFor_).count(), kb,
                  seconds > 0 ? kb / seconds : 0.0,
                  steps_ ? cpu_ * 1e6 / static_cast<double>(steps_) : 0.0,
                  static_cast<unsigned long long>(s_.droppedMessages()));
    say(line);
  }

 private:
  // Goes to stderr, apart from the JSON that `--dump -` puts on stdout.
  void say(const std::string& line) const { std::cerr << who_ << ": " << line << "\n"; }

  net::Session& s_;
  bool paced_;
  std::string who_;
  // Empty until the first before(); when paced, it moves forward by the length of each stall, so
  // it is not the true start time afterwards.
  std::optional<Clock::time_point> start_;
  std::array<bool, vs::kSlots> handed_{};
  std::uint64_t waits_ = 0, steps_ = 0;
  Clock::duration waitedFor_{};
  double cpu_ = 0;
  bool stopped_ = false;
};

// The match on `session`, headless; the exit code.
int playHeadless(net::Session& session, const Common& c, const std::string& who) {
  const std::optional<double> pilot = c.pilot;
  SessionExchange exchange(session, c.realtime, who);
  const net::Start& start = session.start();
  NetRun run;
  run.exchange = &exchange;
  run.seed = start.seed;
  run.now = start.now;
  run.config = start.config;
  run.pilot = pilot;
  run.inputFile = c.input;
  run.dump = c.dump;
  run.recordFile = c.record;
  std::cerr << who << ": the match starts: you are P" << session.localSlot() + 1 << ", delay "
            << session.delay() << " steps\n";
  const int code = runNetMatch(run, std::cout, std::cerr);
  // The figures are printed whatever the result. A failure code from the run then takes
  // precedence, and a stopped match turns a 0 into 1.
  exchange.report();
  if (code != 0) return code;
  return exchange.stopped() ? 1 : 0;
}

// The match on `session` in the window; the exit code.
int playWindow(net::Session& session, const Common& c, const std::string& who,
               const WindowPlayer& play) {
  const std::optional<double> pilot = c.pilot;
  const net::Start& start = session.start();
  GameConfig config;
  config.seed = start.seed;
  config.clockStartTicks = start.now;
  config.firstScene = start.config.arena;
  if (!c.dataDir.empty()) config.prefsDir = c.dataDir;
  WindowOptions window;
  window.frameStats = c.frameStats;
  if (!c.screenshot.empty()) {
    window.screenshot = c.screenshot;
    window.screenshotAfter = c.after;
  }
  std::unique_ptr<ReplayRecorder> recorder;
  if (!c.record.empty()) {
    // The recorder is made before the window opens, so a replay file that cannot be written ends
    // the command with the error's own exit code.
    try {
      recorder = std::make_unique<ReplayRecorder>(c.record, config.dataDir, window.advertSeconds);
    } catch (const ReplayError& e) {
      std::cerr << e.what() << "\n";
      return e.exitCode;
    }
    // These callbacks hold references to locals of this function, which is sound because they are
    // used while play() runs and the locals live until it returns.
    window.recordBefore = [&](World& w, bool frozen) { recorder->beforeStep(w, frozen); };
    window.recordAfter = [&](World& w) { recorder->afterStep(w); };
  }
  // The match is set up before the first scene exists, and the recorder begins after that, so the
  // recording starts from a world that already has the versus settings.
  config.beforeFirstScene = [&](World& w) {
    versus::begin(w, start.config);
    if (recorder) recorder->begin(w, config);
  };
  online::WindowLockstep lockstep(session, pilot);
  window.lockstep = [&](World& w, const vs::SlotInput& own) { return lockstep.step(w, own); };
  window.netLine = [&] { return lockstep.line(); };
  window.netStopped = [&] { return lockstep.endedWhy(); };
  window.idle = [&](int ms) { lockstep.idle(ms); };
  std::cerr << who << ": the match starts: you are P" << session.localSlot() + 1 << ", delay "
            << session.delay() << " steps\n";
  const int code = play(
      config, window,
      [&](World& w) {
        if (recorder) recorder->attach(w);
      },
      [&](World& w) {
        lockstep.leave();
        if (recorder) recorder->detach(w);
      });
  return code;
}

net::Faults faultsOf(const Common& c, std::uint64_t seed) {
  return {.delayMs = c.delay, .jitterMs = c.jitter, .lossPercent = c.loss, .seed = seed};
}

}  // namespace

int runHost(const std::vector<std::string>& args, const WindowPlayer& play) {
  CLI::App app{
      "Hosts a versus match over the network: shows the address and port to give the others "
      "and waits until every person's place is taken (the host's person takes the first).",
      "brawl host"};
  // Held as an int for the range check; 1 to 65535 fits 16 bits, so the later cast loses nothing.
  int port = net::kDefaultPort;
  std::string bind = "0.0.0.0";
  int scene = 1;
  std::uint64_t seed = 1;
  Common c;
  app.add_option("--port", port, "the UDP port to listen on (default 7777)")
      ->type_name("P")
      ->check(CLI::Range(1, 65535));
  app.add_option("--bind", bind,
                 "the address to listen on: 0.0.0.0 (default: every interface, so that others "
                 "can reach it) or one of this machine's, such as 127.0.0.1 for this machine alone")
      ->type_name("ADDRESS");
  app.add_option("--scene", scene, "the arena every round is fought in (default 1)")
      ->type_name("N")
      ->check(CLI::Range(1, net::kMaxArena));
  app.add_option("--seed", seed, "random seed (default 1)")
      ->type_name("S")
      ->check(CLI::Validator(checkSeed, "S>=0"));
  VersusArgs va;
  addVersusOptions(app, va, "--scene is its arena (default 1)", false, false);
  addCommon(app, c);
  if (auto code = parse(app, args)) return *code;
  vs::Config config;
  try {
    // Counting the option tells a --teams given by the player from one left at its default.
    config = versusConfig(va, app.count("--teams") > 0);
    int people = 0;
    for (vs::Seat s : config.seats) people += s == vs::Seat::Person;
    // ValidationError is a ParseError, so the handler below reports it like any error from
    // versusConfig and the command ends with 2. Two Person seats and one other make `people` 2,
    // which passes.
    if (people < 2)
      throw CLI::ValidationError("--versus", "a match over the network needs two people or more");
  } catch (const CLI::ParseError& e) {
    std::cerr << usageError("brawl host", e.what());
    return 2;
  }
  // Set after versusConfig, whose result replaces the whole config and would overwrite an earlier
  // value.
  config.arena = scene;
  if (std::string no = windowProblem(c); !no.empty()) {
    std::cerr << usageError("brawl host", no);
    return 2;
  }
  if (!pilotOf(c, "brawl host")) return 2;

  std::string why;
  // The faults' seed is odd even if the product wraps, so it is never 0: --seed 1 gives 3.
  auto link =
      net::Link::listen(bind, static_cast<std::uint16_t>(port), faultsOf(c, seed * 2 + 1), why);
  if (!link) {
    std::cerr << "brawl host: " << why << "\n";
    return 1;
  }
  // The wildcard address means every interface and is nothing a peer could connect to, so the
  // machine's own addresses are listed in its place, with loopback as the last resort.
  std::vector<std::string> addresses =
      bind == "0.0.0.0" ? net::localAddresses() : std::vector<std::string>{bind};
  if (addresses.empty()) addresses.push_back("127.0.0.1");
  std::string shown;
  for (const std::string& a : addresses)
    shown += (shown.empty() ? "" : " or ") + a + ":" + std::to_string(link->port());
  // std::endl flushes, so the line is visible before the wait for players begins, even when stdout
  // is a pipe.
  std::cout << "brawl host: give the others " << shown << " (brawl join ADDRESS:PORT)" << std::endl;
  net::Start start;
  start.seed = seed;
  // Read once, on the host, and passed on in the start data, so that all peers run the match from
  // the same clock value and not from their own.
  start.now = WallClock::realNowTicks();
  start.config = config;
  auto say = [](const std::string& line) { std::cerr << "brawl host: " << line << "\n"; };
  auto session = net::Session::host(
      std::move(link), start, online::hello(), say, [] { return true; }, why);
  if (!session) {
    std::cerr << "brawl host: " << why << "\n";
    return 1;
  }
  return c.headless ? playHeadless(*session, c, "brawl host")
                    : playWindow(*session, c, "brawl host", play);
}

// Takes no seed, scene or versus options: those come from the host through the session's start
// data. The checks run in the host's order, with bad input ending in 2 before any connection is
// tried and a failed link or session ending in 1.
int runJoin(const std::vector<std::string>& args, const WindowPlayer& play) {
  CLI::App app{"Joins a versus match hosted with `brawl host`.", "brawl join"};
  std::string where;
  Common c;
  app.add_option("HOST:PORT", where, "the address and port the host showed (127.0.0.1:7777)")
      ->required();
  addCommon(app, c);
  if (auto code = parse(app, args)) return *code;
  std::string bad;
  const auto to = online::parseHostPort(where, bad);
  if (!to) {
    std::cerr << usageError("brawl join", bad);
    return 2;
  }
  if (std::string no = windowProblem(c); !no.empty()) {
    std::cerr << usageError("brawl join", no);
    return 2;
  }
  if (!pilotOf(c, "brawl join")) return 2;
  std::string why;
  // The faults' draws are seeded by the port, so a test repeats.
  auto link = net::Link::connect(
      to->host, to->port, faultsOf(c, static_cast<std::uint64_t>(to->port) * 7919), 5000, why);
  if (!link) {
    std::cerr << "brawl join: " << why << "\n";
    return 1;
  }
  auto say = [](const std::string& line) { std::cerr << "brawl join: " << line << "\n"; };
  auto session = net::Session::join(
      std::move(link), online::hello(), say, [] { return true; }, why);
  if (!session) {
    std::cerr << "brawl join: " << why << "\n";
    return 1;
  }
  return c.headless ? playHeadless(*session, c, "brawl join")
                    : playWindow(*session, c, "brawl join", play);
}

}  // namespace brawl
