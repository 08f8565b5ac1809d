// The wire between the machines: ENet over UDP. The host listens on the
// address and port it is given and takes at most three joiners; a joiner
// connects to the one address its person typed and to nothing else.
//
// Two channels: 0 is reliable and sequenced (the set-up and control words), 1
// carries the input records unreliable and sequenced (each packet repeats what
// the other side has not acknowledged, so a lost one is made good by the next
// rather than waited for).
//
// Every packet is decoded and checked before it is handed on; one that is
// malformed, oversized or from a stranger is dropped and counted.
//
// For tests on one machine, what this side sends can be held back by a delay
// and a jitter and, for the input channel, dropped at a rate, from a seeded
// generator so that a run repeats (reliable messages are not dropped: ENet
// would resend them, so a loss there is only a later arrival).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/messages.h"

namespace brawl::net {

inline constexpr int kMaxJoiners = 3;
inline constexpr std::uint16_t kDefaultPort = 7777;

struct Faults {
  double delayMs = 0, jitterMs = 0, lossPercent = 0;
  std::uint64_t seed = 1;
};

using Clock = std::chrono::steady_clock;

// This machine's IPv4 addresses other than loopback, as a host tells its
// people which one to give the others (read from the interfaces: nothing is
// contacted).
std::vector<std::string> localAddresses();

// Whether `text` is an address a link can be given: a numeric IPv4 address or
// "localhost" (names are never looked up).
bool isAddress(const std::string& text);

class Link {
 public:
  struct Event {
    enum class Type { Connected, Received, Gone } type = Type::Received;
    int peer = 0;  // 0 to kMaxJoiners - 1 on the host; 0 (the host) on a joiner
    Message message;
  };

  // Listens on `address` ("0.0.0.0" or "::" for every interface, or one of
  // this machine's addresses) and `port`; none and `error` on failure.
  static std::unique_ptr<Link> listen(const std::string& address, std::uint16_t port,
                                      const Faults& faults, std::string& error);
  // Connects to `address`:`port` and waits up to `timeoutMs` for the answer.
  static std::unique_ptr<Link> connect(const std::string& address, std::uint16_t port,
                                       const Faults& faults, int timeoutMs, std::string& error);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // What arrived, waiting up to `waitMs` for the first thing (0: a look).
  std::vector<Event> poll(int waitMs);
  void send(int peer, const Message& m, bool reliable);
  // Lets a peer go: it hears of it, and nothing of it is heard any more.
  void drop(int peer);
  // The same once what was sent to it has gone out (a refusal it should read).
  void dropLater(int peer);
  // Sends what is held back once it is due, waiting at most `ms` for it.
  void flush(int ms);
  bool connected(int peer) const;

  // The port it listens on (the one the system chose for port 0).
  std::uint16_t port() const;
  std::uint64_t bytesSent() const;
  std::uint64_t dropped() const { return dropped_; }

 private:
  struct Impl;
  explicit Link(std::unique_ptr<Impl> impl);
  void release(bool all);
  std::unique_ptr<Impl> impl_;
  std::uint64_t dropped_ = 0;
};

}  // namespace brawl::net
