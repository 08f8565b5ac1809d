// Lockstep of the people's input records between the machines of a versus
// match. Every machine runs the same steps; a step runs only once every
// person's record for it is known. Each machine sends its own person's record
// for step n + d while it runs step n, so that a network that carries it within
// d steps costs no wait.
//
// The machines meet in a star: the host runs a place and relays; each joiner
// talks to the host alone. The host takes a joiner's records only for the
// joiner's own place, and a joiner takes records only from the host.
//
// A peer silent for kSilence (three times that before its first word of the
// match, while it may be loading) is dropped by the host, and its place is played
// by a computer fighter from a step the host names to everyone (the first step
// whose record from it the host lacks), so every machine hands it over at the
// same step. The host gone ends the match for the joiners.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/link.h"
#include "net/messages.h"

namespace brawl::net {

inline constexpr auto kSilence = std::chrono::seconds(5);
inline constexpr std::uint32_t kHashEvery = 60;  // steps between state hashes

// The input delay for a round trip: about half of it in steps, plus one;
// 1 to kMaxDelay. `rttMs` is the round trip between the two machines farthest
// apart (through the host).
int delayFor(double rttMs, double stepMs = 1000.0 / 60.0);

// Why a match stopped before its end, as the person is told.
struct Ended {
  std::string why;
};

class Session;

// The host's side of the meeting, one look at a time (a window's frame, or a
// loop that waits): joiners say who they are and are given the open people's
// places of the set-up, after the host's own, in the order they come; each
// hears the choices as they change, and who has taken which place.
class HostMeeting {
 public:
  using Say = std::function<void(const std::string&)>;
  using Seats = std::array<int, kMaxJoiners>;  // each peer's place, -1 for none

  HostMeeting(std::unique_ptr<Link> link, Hello self, Say say, Seats seats = {-1, -1, -1});
  ~HostMeeting();
  HostMeeting(const HostMeeting&) = delete;
  HostMeeting& operator=(const HostMeeting&) = delete;

  // The set-up as chosen now (its arena 0 while it is to be drawn) and the
  // host's own place, one of its people's. A joiner whose place is no longer a
  // person's is told so and let go.
  void choose(const state::versus::Config& config, int hostSlot);
  // Takes what came within `waitMs`: hellos, leavings.
  void look(int waitMs);
  // The people's places taken (a bit a place, the host's own among them),
  // and how many are still open.
  std::uint8_t taken() const;
  int open() const;
  const Seats& seats() const { return seats_; }
  std::uint16_t port() const { return link_->port(); }
  // Measures the round trips and sends `start` (its set-up the one chosen,
  // its arena drawn) to everyone: the match's session. None (and `why`) when
  // a place is still open or a joiner left meanwhile; the meeting goes on.
  std::unique_ptr<Session> start(Start start, std::string& why);
  // The host gives up: the joiners hear of it.
  void close();

 private:
  void tell();
  void letGo(int peer, const std::string& why);
  std::unique_ptr<Link> link_;
  Hello self_;
  Say say_;
  Seats seats_;
  state::versus::Config config_;
  int hostSlot_ = -1;
  std::array<std::optional<Clock::time_point>, kMaxJoiners> hello_;  // connected, no word yet
};

// A joiner's side of the meeting: says who it is, hears its place and the
// host's choices, and waits for the start.
class JoinMeeting {
 public:
  using Say = std::function<void(const std::string&)>;
  // Connected already; says who it is.
  JoinMeeting(std::unique_ptr<Link> link, const Hello& self, Say say);
  // Again after a match (waiting for a rematch): its place is kept, and a
  // start that came meanwhile (`early`) is taken first.
  JoinMeeting(std::unique_ptr<Link> link, int slot, Say say,
              std::optional<Start> early = std::nullopt);
  ~JoinMeeting();
  JoinMeeting(const JoinMeeting&) = delete;
  JoinMeeting& operator=(const JoinMeeting&) = delete;

  // Takes what came within `waitMs`; the match's session once it starts.
  std::unique_ptr<Session> look(int waitMs);
  // Why the meeting is over (refused, the host gone), "" while it goes on.
  const std::string& ended() const { return ended_; }
  int slot() const { return slot_; }
  const std::optional<Lobby>& choices() const { return choices_; }
  // Leaves: the host hears of it.
  void leave();

 private:
  std::unique_ptr<Link> link_;
  Say say_;
  int slot_ = -1;
  Clock::time_point began_;
  std::optional<Lobby> choices_;
  std::optional<Start> early_;
  std::string ended_;
};

class Session {
 public:
  // One line at a time for the person: who joined, who is waited for.
  using Say = std::function<void(const std::string&)>;

  // ---- meeting

