// Versus over the network from the versus screen, driven by made-up SDL
// events as the window would pass them on: a host's window and a joiner's (in
// a process of its own, as on another machine) go from HOST and JOIN to the
// same first state of a match, play it to its result, REMATCH with a new seed
// and go back to the MENU; a refused JOIN and a malformed address each show
// their line. Loopback only; every wait is bounded and each side stops by
// itself.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/screen.h"
#include "frontend/versus_screen.h"
#include "frontend/widget_focus.h"
#include "frontend/window.h"
#include "frontend_fixture.h"
#include "net/link.h"
#include "online/window_net.h"
#include "platform/world.h"
#include "sim/sim.h"
#include "state/keys.h"
#include "state/versus.h"

namespace brawl {
namespace {

namespace vs = state::versus;
using fe::VersusScreens;
using Kind = VersusScreens::Kind;
using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kPort = 27720;
// A bound on every wait: a side that has not got there by then has failed.
constexpr auto kBound = std::chrono::seconds(120);

// One machine's window: its menu world and screen, the network behind the
// versus screen, and the screen of the world shown now, switched as the
// window switches (WindowOptions::next).
struct Side {
  testing::Window menu{0, 0};
  online::WindowNet net;
  WindowOptions options;
  World* shown = nullptr;
  std::unique_ptr<fe::Screen> match;
  std::uint64_t firstState = 0;  // the hash of the match's world as it was made

