// Versus over the network in the window: the lockstep that runs a network
// match's world, and the versus screen's HOST and JOIN behind fe::NetGame (the
// host's lobby and a joiner's meeting a look a frame, the match's world made
// from the host's start, its rematch, and the way back to the menu).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/net_game.h"
#include "frontend/window.h"
#include "net/session.h"
#include "sim/autopilot.h"

namespace brawl {
struct GameConfig;
}

namespace brawl::online {

// Who this machine is to the others: its build and scene data (a test may
// pose as another build through BRAWL_NET_PRETEND_BUILD).
net::Hello hello();

// "HOST:PORT" as a person types it: none (and why) when it is not one.
struct HostPort {
  std::string host;
  std::uint16_t port = 0;
};
std::optional<HostPort> parseHostPort(const std::string& text, std::string& why);

// The lockstep in the window: the devices (or the autopilot) make the local
// person's record of each step; a step runs once every person's record for it
// is known, and the world stands still meanwhile.
class WindowLockstep {
 public:
  WindowLockstep(net::Session& s, std::optional<double> pilot);
  bool step(World& w, const state::versus::SlotInput& devices);
  // The HUD's line: the delay and the round trip, whom it waits for, the end.
  std::string line() const;
  void leave();
  // Between two frames: listens to the wire, so that what comes is taken (and
  // acknowledged) at once.
  void idle(int ms);
  // The match is decided (and the others seen through to its end), or stopped.
  bool over() const { return over_; }
  bool ended() const { return !ended_.empty(); }
  // What ended it before its result ("" while it goes on or once decided).
  const std::string& endedWhy() const { return ended_; }

 private:
  void afterStep(World& w, std::uint32_t n);
  template <class F>
  state::versus::SlotInput withOwn(F&& drive);

  net::Session& s_;
  int local_;
  std::optional<Autopilot> pilot_;
  std::vector<Autopilot> pilots_;
  state::versus::SlotInput own_{};
  std::uint8_t pending_ = 0;
  std::array<bool, state::versus::kSlots> handed_{};
  bool submitted_ = false, ran_ = false, over_ = false;
  std::uint64_t waitingFor_ = 1;
  std::optional<net::Clock::time_point> waitingSince_;
  std::string ended_;
};

class WindowNet final : public fe::NetGame {
 public:
  struct Options {
    std::uint16_t port = net::kDefaultPort;  // the first port tried
    int ports = 10;                          // tried from it up, while taken
    std::string bind = "0.0.0.0";
    int connectMs = 5000;
    // The match worlds' scene data and preferences folder (read, not written).
    std::optional<std::filesystem::path> dataDir;
    // Where the person's lines go (who joined, why a match stopped).
    std::function<void(const std::string&)> say;
  };

  // `menuOptions` are the window's on the menu's world, shown again by MENU
  // (their `net` and `next` are set here); the world is given once made.
  WindowNet(const WindowOptions& menuOptions, Options options);
  void setMenu(World& menu) { menu_ = &menu; }
  ~WindowNet() override;

  // The menu's window options, with this network in them.
  const WindowOptions& menuOptions() const { return menuOptions_; }

  bool host() override;
  void choose(const state::versus::Config& config, int hostSlot) override;
  void start(const state::versus::Config& config) override;
  bool join(const std::string& hostPort) override;
  void look() override;
  void close() override;
  const Seen& seen() const override { return seen_; }
  std::string lastHost() const override;
  bool hosting() const override { return hosting_; }
  void rematch() override;
  void menu() override;

  // WindowOptions::next of every world it shows.
  std::optional<WindowNext> next();
  // The match's world, while there is one (tests look at it).
  World* match() const { return match_.get(); }
  WindowLockstep* lockstep() const { return lockstep_.get(); }
  const net::Start* started() const { return session_ ? &session_->start() : nullptr; }

 private:
  void begin(std::unique_ptr<net::Session> session);
  void makeMatch();
  void afterMatch();
  void idle(int ms);
  WindowOptions matchOptions();
  void lost(const std::string& why);

  World* menu_ = nullptr;
  WindowOptions menuOptions_;
  Options options_;
  Seen seen_;
  bool hosting_ = false;
  std::optional<HostPort> connectTo_;
  std::unique_ptr<net::HostMeeting> hostMeeting_;
  std::unique_ptr<net::JoinMeeting> joinMeeting_;
  std::unique_ptr<net::Session> session_;
  std::unique_ptr<WindowLockstep> lockstep_;
  std::unique_ptr<World> match_, retired_;
  bool starting_ = false;  // a session whose world is yet to be made
  bool backToMenu_ = false;
  state::versus::Config chosen_;  // the host's choices, the arena as chosen
  int hostSlot_ = -1;
  std::uint64_t seeds_ = 0;  // the next match's seed's draw
};

}  // namespace brawl::online
