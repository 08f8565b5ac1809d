// Versus over the network: the messages' format and checks, the input delay,
// and whole matches between headless processes on 127.0.0.1 (each process
// bounded in time and killed past it; ports from 27700 up).
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/messages.h"
#include "net/session.h"

namespace brawl::net {
namespace {

namespace fs = std::filesystem;
namespace vs = state::versus;
using Bytes = std::vector<std::uint8_t>;

vs::SlotInput rec(float axis, std::uint8_t held, std::uint8_t pressed) {
  vs::SlotInput in;
  in.axis = axis;
  in.held = held;
  in.pressed = pressed;
  return in;
}

// ------------------------------------------------------------------ messages

TEST(NetMessages, EveryKindComesBackAsItWent) {
  vs::Config teams;
  teams.seats = {vs::Seat::Person, vs::Seat::Person, vs::Seat::Cpu, vs::Seat::Person};
  teams.teams = true;
  teams.team = {0, 1, 1, 0};
  teams.skill = {0.5, 0.5, 0.85, 0.2};
  teams.roundsToWin = 9;
  teams.arena = 10;
  teams.modifiers.regen = teams.modifiers.balls = true;
  Inputs inputs{77,
                {{2, 100, {rec(-1, 1, 1), rec(-1, 1, 0), rec(-1, 1, 0), rec(0.25f, 6, 2)}},
                 {0, 98, std::vector<vs::SlotInput>(kMaxRecords, rec(1, 0, 0))}}};
  const Message all[] = {Hello{"1.0.0-abc", "0123456789abcdef"},
                         Refuse{"refused: the match is full"},
                         Welcome{3},
                         Ping{7},
                         Pong{7},
                         Start{42, 638'000'000'000'000'000LL, teams, 1, 8, 51234},
                         inputs,
                         Hash{600, 0xfedcba9876543210ull},
                         Handover{1, 345},
                         Stop{StopWhy::OutOfSync, 120},
                         Lobby{teams, 0b1001, 3}};
  for (const Message& m : all) {
    const Bytes b = encode(m);
    ASSERT_LE(b.size(), kMaxMessage);
    EXPECT_EQ(b[0], kProtocol);
    auto back = decode(b);
    ASSERT_TRUE(back) << "kind " << m.index();
    EXPECT_EQ(*back, m) << "kind " << m.index();
  }
  // A held stick is one record and its count, however many steps it spans.
  Inputs held{0, {{1, 1, std::vector<vs::SlotInput>(kMaxRecords, rec(1, 1, 0))}}};
  EXPECT_LE(encode(held).size(), 2u + 4 + 1 + 6 + 1 + 6);
}

TEST(NetMessages, AnythingElseIsDropped) {
  const Bytes hello = encode(Hello{"b", "d"});
  const Bytes welcome = encode(Welcome{1});
  const Bytes inputs = encode(Inputs{5, {{1, 6, {rec(0.5f, 1, 1)}}}});
  // Offsets into `inputs`: version, kind, ack (4), runs, slot, first (4),
  // count, repeat, record (6).
  auto with = [](Bytes b, std::size_t at, std::uint8_t v) {
    b.at(at) = v;
    return b;
  };
  auto cut = [](Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  auto plus = [](Bytes b, std::uint8_t v) {
    b.push_back(v);
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"a version of its own", with(welcome, 0, kProtocol + 1)},
      {"an unknown kind", with(welcome, 1, 0xee)},
      {"cut short", cut(hello, 1)},
      {"a byte left over", plus(welcome, 0)},
      {"a place past the fourth", with(welcome, 2, 4)},
      {"a text longer than it says", with(hello, 2, 40)},
      {"a control character in a text", with(hello, 3, '\n')},
      {"five runs", with(inputs, 6, 5)},
      {"a run of another slot than 0-3", with(inputs, 7, 9)},
      {"a run from step 0", with(with(inputs, 8, 0), 9, 0)},
      {"a run of no records", with(inputs, 12, 0)},
      {"a run past 32 records", with(inputs, 12, 33)},
      {"a repeat past the run", with(inputs, 13, 2)},
      {"a repeat of nothing", with(inputs, 13, 0)},
      {"an axis past 1", with(inputs, 17, 0x40)},
      {"unknown buttons", with(inputs, 18, 0x08)},
      {"a record cut short", cut(inputs, 1)},
      {"past the largest message", Bytes(kMaxMessage + 1, 1)},
  };
  for (const Case& c : cases) EXPECT_FALSE(decode(c.bytes)) << c.what;

  // A set-up that cannot be played, or out of its ranges, is not a start.
  Start good{1, 1, vs::Config{}, 1, 2, 0};
  ASSERT_TRUE(decode(encode(good)));
  Start oneSide = good;
  oneSide.config.seats = {vs::Seat::Person, vs::Seat::Off, vs::Seat::Off, vs::Seat::Off};
  Start noDelay = good;
  noDelay.delay = 0;
  Start longDelay = good;
  longDelay.delay = kMaxDelay + 1;
  Start noClock = good;
  noClock.now = 0;
  for (const Start& s : {oneSide, noDelay, longDelay, noClock}) EXPECT_FALSE(decode(encode(s)));
  Bytes nanSkill = encode(good);
  // The first skill's eight bytes follow seed, clock and seats.
  for (std::size_t i = 0; i < 8; ++i) nanSkill.at(2 + 8 + 8 + 4 + i) = 0xff;
  EXPECT_FALSE(decode(nanSkill));

  // The host's choices may not make a match yet, nor name their arena; each
  // value still keeps its range, and the places named are the four.
  Lobby choosing{oneSide.config, 0b0001, 0};
  choosing.config.arena = 0;
  ASSERT_TRUE(decode(encode(choosing)));
  Bytes lobby = encode(choosing);
  // Offsets: version, kind, seats (4), skills (32), teams (4), two-against-two,
  // rounds, arena, modifiers, taken, host.
  const std::size_t rounds = 2 + 4 + 32 + 4 + 1;
  for (const Case& c :
       {Case{"no rounds", with(lobby, rounds, 0)}, Case{"ten rounds", with(lobby, rounds, 10)},
        Case{"an arena past the last", with(lobby, rounds + 1, kMaxArena + 1)},
        Case{"a side past the fourth", with(lobby, 2 + 4 + 32, 4)},
        Case{"a fifth place taken", with(lobby, rounds + 3, 0x10)},
        Case{"a host in a fifth place", with(lobby, rounds + 4, 4)}})
    EXPECT_FALSE(decode(c.bytes)) << c.what;
}

TEST(NetDelay, HalfTheRoundTripInStepsPlusOne) {
  struct Case {
    double rtt;
    int delay;
  } cases[] = {{0.0, 1}, {0.2, 2}, {33.3, 2}, {34.0, 3}, {100.0, 4}, {120.0, 5}, {5000.0, 8}};
  for (const Case& c : cases) EXPECT_EQ(delayFor(c.rtt), c.delay) << c.rtt << " ms";
}

// ------------------------------------------------------------------ sessions

// A host and a joiner in this process, the joiner on a thread of its own.
struct Pair {
  std::unique_ptr<Session> host, joiner;
  std::string why;
  explicit Pair(int port, std::uint8_t seed = 1) {
    Start start;
    start.config.seats = {vs::Seat::Person, vs::Seat::Person, vs::Seat::Off, vs::Seat::Off};
    start.seed = seed;
    const Hello self{"test-build", "test-data"};
    auto say = [](const std::string&) {};
    auto listening = Link::listen("127.0.0.1", static_cast<std::uint16_t>(port), {}, why);
    if (!listening) return;
    std::string joinWhy;
    std::thread joining([&] {
      auto link = Link::connect("127.0.0.1", static_cast<std::uint16_t>(port), {}, 3000, joinWhy);
      if (link)
        joiner = Session::join(
            std::move(link), self, say, [] { return true; }, joinWhy);
    });
    host = Session::host(
        std::move(listening), start, self, say, [] { return true; }, why);
    joining.join();
    why += joinWhy;
  }
};

// Runs `steps` steps on both sides, each side on its own thread; `hashOf`
// gives each side's hash of a step.
void play(Session& s, std::uint32_t steps, std::uint64_t hash, std::string& ended) {
  try {
    for (std::uint32_t n = 1; n <= steps; ++n) {
      s.submit(n + static_cast<std::uint32_t>(s.delay()), rec(0, 0, 0));
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!s.ready(n, 2))
        if (std::chrono::steady_clock::now() > until) throw Ended{"stuck"};
      if (n % kHashEvery == 0) s.hashed(n, hash);
    }
    s.finish(steps, 500);
  } catch (const Ended& e) {
    ended = e.why;
  }
}

TEST(NetSession, MachinesThatDisagreeStopTogether) {
  Pair p(27716);
  ASSERT_TRUE(p.host && p.joiner) << p.why;
  EXPECT_EQ(p.host->localSlot(), 0);
  EXPECT_EQ(p.joiner->localSlot(), 1);
  EXPECT_EQ(p.joiner->start(), p.host->start());
  std::string hostEnded, joinerEnded;
  std::thread joining([&] { play(*p.joiner, 200, 0xbad, joinerEnded); });
  play(*p.host, 200, 0x600d, hostEnded);
  joining.join();
  EXPECT_EQ(hostEnded, "out of sync at step 60");
  EXPECT_EQ(joinerEnded, "out of sync at step 60");
}

TEST(NetSession, TheHostLeavingEndsTheMatchForTheJoiner) {
  Pair p(27719);
  ASSERT_TRUE(p.host && p.joiner) << p.why;
  std::string joinerEnded;
  std::thread joining([&] { play(*p.joiner, 100000, 1, joinerEnded); });
  std::string hostEnded;
  play(*p.host, 30, 1, hostEnded);
  p.host->leave();
  joining.join();
  EXPECT_EQ(joinerEnded, "the host has left the match");
}

TEST(NetSession, AJoinerSpeaksForItsOwnPlaceOnly) {
  // A joiner that says it is the build, then sends records for the host's
  // place and bytes that are no message.
  const int port = 27717;
  std::string why;
  Start start;
  start.config.seats = {vs::Seat::Person, vs::Seat::Person, vs::Seat::Off, vs::Seat::Off};
  const Hello self{"test-build", "test-data"};
  auto listening = Link::listen("127.0.0.1", static_cast<std::uint16_t>(port), {}, why);
  ASSERT_TRUE(listening) << why;
  std::unique_ptr<Link> rogue;
  std::thread joining([&] {
    rogue = Link::connect("127.0.0.1", static_cast<std::uint16_t>(port), {}, 3000, why);
    if (!rogue) return;
    rogue->send(0, self, true);
    // Answer the pings, then claim slot 0's steps.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    bool started = false;
    while (!started && std::chrono::steady_clock::now() < until)
      for (Link::Event& e : rogue->poll(5)) {
        if (auto* ping = std::get_if<Ping>(&e.message)) rogue->send(0, Pong{ping->id}, true);
        started = started || std::holds_alternative<Start>(e.message);
      }
    rogue->send(0, Inputs{0, {{0, 3, {rec(1, 1, 1), rec(1, 1, 0)}}}}, false);
    rogue->send(0, Inputs{0, {{1, 3, {rec(-1, 0, 0)}}}}, false);
    rogue->flush(100);
  });
  auto host = Session::host(
      std::move(listening), start, self, [](const std::string&) {}, [] { return true; }, why);
  joining.join();
  ASSERT_TRUE(host && rogue) << why;
  host->submit(3, rec(0, 0, 0));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!host->ready(3, 5) && std::chrono::steady_clock::now() < until) {
  }
  ASSERT_TRUE(host->ready(3, 0));
  const auto records = host->records(3);
  // Its own record stands; the one for the host's place was dropped and counted.
  EXPECT_EQ(records[1], rec(-1, 0, 0));
  EXPECT_EQ(records[0], rec(0, 0, 0));
  EXPECT_EQ(host->droppedMessages(), 1u);
}

TEST(NetLink, WhatIsNoMessageOfOursIsDroppedAndCounted) {
  // A stranger speaking raw ENet to a host: too long, garbage, and a good
  // message on the wrong channel.
  std::string why;
  auto host = Link::listen("127.0.0.1", 27718, {}, why);
  ASSERT_TRUE(host) << why;
  ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
  ASSERT_TRUE(client);
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = 27718;
  ENetPeer* peer = enet_host_connect(client, &a, 2, 0);
  ASSERT_TRUE(peer);
  std::vector<Link::Event> seen;
  ENetEvent ev;
  bool connected = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < until && !connected) {
    for (auto& e : host->poll(2)) seen.push_back(e);
    if (enet_host_service(client, &ev, 2) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT)
      connected = true;
  }
  ASSERT_TRUE(connected);
  auto sendRaw = [&](const Bytes& b, enet_uint8 channel) {
    enet_peer_send(peer, channel,
                   enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
  };
  sendRaw(Bytes(kMaxMessage + 100, 1), 0);
  sendRaw({0xde, 0xad, 0xbe, 0xef}, 0);
  sendRaw(encode(Welcome{1}), 1);
  sendRaw(encode(Ping{9}), 0);  // the one that is ours
  enet_host_flush(client);
  const auto until2 = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int received = 0;
  while (std::chrono::steady_clock::now() < until2 && received == 0) {
    for (auto& e : host->poll(5)) received += e.type == Link::Event::Type::Received;
    enet_host_service(client, &ev, 0);
  }
  EXPECT_EQ(received, 1);
  EXPECT_EQ(host->dropped(), 3u);
  enet_peer_reset(peer);
  enet_host_destroy(client);
}

// ------------------------------------------------------------------ processes

// A headless `brawl host` or `brawl join`, its standard error in a file,
// killed if it is still running at its deadline.
class Peer {
 public:
  Peer(const fs::path& dir, const std::string& name, std::vector<std::string> args,
       std::vector<std::string> env = {})
      : err_(dir / (name + ".err")) {
    pid_ = fork();
    if (pid_ == 0) {
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      FILE* f = std::fopen(err_.c_str(), "w");
      if (f) dup2(fileno(f), 2);
      FILE* out = std::fopen((dir / (name + ".out")).c_str(), "w");
      if (out) dup2(fileno(out), 1);
      std::vector<char*> argv{const_cast<char*>(BRAWL_EXE)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(BRAWL_EXE, argv.data());
      _exit(127);
    }
  }
  ~Peer() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit code, or -1 when it had to be killed at `seconds`.
  int wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void killNow() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }
  std::string err() const { return read(err_); }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  fs::path err_;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

TEST(NetCommandLine, BadOnesPrintUsageAndExitTwo) {
  // A script that clicks would change one machine's world only.
  const fs::path clicks =
      fs::temp_directory_path() / ("brawl-net-clicks-" + std::to_string(getpid()) + ".json");
  std::ofstream(clicks) << R"([{"at": 1, "press": "Jump"}, {"at": 2, "click": "Pasue.Panel_"}])";
  const std::string withClicks = "join 127.0.0.1:27799 --headless --input " + clicks.string();
  const std::string bad[] = {
      withClicks,
      "host --headless --port 0",
      "host --headless --port 70000",
      "host --headless --versus human,cpu,off,off",  // one person: nothing to share
      "host --headless --rounds 12",
      "host --headless --teams 0111",
      "host --headless --net-loss 150",
      "host --headless --net-delay -5",
      "host --headless --seed -1",  // would wrap into the unsigned seed
      "host --headless --autopilot clever",
      "host --headless --screenshot x.png",
      "host --bind 127.0.0.1 --dump x.json",  // a window has no dump
      "join",
      "join 127.0.0.1",
      "join 127.0.0.1:99999",
      "join :7777 --headless",
      "join example.com:7777 --headless",     // names are never looked up
      "join 127.0.0.1:27799 --input x.json",  // the window's devices play
  };
  for (const std::string& args : bad) {
    // Bounded: one that waited for joiners instead would fail, not hang.
    const std::string cmd =
        "timeout 10 " + std::string(BRAWL_EXE) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
  }
  fs::remove(clicks);
}

class NetMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brawl-net-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path file(const std::string& name) const { return dir / name; }
  std::string dump(const std::string& name) const { return Peer::read(file(name)); }