  explicit Side(online::WindowNet::Options o) : net(WindowOptions{}, std::move(o)) {
    menu.returning();
    net.setMenu(menu.world());
    menu.screen.setNet(&net);
    options = net.menuOptions();
    shown = &menu.world();
  }
  fe::Screen& screen() { return match ? *match : menu.screen; }
  int frames = 0;
  void frame() {
    // In a match this machine's person runs to and fro and hits.
    if (match && !resultShown()) {
      ++frames;
      send(testing::keyEvent(frames % 2 == 0, SDL_SCANCODE_J));
      if (frames % 60 == 0) {
        const bool right = frames / 60 % 2 == 0;
        send(testing::keyEvent(false, right ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT));
        send(testing::keyEvent(true, right ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT));
      }
    }
    screen().step(1.0 / 60.0);
    if (options.idle) options.idle(1);
    if (auto next = net.next()) {
      options = next->options;
      shown = next->world;
      match.reset();
      if (shown != &menu.world()) {
        firstState = matchHash(*shown);
        match = std::make_unique<fe::Screen>(*shown, menu.canvas.renderer(), testing::fonts());
        match->setLockstep(options.lockstep, options.netLine, options.netStopped);
        match->setNet(&net);
        match->noticeScene();
      }
    }
  }
  void send(const SDL_Event& e) { screen().handle(e, menu.size); }
  void tap(SDL_Scancode sc) {
    send(testing::keyEvent(true, sc));
    frame();
    send(testing::keyEvent(false, sc));
    frame();
  }
  void type(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text.c_str());
    send(e);
    frame();
  }
  VersusScreens& versus() { return screen().versus(); }
  // What the screen knows of the network match: whether it stopped.
  VersusScreens::Now now() const {
    VersusScreens::Now n;
    if (match && options.netStopped) n.netStopped = options.netStopped();
    return n;
  }
  std::optional<VersusScreens::Item> focused() {
    const fe::FocusTarget* t = screen().focus().target();
    if (!t || !screen().focusScreen()) return std::nullopt;
    return versus().itemOf(t->id, now());
  }
  bool focusOn(Kind kind, int index = 0) {
    for (int i = 0; i < 40; ++i) {
      if (auto it = focused(); it && it->kind == kind && it->index == index) return true;
      tap(SDL_SCANCODE_TAB);
    }
    return false;
  }
  void press(Kind kind, int index = 0, int times = 1) {
    if (!focusOn(kind, index)) return;
    for (int i = 0; i < times; ++i) tap(SDL_SCANCODE_RETURN);
  }
  // From the menu's PLAY: down to VERSUS and press it.
  void openVersus() {
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    frame();
  }
  bool onMatch() const { return match != nullptr; }
  // Frames until `done` (or the bound).
  bool until(const std::function<bool()>& done) {
    const auto end = Clock::now() + kBound;
    while (!done()) {
      if (Clock::now() > end) return false;
      frame();
    }
    return true;
  }
  bool resultShown() { return versus().layer(now()) == VersusScreens::Layer::Result; }
  // The result is up (and drawn, as the window draws every frame: the focus
  // is on what was drawn).
  bool resultUp() {
    if (!onMatch() || !resultShown()) return false;
    for (SDL_Scancode k : {SDL_SCANCODE_J, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT})
      send(testing::keyEvent(false, k));
    screen().draw(1600, 900, 1.0);
    return true;
  }
};

// What the joining process tells the test: each match's first state.
struct Report {
  std::uint64_t hash[2]{}, seed[2]{};
  int failures = 0;
};

bool readAll(int fd, void* to, std::size_t n) {
  auto* p = static_cast<char*>(to);
  while (n > 0) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, 150'000) <= 0) return false;
    const ssize_t got = read(fd, p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// The joining machine: JOIN, the address typed, then whatever the host starts.
int joiner(int hostReady, int out) {
  Report r;
  auto check = [&](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "joiner: %s\n", what);
      ++r.failures;
    }
    return ok;
  };
  char ready = 0;
  if (!check(readAll(hostReady, &ready, 1), "the host never said it was listening")) return 1;
  online::WindowNet::Options o;
  o.connectMs = 3000;
  Side side(o);
  side.openVersus();
  side.press(Kind::NetJoin);
  check(side.versus().netMode() == VersusScreens::NetMode::Address, "JOIN opens the address");
  // The field has the focus: typed letters are its own, not moves.
  check(side.focused() && side.focused()->kind == Kind::Field, "the field has the focus");
  side.type("127.0.0.1:");
  side.send(testing::keyEvent(true, SDL_SCANCODE_W));
  side.type("x");
  side.tap(SDL_SCANCODE_BACKSPACE);
  side.type(std::to_string(kPort));
  check(side.versus().typed() == "127.0.0.1:" + std::to_string(kPort), "the address as typed");
  check(side.focused() && side.focused()->kind == Kind::Field, "W did not move the focus");
  side.tap(SDL_SCANCODE_RETURN);
  World* before = side.shown;
  for (int m = 0; m < 2; ++m) {
    // A new world for each match, the rematch's too.
    if (!check(side.until([&] { return side.onMatch() && side.shown != before; }),
               "no match started"))
      break;
    before = side.shown;
    r.hash[m] = side.firstState;
    r.seed[m] = side.net.started()->seed;
    if (!check(side.until([&] { return side.resultUp(); }), "no result")) break;
    // The rematch is the host's.
    auto screen = side.screen().focusScreen();
    bool rematchLocked = false;
    for (const fe::FocusTarget& t : screen->targets)
      if (auto it = side.versus().itemOf(t.id, {}); it && it->kind == Kind::Rematch)
        rematchLocked = !t.enabled && !t.reason.empty();
    check(rematchLocked, "a joiner's REMATCH is locked, saying why");
  }
  // The host has gone back to its menu; MENU takes this one back to its own.
  side.tap(SDL_SCANCODE_RIGHT);
  side.tap(SDL_SCANCODE_RETURN);
  side.frame();
  check(!side.onMatch() && side.shown == &side.menu.world(), "MENU is the menu's world again");
  check(!vs::on(), "the match is over for this machine");
  check(keys::read(side.menu.world().prefs(), keys::VersusLastHost) ==
            "127.0.0.1:" + std::to_string(kPort),
        "the address is kept for the next time");
  if (write(out, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) return 1;
  return r.failures;
}

TEST(NetworkWindow, HostAndJoinFromTheVersusScreenStartOneMatchRematchAndGoBack) {
  int toJoiner[2], fromJoiner[2];
  ASSERT_EQ(pipe(toJoiner), 0);
  ASSERT_EQ(pipe(fromJoiner), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(toJoiner[1]);
    close(fromJoiner[0]);
    _exit(joiner(toJoiner[0], fromJoiner[1]));
  }
  close(toJoiner[0]);
  close(fromJoiner[1]);

  online::WindowNet::Options o;
  o.port = kPort;
  o.ports = 1;
  o.bind = "127.0.0.1";
  Side host(o);
  host.openVersus();
  ASSERT_TRUE(host.versus().joinOpen());
  host.tap(SDL_SCANCODE_F);  // the left half's HIT: the host's person in P1
  host.press(Kind::Host);
  ASSERT_EQ(host.versus().netMode(), VersusScreens::NetMode::Hosting);
  ASSERT_EQ(host.net.seen().give.size(), 1u);
  EXPECT_EQ(host.net.seen().give[0], "127.0.0.1:" + std::to_string(kPort));
  // A second device of this machine takes no place: one person a machine.
  host.tap(SDL_SCANCODE_SLASH);
  EXPECT_EQ(host.versus().lobby().people(), 1);
  // P2 waits for a joiner; P3 a computer fighter, high; P4 nobody; one
  // round of one-shot hits.
  host.press(Kind::Place, 2);
  host.press(Kind::Place, 3, 2);
  host.press(Kind::Rounds, 0, 7);
  host.press(Kind::Modifier, 0);
  const vs::Config chosen = host.versus().netConfig(4);
  EXPECT_EQ(chosen.seats[1], vs::Seat::Person);
  EXPECT_EQ(chosen.seats[2], vs::Seat::Cpu);
  EXPECT_EQ(chosen.seats[3], vs::Seat::Off);
  EXPECT_FALSE(host.versus().netProblem().empty()) << "START waits for P2's joiner";
  host.menu.screen.draw(1600, 900, 1.0);

  const char go = 1;
  ASSERT_EQ(write(toJoiner[1], &go, 1), 1);
  ASSERT_TRUE(host.until([&] { return host.net.seen().taken == 0b0011; })) << "nobody joined";
  EXPECT_EQ(host.versus().netProblem(), "");
  host.menu.screen.draw(1600, 900, 1.0);
  World* before = host.shown;
  host.press(Kind::Start);

  std::uint64_t hash[2]{}, seed[2]{};
  for (int m = 0; m < 2; ++m) {
    ASSERT_TRUE(host.until([&] { return host.onMatch() && host.shown != before; }))
        << "match " << m;
    before = host.shown;
    hash[m] = host.firstState;
    seed[m] = host.net.started()->seed;
    EXPECT_EQ(vs::match().config.roundsToWin, 1);
    EXPECT_TRUE(vs::match().config.modifiers.oneShot);
    ASSERT_TRUE(host.until([&] { return host.resultUp(); }));
    auto it = host.focused();
    ASSERT_TRUE(it);
    if (m == 0) {
      EXPECT_EQ(it->kind, Kind::Rematch);
      host.tap(SDL_SCANCODE_RETURN);
      host.frame();
    }
  }
  host.tap(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(host.focused()->kind, Kind::Menu);
  host.tap(SDL_SCANCODE_RETURN);
  host.frame();
  EXPECT_FALSE(host.onMatch());
  EXPECT_EQ(host.shown, &host.menu.world());
  EXPECT_FALSE(vs::on());

  Report r;
  ASSERT_TRUE(readAll(fromJoiner[0], &r, sizeof r)) << "the joiner said nothing";
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the joiner's checks failed";
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(r.seed[m], seed[m]) << "match " << m;
    EXPECT_EQ(r.hash[m], hash[m]) << "match " << m << ": not the same first state";
  }
  EXPECT_NE(seed[0], seed[1]) << "a rematch has a new seed";
  close(toJoiner[1]);
  close(fromJoiner[0]);
}

// A fresh `brawl host --headless` process on `port` with `options`, and a
// joiner's window that JOINs it from the versus screen (again until it
// answers: the host may still be starting). False when no match began.
struct HeadlessHost {
  pid_t pid = -1;
  HeadlessHost(const std::string& port, std::vector<std::string> options) {
    std::vector<std::string> args{BRAWL_EXE,   "host",   "--headless", "--bind",
                                  "127.0.0.1", "--port", port};
    args.insert(args.end(), options.begin(), options.end());
    pid = fork();
    if (pid == 0) {
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(BRAWL_EXE, argv.data());
      _exit(127);
    }
  }
  bool joinedBy(Side& side, const std::string& port) {
    side.openVersus();
    side.press(Kind::NetJoin);
    side.type("127.0.0.1:" + port);
    const auto end = Clock::now() + kBound;
    int status = 0;
    while (!side.onMatch() && Clock::now() < end) {
      if (side.versus().netMode() == VersusScreens::NetMode::Address) side.tap(SDL_SCANCODE_RETURN);
      side.frame();
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;  // it stopped before the match
        return false;
      }
    }
    return side.onMatch();
  }
  // How it ended: 0 when it exited well.
  int wait() {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

online::WindowNet::Options joinerOptions() {
  online::WindowNet::Options o;
  o.connectMs = 3000;
  return o;
}

TEST(NetworkWindow, AJoinerFromTheVersusScreenPlaysAHeadlessHostsMatchInStep) {
  // The host is `brawl host`, a process made fresh: the joiner's world,
  // made in a process that has shown its menu, must step as the host's does
  // (its state is compared every 60 steps; a difference stops the match).
  const std::string port = std::to_string(kPort + 3);
  HeadlessHost host(port, {"--versus", "human,human,cpu,off", "--rounds", "1", "--versus-modes",
                           "oneshot", "--autopilot", "high", "--seed", "3", "--scene", "4"});
  ASSERT_GT(host.pid, 0);
  Side side(joinerOptions());
  ASSERT_TRUE(host.joinedBy(side, port)) << side.versus().netLine();
  const bool result = side.until([&] { return side.resultUp() || side.net.lockstep()->ended(); }) &&
                      !side.net.lockstep()->ended();
  EXPECT_TRUE(result) << side.options.netLine();
  EXPECT_EQ(host.wait(), 0) << "the host's match did not end well";
}

TEST(NetworkWindow, AJoinerWhoseHostVanishesMidMatchIsOfferedTheWayBackToItsMenu) {
  // The host is killed mid-match: it says nothing more, and after 5 s of
  // silence the joiner's match stops with nothing left to play.
  const std::string port = std::to_string(kPort + 4);
  HeadlessHost host(port, {"--realtime", "--versus", "human,human,off,off", "--rounds", "9",
                           "--autopilot", "low", "--scene", "3"});
  ASSERT_GT(host.pid, 0);
  Side side(joinerOptions());
  ASSERT_TRUE(host.joinedBy(side, port)) << side.versus().netLine();
  for (int i = 0; i < 60; ++i) side.frame();
  EXPECT_FALSE(side.resultShown()) << "a match under way shows no way out";
  kill(host.pid, SIGKILL);
  EXPECT_EQ(host.wait(), 128 + SIGKILL);
  ASSERT_TRUE(side.until([&] { return side.resultUp(); })) << side.options.netLine();
  EXPECT_NE(side.options.netStopped().find("host"), std::string::npos) << side.options.netStopped();
  auto it = side.focused();
  ASSERT_TRUE(it);
  EXPECT_EQ(it->kind, Kind::Menu) << "MENU is all it offers";
  side.tap(SDL_SCANCODE_RETURN);
  side.frame();
  EXPECT_FALSE(side.onMatch());
  EXPECT_EQ(side.shown, &side.menu.world());
  EXPECT_FALSE(vs::on());
}

TEST(NetworkWindow, AMalformedAddressIsRefusedBeforeAnyConnection) {
  // A host listens on the port the bad addresses would name: nobody comes.
  std::string why;
  auto listening = net::Link::listen("127.0.0.1", kPort + 1, {}, why);
  ASSERT_TRUE(listening) << why;
  const std::string port = std::to_string(kPort + 1);
  online::WindowNet::Options o;
  o.connectMs = 1000;
  Side side(o);
  side.openVersus();
  side.press(Kind::NetJoin);
  for (const std::string& bad : std::vector<std::string>{
           "", "127.0.0.1", "127.0.0.1:", ":" + port, "127.0.0.1:0", "127.0.0.1:99999",
           "127.0.0.1:" + port + "x", "[]:" + port, "example.com:" + port, "[::1]:" + port}) {
    while (!side.versus().typed().empty()) side.tap(SDL_SCANCODE_BACKSPACE);
    side.type(bad);
    side.tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(side.versus().netMode(), VersusScreens::NetMode::Address) << bad;
    EXPECT_NE(side.versus().netLine().find("HOST:PORT"), std::string::npos) << bad;
  }
  for (const auto& e : listening->poll(50))
    EXPECT_NE(e.type, net::Link::Event::Type::Connected) << "a malformed address connected";
  side.menu.screen.draw(1600, 900, 1.0);
}

TEST(NetworkWindow, ARefusedJoinShowsItsLine) {
  online::WindowNet::Options o;
  o.port = kPort + 2;
  o.ports = 1;
  o.bind = "127.0.0.1";
  online::WindowNet host(WindowOptions{}, o);
  ASSERT_TRUE(host.host());
  host.choose(vs::Config{}, 0);
  // The host's machine answers on its own (the joiner waits for the answer
  // as it connects).
  std::atomic<bool> done{false};
  std::thread hostMachine([&] {
    while (!done) {
      host.look();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  online::WindowNet::Options j;
  j.connectMs = 3000;
  Side side(j);
  side.openVersus();
  side.press(Kind::NetJoin);
  // Another build: the host will not have it.
  setenv("BRAWL_NET_PRETEND_BUILD", "0.0.0-other", 1);
  side.type("127.0.0.1:" + std::to_string(kPort + 2));
  side.tap(SDL_SCANCODE_RETURN);
  const auto end = Clock::now() + kBound;
  while (side.versus().netMode() != VersusScreens::NetMode::Address && Clock::now() < end)
    side.frame();
  unsetenv("BRAWL_NET_PRETEND_BUILD");
  done = true;
  hostMachine.join();
  EXPECT_EQ(side.versus().netMode(), VersusScreens::NetMode::Address);
  EXPECT_NE(side.versus().netLine().find("refused: your build 0.0.0-other"), std::string::npos)
      << side.versus().netLine();
  EXPECT_EQ(host.seen().taken, 0b0001) << "the refused joiner holds no place";
  side.menu.screen.draw(1600, 900, 1.0);
}

}  // namespace
}  // namespace brawl
