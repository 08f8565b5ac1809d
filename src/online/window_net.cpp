#include "online/window_net.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <variant>

#include "game/game.h"
#include "game/versus.h"
#include "net/link.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/world.h"
#include "sim/replay.h"
#include "sim/sim.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl::online {

namespace vs = state::versus;
using Clock = net::Clock;

net::Hello hello() {
  net::Hello h{buildId(), sceneDataHash(sceneDataDir())};
  // A test's way to pose as another build in the handshake (the replays keep
  // the real id): the one place the network's build check can be tried.
  if (const char* pretend = std::getenv("BRAWL_NET_PRETEND_BUILD"); pretend && *pretend)
    h.build = std::string(pretend).substr(0, net::kMaxId);
  return h;
}

std::optional<HostPort> parseHostPort(const std::string& text, std::string& why) {
  const auto colon = text.rfind(':');
  int port = 0;
  if (colon != std::string::npos) {
    const std::string p = text.substr(colon + 1);
    if (!p.empty() && p.size() <= 5 && p.find_first_not_of("0123456789") == std::string::npos)
      port = std::stoi(p);
  }
  const std::string host = colon == std::string::npos ? text : text.substr(0, colon);
  // Checked here, before anything is opened: a name would need a name server.
  if (colon == std::string::npos || !net::isAddress(host) || port < 1 || port > 65535) {
    why =
        "HOST:PORT: a numeric IPv4 address (or localhost) and a port 1 to 65535, as the host "
        "showed (127.0.0.1:7777)";
    return std::nullopt;
  }
  return HostPort{host, static_cast<std::uint16_t>(port)};
}

// ------------------------------------------------------------------ lockstep

WindowLockstep::WindowLockstep(net::Session& s, std::optional<double> pilot)
    : s_(s), local_(s.localSlot()) {
  const net::Start& st = s.start();
  if (pilot && local_ >= 0) pilot_.emplace(*pilot, st.seed, local_);
  // Slot 0's computer fighter is the autopilot, the same on every machine.
  if (st.config.seats[0] == vs::Seat::Cpu) pilots_.emplace_back(st.config.skill[0], st.seed, 0);
}

bool WindowLockstep::step(World& w, const vs::SlotInput& devices) {
  // Once the match is decided the world runs on by itself (its result
  // screen); a match stopped early stands still under its message.
  if (over_) return true;
  if (!ended_.empty()) return false;
  const auto n = static_cast<std::uint32_t>(w.time().frame + 1);
  try {
    if (ran_) afterStep(w, n - 1);
    if (over_) return true;
    if (!submitted_) {
      vs::SlotInput own = devices;
      own.pressed |= pending_;
      pending_ = 0;
      if (pilot_) own = withOwn([&] { pilot_->before(w); });
      s_.service(0);  // the newest acknowledgement and records go with it
      s_.submit(n + static_cast<std::uint32_t>(s_.delay()), own);
      submitted_ = true;
    } else {
      // A press while the game waits counts for the next step.
      pending_ |= devices.pressed;
    }
    if (!s_.ready(n, 0)) {
      if (!waitingSince_) waitingSince_ = Clock::now();
      return false;
    }
    waitingSince_.reset();
    submitted_ = false;
    const auto records = s_.records(n);
    for (int s = 0; s < vs::kSlots; ++s) {
      const auto i = static_cast<std::size_t>(s);
      if (s_.handedOver(s, n) && !handed_[i]) {
        handed_[i] = true;
        pilots_.emplace_back(vs::kMiddleSkill, s_.start().seed, s);
      }
      if (vs::seat(s) == vs::Seat::Person && !handed_[i]) vs::input(s) = records[i];
    }
    for (Autopilot& p : pilots_) p.before(w);
    ran_ = true;
    return true;
  } catch (const net::Ended& e) {
    ended_ = e.why;
    std::fprintf(stderr, "brawl: %s\n", e.why.c_str());
    return false;
  }
}