  std::vector<std::string> hostArgs(int port, const std::string& seats,
                                    std::vector<std::string> more = {},
                                    const std::string& modes = "oneshot") const {
    std::vector<std::string> a{"host",           "--headless",
                               "--bind",         "127.0.0.1",
                               "--port",         std::to_string(port),
                               "--versus",       seats,
                               "--versus-modes", modes,
                               "--scene",        "1",
                               "--seed",         "3",
                               "--autopilot",    "high",
                               "--dump",         file("host.json"),
                               "--record",       file("host.replay")};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
  std::vector<std::string> joinArgs(int port, int i, std::vector<std::string> more = {}) const {
    std::vector<std::string> a{"join",
                               "127.0.0.1:" + std::to_string(port),
                               "--headless",
                               "--autopilot",
                               i % 2 ? "middle" : "high",
                               "--dump",
                               file("join" + std::to_string(i) + ".json")};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }

  // The host's recording played back by `brawl sim --replay`.
  std::string replayed() {
    const std::string out = file("replayed.json");
    const std::string cmd = std::string(BRAWL_EXE) + " sim --replay " +
                            file("host.replay").string() + " --dump " + out + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return dump("replayed.json");
  }

  // Every process of a first-to-3 ends with the same dump as the host's
  // replay, and the match has its winner.
  void playAndCompare(int port, int people, std::vector<std::string> faults) {
    std::string seats;
    for (int s = 0; s < 4; ++s) seats += std::string(s ? "," : "") + (s < people ? "human" : "off");
    Peer host(dir, "host", hostArgs(port, seats, faults));
    std::vector<std::unique_ptr<Peer>> joiners;
    for (int i = 1; i < people; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      joiners.push_back(
          std::make_unique<Peer>(dir, "join" + std::to_string(i), joinArgs(port, i, faults)));
    }
    ASSERT_EQ(host.wait(40), 0) << host.err();
    for (auto& j : joiners) ASSERT_EQ(j->wait(10), 0) << j->err();
    const std::string h = dump("host.json");
    ASSERT_NE(h.find("\"over\": true"), std::string::npos) << h.substr(0, 300);
    for (int i = 1; i < people; ++i)
      EXPECT_TRUE(dump("join" + std::to_string(i) + ".json") == h) << "joiner " << i;
    EXPECT_TRUE(replayed() == h);
    EXPECT_NE(host.err().find("messages dropped"), std::string::npos);
  }

  fs::path dir;
};

TEST_F(NetMatch, TwoMachinesPlayOneMatch) { playAndCompare(27710, 2, {}); }

TEST_F(NetMatch, FourMachinesPlayOneMatch) { playAndCompare(27711, 4, {}); }

TEST_F(NetMatch, ThroughDelayJitterAndLoss) {
  playAndCompare(27712, 3, {"--net-delay", "2", "--net-jitter", "2", "--net-loss", "5"});
}

TEST_F(NetMatch, AKilledPeersPlaceGoesToAComputerFighter) {
  const int port = 27713;
  Peer host(dir, "host", hostArgs(port, "human,human,human,off"));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  Peer stays(dir, "join1", joinArgs(port, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // It keeps the match at the window's pace, so that the kill falls in it.
  Peer killed(dir, "join2", joinArgs(port, 2, {"--realtime"}));
  // Killed a second into the match (however long a slow machine takes to
  // start it).
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (killed.err().find("the match starts") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  killed.killNow();
  ASSERT_EQ(host.wait(50), 0) << host.err();
  ASSERT_EQ(stays.wait(10), 0) << stays.err();
  const std::string handed = "P3 has been silent for 5 s; a computer fighter plays it from step ";
  const std::string err = host.err();
  const auto at = err.find(handed);
  ASSERT_NE(at, std::string::npos) << err;
  // The one that stayed hands it over at the step the host named.
  const std::string step = err.substr(at + handed.size(), err.find('\n', at) - at - handed.size());
  EXPECT_NE(stays.err().find("P3 has gone; a computer fighter plays it from step " + step),
            std::string::npos)
      << stays.err();
  const std::string h = dump("host.json");
  EXPECT_NE(h.find("\"over\": true"), std::string::npos);
  EXPECT_TRUE(dump("join1.json") == h);
  EXPECT_TRUE(replayed() == h);
}

TEST_F(NetMatch, AnotherBuildIsRefusedOnBothSides) {
  const int port = 27714;
  Peer host(dir, "host", hostArgs(port, "human,human,off,off"));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  Peer other(dir, "other", joinArgs(port, 1), {"BRAWL_NET_PRETEND_BUILD=0.9.0-elsewhere"});
  EXPECT_EQ(other.wait(10), 1);
  const std::string theirs = other.err();
  EXPECT_NE(theirs.find("brawl join: refused: your build 0.9.0-elsewhere is not the host's build"),
            std::string::npos)
      << theirs;
  EXPECT_EQ(std::count(theirs.begin(), theirs.end(), '\n'), 1) << theirs;
  // The host says so once and keeps the place for a joiner of its own build.
  Peer same(dir, "join1", joinArgs(port, 1));
  ASSERT_EQ(host.wait(40), 0) << host.err();
  EXPECT_EQ(same.wait(10), 0) << same.err();
  EXPECT_NE(host.err().find("brawl host: refused a joiner: its build 0.9.0-elsewhere is not the "
                            "host's build"),
            std::string::npos)
      << host.err();
  EXPECT_TRUE(dump("join1.json") == dump("host.json"));
}

}  // namespace
}  // namespace brawl::net