  // The host's side: listens already on `link`; fills the person places of
  // `start.config` after its own (the first), in the order joiners come, and
  // measures the round trips. `keepWaiting` is asked between looks (a window
  // may be closed meanwhile). None: given up (and `why`).
  static std::unique_ptr<Session> host(std::unique_ptr<Link> link, Start start, const Hello& self,
                                       const Say& say, const std::function<bool()>& keepWaiting,
                                       std::string& why);
  // A joiner's side, connected already: says who it is, and waits for its place
  // and the start. None: refused or the host gone (and `why`).
  static std::unique_ptr<Session> join(std::unique_ptr<Link> link, const Hello& self,
                                       const Say& say, const std::function<bool()>& keepWaiting,
                                       std::string& why);
  ~Session();

  const Start& start() const { return start_; }
  int localSlot() const { return local_; }
  bool hosting() const { return hosting_; }
  int delay() const { return start_.delay; }
  double roundTripMs() const { return rttMs_; }

  // ---- the steps

  // The local person's record for `step` (d steps ahead of the one about to
  // run); sent at once.
  void submit(std::uint32_t step, const state::versus::SlotInput& in);
  // Looks at the wire for up to `waitMs`, waking for what arrives. Throws
  // Ended when the match stops.
  void service(int waitMs) { lookAtWire(waitMs, false); }
  // Looks at the wire for up to `waitMs`; true when every record for `step`
  // is known. Throws Ended when the match stops.
  bool ready(std::uint32_t step, int waitMs);
  // The places whose record for `step` is still missing.
  std::vector<int> missing(std::uint32_t step) const;
  // Every person's record for a ready step (idle for a place handed over).
  std::array<state::versus::SlotInput, state::versus::kSlots> records(std::uint32_t step) const;
  // Whether `slot` is played by a computer fighter from `step` on.
  bool handedOver(int slot, std::uint32_t step) const;
  // The hash after `step` (every kHashEvery steps). Throws Ended when the
  // machines no longer agree.
  void hashed(std::uint32_t step, std::uint64_t hash);
  // The match is over after `step`: sees the others through to it (at most
  // `lingerMs`), then leaves.
  void finish(std::uint32_t step, int lingerMs = 3000);
  // This side leaves early (a window closed): the others hear of it.
  void leave();

  // After the match: the wire back for the next meeting (a rematch), and on
  // the host each joiner's place (-1: gone). The session is done with then.
  std::unique_ptr<Link> release() { return std::move(link_); }
  // A joiner: the host's next start, come while this match was seen out.
  const std::optional<Start>& nextStart() const { return next_; }
  HostMeeting::Seats seats() const;

  std::uint64_t bytesSent() const { return link_->bytesSent(); }
  std::uint64_t droppedMessages() const { return link_->dropped() + refused_; }

 private:
  friend class HostMeeting;
  friend class JoinMeeting;
  struct Track {
    std::vector<state::versus::SlotInput> records;            // steps 1 .. known, in order
    std::map<std::uint32_t, state::versus::SlotInput> early;  // past a gap
    std::optional<std::uint32_t> handedFrom;
    std::uint32_t known() const { return static_cast<std::uint32_t>(records.size()); }
    // Known through `step`, counting a handed-over place's missing future.
    bool covers(std::uint32_t step) const {
      return known() >= step || (handedFrom && step >= *handedFrom);
    }
  };
  struct Joiner {
    int slot = -1;
    std::uint32_t ack = 0;  // it holds every other place's records to here
    Clock::time_point ackMoved;
    std::array<std::uint32_t, state::versus::kSlots> unsent{1, 1, 1, 1};  // sent to it before
    Clock::time_point heard;
    bool spoke = false;  // a word since the start
    bool gone = false;
    std::map<std::uint32_t, std::uint64_t> hashes;
  };

  Session(std::unique_ptr<Link> link, const Start& start, int local, bool hosting);
  bool person(int slot) const;
  void take(int peer, const Link::Event& e);
  void store(int slot, const InputRun& run);
  void sendInputs();
  bool acksComing(Clock::time_point moved) const;
  void lookAtWire(int waitMs, bool waiting);
  void handOver(int peer, const std::string& how);
  void compare(int peer, std::uint32_t step, std::uint64_t hash);
  [[noreturn]] void stop(StopWhy why, std::uint32_t step);
  std::uint32_t othersKnown(int except) const;

  std::unique_ptr<Link> link_;
  Start start_;
  int local_ = -1;
  bool hosting_ = false;
  double rttMs_ = 0;
  std::array<Track, state::versus::kSlots> tracks_;
  std::array<Joiner, kMaxJoiners> joiners_;  // host only, by peer
  std::uint32_t hostAck_ = 0;                // joiner only: the host holds ours to here
  Clock::time_point hostAckMoved_;
  std::uint32_t unsentOwn_ = 1;  // joiner only: the first own record never sent
  Clock::time_point hostHeard_;
  bool hostSpoke_ = false;
  Clock::time_point lastSent_;
  std::map<std::uint32_t, std::uint64_t> ownHashes_;
  std::uint64_t refused_ = 0;  // well-formed but not allowed: another's place, a changed record
  bool over_ = false;
  std::optional<Start> next_;
  Say say_;
};

}  // namespace brawl::net