std::string WindowLockstep::line() const {
  if (!ended_.empty()) return ended_;
  if (over_) return "the match is over";
  if (waitingSince_ && Clock::now() - *waitingSince_ > std::chrono::milliseconds(100)) {
    std::string whom;
    for (int s : s_.missing(static_cast<std::uint32_t>(waitingFor_)))
      whom += (whom.empty() ? "P" : ", P") + std::to_string(s + 1);
    return "waiting for " + whom;
  }
  char text[96];
  std::snprintf(text, sizeof text, "P%d  |  delay %d steps  |  round trip %.0f ms", local_ + 1,
                s_.delay(), s_.roundTripMs());
  return text;
}

void WindowLockstep::leave() {
  if (!over_ && ended_.empty()) s_.leave();
}

void WindowLockstep::idle(int ms) {
  if (!over_ && ended_.empty()) {
    try {
      s_.service(ms);
      return;
    } catch (const net::Ended& e) {
      ended_ = e.why;
      std::fprintf(stderr, "brawl: %s\n", e.why.c_str());
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WindowLockstep::afterStep(World& w, std::uint32_t n) {
  ran_ = false;
  waitingFor_ = n + 1;
  for (Autopilot& p : pilots_) p.after(w);
  if (pilot_)
    withOwn([&] {
      vs::input(local_).pressed = 0;
      pilot_->after(w);
    });
  if (n % kExchangeHashEvery == 0) s_.hashed(n, matchHash(w));
  if (vs::match().over) {
    over_ = true;
    s_.finish(n);
  }
}

template <class F>
vs::SlotInput WindowLockstep::withOwn(F&& drive) {
  auto& rec = vs::input(local_);
  const vs::SlotInput world = rec;
  rec = own_;
  drive();
  own_ = rec;
  rec = world;
  return own_;
}

// ------------------------------------------------------------------ the window's network

WindowNet::WindowNet(const WindowOptions& menuOptions, Options options)
    : menuOptions_(menuOptions), options_(std::move(options)) {
  menuOptions_.net = this;
  menuOptions_.next = [this] { return next(); };
  if (!options_.say) options_.say = [](const std::string&) {};
  // Each match's seed is new; the machines take the host's.
  seeds_ = static_cast<std::uint64_t>(WallClock::realNowTicks());
}

WindowNet::~WindowNet() {
  close();
  if (match_) versus::end(*match_);
}

std::string WindowNet::lastHost() const {
  return menu_ ? keys::read(menu_->prefs(), keys::VersusLastHost) : std::string();
}

void WindowNet::lost(const std::string& why) {
  seen_ = {};
  seen_.line = why;
  hosting_ = false;
  connectTo_.reset();
  hostMeeting_.reset();
  joinMeeting_.reset();
}

bool WindowNet::host() {
  close();
  std::string why;
  for (int i = 0; i < options_.ports; ++i) {
    const auto port = static_cast<std::uint16_t>(options_.port + i);
    auto link = net::Link::listen(options_.bind, port, {}, why);
    if (!link) continue;
    seen_ = {};
    seen_.live = true;
    std::vector<std::string> addresses = options_.bind == "0.0.0.0"
                                             ? net::localAddresses()
                                             : std::vector<std::string>{options_.bind};
    if (addresses.empty()) addresses.push_back("127.0.0.1");
    for (const std::string& a : addresses) seen_.give.push_back(a + ":" + std::to_string(port));
    seen_.portNote = i == 0 ? "Port " + std::to_string(port) +
                                  "; when it is taken, the next free one up to " +
                                  std::to_string(options_.port + options_.ports - 1) + "."
                            : "Port " + std::to_string(options_.port) + " was taken: port " +
                                  std::to_string(port) + ", the next free one.";
    hostMeeting_ = std::make_unique<net::HostMeeting>(std::move(link), hello(), options_.say);
    hosting_ = true;
    options_.say("hosting: give the others " + seen_.give.front());
    return true;
  }
  lost("cannot host: " + why);
  return false;
}

void WindowNet::choose(const vs::Config& config, int hostSlot) {
  if (!hostMeeting_) return;
  chosen_ = config;
  hostSlot_ = hostSlot;
  hostMeeting_->choose(config, hostSlot);
  seen_.host = hostSlot;
  seen_.taken = hostMeeting_->taken();
}

void WindowNet::start(const vs::Config& config) {
  if (!hostMeeting_) return;
  chosen_.arena = config.arena;
  hostMeeting_->choose(config, hostSlot_);
  net::Start st;
  seeds_ = seeds_ * 6364136223846793005ull + 1442695040888963407ull;
  st.seed = (seeds_ >> 16) | 1;
  st.now = WallClock::realNowTicks();
  st.config = config;
  std::string why;
  auto session = hostMeeting_->start(st, why);
  if (!session) {
    seen_.line = why;
    return;
  }
  hostMeeting_.reset();
  begin(std::move(session));
}

bool WindowNet::join(const std::string& hostPort) {
  close();
  std::string why;
  auto where = parseHostPort(hostPort, why);
  if (!where) {
    lost(why);
    return false;
  }
  // The connection is made at the next look, once the screen says so.
  seen_ = {};
  seen_.live = true;
  seen_.connecting = hostPort;
  connectTo_ = where;
  if (menu_) keys::write(menu_->prefs(), keys::VersusLastHost, hostPort);
  return true;
}

void WindowNet::look() {
  if (connectTo_) {
    std::string why;
    const HostPort to = *connectTo_;
    connectTo_.reset();
    auto link = net::Link::connect(to.host, to.port, {}, options_.connectMs, why);
    if (!link) {
      lost(why);
      return;
    }
    joinMeeting_ = std::make_unique<net::JoinMeeting>(std::move(link), hello(), options_.say);
  }
  if (hostMeeting_) {
    hostMeeting_->look(0);
    seen_.taken = hostMeeting_->taken();
  }
  if (joinMeeting_) {
    auto session = joinMeeting_->look(0);
    if (session) {
      joinMeeting_.reset();
      begin(std::move(session));
      return;
    }
    if (!joinMeeting_->ended().empty()) return lost(joinMeeting_->ended());
    seen_.you = joinMeeting_->slot();
    if (const auto& c = joinMeeting_->choices()) {
      seen_.choices = c->config;
      seen_.taken = c->taken;
      seen_.host = c->host;
    }
  }
}

void WindowNet::close() {
  if (hostMeeting_) hostMeeting_->close();
  if (joinMeeting_) joinMeeting_->leave();
  if (lockstep_) lockstep_->leave();
  hostMeeting_.reset();
  joinMeeting_.reset();
  connectTo_.reset();
  hosting_ = false;
  seen_ = {};
}

void WindowNet::begin(std::unique_ptr<net::Session> session) {
  // The world is made once the window has finished the frame it is in (see
  // next()): the shared state is the process's, and a frame of the world
  // before would change the new one's.
  lockstep_.reset();
  session_ = std::move(session);
  starting_ = true;
  options_.say("the match starts: you are P" + std::to_string(session_->localSlot() + 1) +
               ", delay " + std::to_string(session_->delay()) + " steps");
}

void WindowNet::makeMatch() {
  // The world is made as every machine makes it: the host's seed, clock,
  // arena and set-up, the player's settings copied beside the menu's store.
  if (match_) retired_ = std::move(match_);
  const net::Start& st = session_->start();
  GameConfig config;
  if (options_.dataDir) config.dataDir = *options_.dataDir;
  config.seed = st.seed;
  config.clockStartTicks = st.now;
  config.firstScene = st.config.arena;
  std::map<std::string, PrefValue> stored;
  if (menu_) stored = menu_->prefs().all();
  config.openPrefs = [stored] {
    std::unique_ptr<Prefs> p = makeMemoryPrefs();
    for (const auto& [key, value] : stored)
      std::visit(
          [&, k = key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
              p->setInt(k, v);
            else if constexpr (std::is_same_v<T, float>)
              p->setFloat(k, v);
            else
              p->setString(k, v);
          },
          value);
    return p;
  };
  config.warn = options_.say;
  const vs::Config setUp = st.config;
  config.beforeFirstScene = [setUp](World& w) { versus::begin(w, setUp); };
  // The shared state is the process's: the menu's values would make this
  // machine's first state another's.
  state::resetAll();
  match_ = makeGame(config);
  lockstep_ = std::make_unique<WindowLockstep>(*session_, std::nullopt);
}

WindowOptions WindowNet::matchOptions() {
  WindowOptions o = menuOptions_;
  // The lockstep is this world's: the window may still step the world before
  // for the rest of the frame in which the next one was made.
  o.lockstep = [this](World& w, const vs::SlotInput& own) {
    return &w == match_.get() && lockstep_ && lockstep_->step(w, own);
  };
  o.netLine = [this] { return lockstep_ ? lockstep_->line() : std::string(); };
  o.netStopped = [this] { return lockstep_ ? lockstep_->endedWhy() : std::string(); };
  o.idle = [this](int ms) { idle(ms); };
  return o;
}

void WindowNet::afterMatch() {
  // The match is seen out: the same wire and places wait for a rematch.
  if (!session_ || !lockstep_ || !lockstep_->over()) return;
  if (hosting_) {
    net::HostMeeting::Seats seats = session_->seats();
    auto link = session_->release();
    session_.reset();
    hostMeeting_ =
        std::make_unique<net::HostMeeting>(std::move(link), hello(), options_.say, seats);
    // A joiner gone since keeps no place: a computer fighter takes it.
    vs::Config next = chosen_;
    for (int s = 0; s < vs::kSlots; ++s) {
      const auto k = static_cast<std::size_t>(s);
      bool held = s == hostSlot_;
      for (int seat : seats) held = held || seat == s;
      if (next.seats[k] == vs::Seat::Person && !held) next.seats[k] = vs::Seat::Cpu;
    }
    chosen_ = next;
    hostMeeting_->choose(next, hostSlot_);
  } else {
    const int slot = session_->localSlot();
    std::optional<net::Start> early = session_->nextStart();
    auto link = session_->release();
    session_.reset();
    joinMeeting_ =
        std::make_unique<net::JoinMeeting>(std::move(link), slot, options_.say, std::move(early));
  }
}

void WindowNet::idle(int ms) {
  if (session_ && !lockstep_) {
    // The match's world is about to be made: what comes is taken meanwhile.
    try {
      session_->service(0);
    } catch (const net::Ended&) {
      // Its lockstep hears of it again at the first step.
    }
    return;
  }
  if (session_) {
    lockstep_->idle(ms);
    afterMatch();
    return;
  }
  // On the result screen: the host keeps its wire alive, a joiner waits for
  // the rematch.
  if (hostMeeting_) hostMeeting_->look(ms);
  if (joinMeeting_) {
    if (auto session = joinMeeting_->look(ms)) {
      joinMeeting_.reset();
      begin(std::move(session));
    } else if (!joinMeeting_->ended().empty()) {
      options_.say(joinMeeting_->ended());
      joinMeeting_.reset();
    }
  }
  if (!hostMeeting_ && !joinMeeting_) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WindowNet::rematch() {
  afterMatch();
  if (!hosting_ || !hostMeeting_) return;
  vs::Config config = chosen_;
  // A random arena is drawn again for the rematch.
  if (config.arena == 0 || !chosen_.arena) config.arena = 1 + static_cast<int>(seeds_ % 10);
  start(config);
}

void WindowNet::menu() {
  afterMatch();
  close();
  backToMenu_ = true;
}

std::optional<WindowNext> WindowNet::next() {
  if (backToMenu_ && menu_) {
    backToMenu_ = false;
    if (match_) {
      versus::end(*match_);
      retired_ = std::move(match_);
    }
    lockstep_.reset();
    session_.reset();
    // The menu starts again from the player's store, the match's shared state
    // gone.
    state::resetAll();
    menu_->loadSceneNow(0);
    return WindowNext{menu_, menuOptions_};
  }
  if (starting_ && session_) {
    starting_ = false;
    makeMatch();
    return WindowNext{match_.get(), matchOptions()};
  }
  // The window has gone on from the world before: it may go.
  retired_.reset();
  return std::nullopt;
}

}  // namespace brawl::online
