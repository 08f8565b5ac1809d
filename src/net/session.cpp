/*
 * Brings a host and its joiners together and then keeps their inputs in step. HostMeeting and
 * JoinMeeting trade Hello, Welcome, Lobby, Ping, Pong and Start over a Link, which then moves into
 * a Session. There submit() adds the local record and sendInputs() sends what is not yet
 * acknowledged, while lookAtWire() passes incoming events to take(), which stores records in a
 * track for each place. A step can be played once ready() is true, with the inputs from records().
 * The host also relays records between joiners, compares state hashes and hands silent places to
 * the computer; a match that breaks off is thrown as Ended.
 */
#include "net/session.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace brawl::net {

namespace {

namespace vs = state::versus;
using std::chrono::milliseconds;

// Before its first word of the match a machine may still be loading the
// arena (a slow one, a busy one): it is given longer.
Clock::duration silence(bool spoke) {
  return spoke ? Clock::duration(kSilence) : Clock::duration(kSilence * 3);
}

constexpr int kPings = 5;
constexpr auto kHelloWait = std::chrono::seconds(5);  // from connecting to its Hello
constexpr auto kResend = milliseconds(10);            // while a step waits
constexpr std::uint32_t kAhead = 64;                  // steps past the known taken early
constexpr std::uint32_t kNothing = 0xFFFFFF00u;       // no record owed
constexpr std::uint64_t kRepeat = 4;                  // records repeated while acks come

std::string placeName(int slot) { return "P" + std::to_string(slot + 1); }

std::vector<int> personSlots(const vs::Config& c) {
  std::vector<int> out;
  for (int s = 0; s < vs::kSlots; ++s)
    if (c.seats[static_cast<std::size_t>(s)] == vs::Seat::Person) out.push_back(s);
  return out;
}

// The words follow "its " or "your " at the caller. With ids of 64 characters the longest refusal
// has 183, within the kMaxText of 200 past which encode() throws.
std::string differs(const Hello& theirs, const Hello& ours) {
  if (theirs.build != ours.build)
    return "build " + theirs.build + " is not the host's build " + ours.build;
  if (theirs.data != ours.data)
    return "scene data " + theirs.data + " is not the host's scene data " + ours.data;
  return {};
}

}  // namespace

int delayFor(double rttMs, double stepMs) {
  // Negated so that NaN, like a negative time, becomes 0.
  if (!(rttMs >= 0)) rttMs = 0;
  // Half the round trip is one way, rounded up to whole steps; the tiny subtraction keeps rounding
  // noise from adding a step to an exact quotient. 50 ms at 10 ms a step: 2.5, up to 3, plus 1
  // makes 4.
  const double steps = std::ceil(rttMs / 2.0 / stepMs - 1e-9);
  // The cap of 100 comes before the cast, as a huge or infinite double does not fit an int. The
  // clamp keeps the delay in the range readBody() accepts for a Start.
  return std::clamp(static_cast<int>(std::min(steps, 100.0)) + 1, 1, kMaxDelay);
}

Session::Session(std::unique_ptr<Link> link, const Start& start, int local, bool hosting)
    : link_(std::move(link)), start_(start), local_(local), hosting_(hosting) {
  // The first steps of the match have no one's input: nobody could send it.
  const std::uint32_t idle = start.firstStep - 1 + start.delay;
  // The record of step n sits at records[n - 1]. With firstStep 1 and a delay of 3, idle is 3:
  // steps 1 to 3 hold empty records, and the first step submit() takes is 4.
  for (int s = 0; s < vs::kSlots; ++s)
    if (person(s)) tracks_[static_cast<std::size_t>(s)].records.assign(idle, vs::SlotInput{});
  hostHeard_ = lastSent_ = hostAckMoved_ = Clock::now();
  for (Joiner& j : joiners_) j.heard = j.ackMoved = hostHeard_;
}

Session::~Session() = default;

bool Session::person(int slot) const {
  return slot >= 0 && slot < vs::kSlots &&
         start_.config.seats[static_cast<std::size_t>(slot)] == vs::Seat::Person;
}

// ------------------------------------------------------------------ meeting

HostMeeting::HostMeeting(std::unique_ptr<Link> link, Hello self, Say say, Seats seats)
    : link_(std::move(link)), self_(std::move(self)), say_(std::move(say)), seats_(seats) {}

HostMeeting::~HostMeeting() = default;

// One bit a place, the host's included: the host at 0 and a joiner at 2 give 5. A host without a
// place (-1) adds no bit.
std::uint8_t HostMeeting::taken() const {
  unsigned bits = hostSlot_ >= 0 ? 1u << hostSlot_ : 0u;
  for (int s : seats_)
    if (s >= 0) bits |= 1u << s;
  return static_cast<std::uint8_t>(bits);
}

int HostMeeting::open() const {
  int n = 0;
  for (int s : personSlots(config_)) n += !(taken() >> s & 1);
  return n;
}

void HostMeeting::tell() {
  // A host without a place has hostSlot_ -1, which as a byte would be past the bounds encode()
  // allows, so 0 goes instead.
  const Lobby lobby{config_, taken(), static_cast<std::uint8_t>(std::max(0, hostSlot_))};
  for (std::size_t p = 0; p < kMaxJoiners; ++p)
    if (seats_[p] >= 0) link_->send(static_cast<int>(p), lobby, true);
}

// The reason is sent before dropLater(). Clearing the seat here opens the place at once, and a
// later Gone event for this peer finds no seat to announce.
void HostMeeting::letGo(int peer, const std::string& why) {
  link_->send(peer, Refuse{why}, true);
  link_->dropLater(peer);
  seats_[static_cast<std::size_t>(peer)] = -1;
  hello_[static_cast<std::size_t>(peer)].reset();
}

void HostMeeting::choose(const vs::Config& config, int hostSlot) {
  if (config == config_ && hostSlot == hostSlot_) return;
  config_ = config;
  hostSlot_ = hostSlot;
  for (std::size_t p = 0; p < kMaxJoiners; ++p) {
    const int s = seats_[p];
    if (s < 0) continue;
    if (config.seats[static_cast<std::size_t>(s)] != vs::Seat::Person || s == hostSlot) {
      say_(placeName(s) + " is no longer a person's place; its joiner is let go");
      letGo(static_cast<int>(p), "refused: the host has closed your place");
    }
  }
  tell();
}

void HostMeeting::look(int waitMs) {
  for (Link::Event& e : link_->poll(waitMs)) {
    const auto p = static_cast<std::size_t>(e.peer);
    switch (e.type) {
      case Link::Event::Type::Connected:
        // A set hello_ means the peer still owes its Hello; the time is for the kHelloWait check
        // below.
        hello_[p] = Clock::now();
        break;
      case Link::Event::Type::Gone:
        if (seats_[p] >= 0) say_(placeName(seats_[p]) + " has left; its place is open again");
        seats_[p] = -1;
        hello_[p].reset();
        tell();
        break;
      case Link::Event::Type::Received: {
        const Hello* hello = std::get_if<Hello>(&e.message);
        // A second Hello, or one from a peer already seated, finds hello_ empty and is ignored.
        if (!hello || !hello_[p]) break;
        hello_[p].reset();
        if (std::string no = differs(*hello, self_); !no.empty()) {
          say_("refused a joiner: its " + no);
          letGo(e.peer, "refused: your " + no);
          break;
        }
        int slot = -1;
        for (int s : personSlots(config_))
          if (!(taken() >> s & 1)) {
            slot = s;
            break;
          }
        if (slot < 0) {
          letGo(e.peer, "refused: the match is full");
          break;
        }
        // Seated before open() and tell(), which count from seats_. The Welcome goes out ahead of
        // the lobby because JoinMeeting::look() ignores a Lobby until it has a place.
        seats_[p] = slot;
        link_->send(e.peer, Welcome{static_cast<std::uint8_t>(slot)}, true);
        const int left = open();
        say_(placeName(slot) + " has joined" +
             (left ? "; waiting for " + std::to_string(left) + " more" : ""));
        tell();
        break;
      }
    }
  }
  // A connection that never says who it is keeps no place.
  for (std::size_t p = 0; p < kMaxJoiners; ++p)
    if (hello_[p] && Clock::now() - *hello_[p] > kHelloWait) {
      hello_[p].reset();
      link_->drop(static_cast<int>(p));
    }
}

// Pings the joiners, chooses the delay from their round trips, then builds the Session and sends
// the Start. On failure link_ stays here, so the meeting can go on; on success it belongs to the
// Session.
std::unique_ptr<Session> HostMeeting::start(Start start, std::string& why) {
  if (open() > 0) {
    why = "a place is still open";
    return nullptr;
  }
  // Joiners were seated by config_, so its seats replace those of the caller's start.
  start.config.seats = config_.seats;
  // The round trips, a few times each, all joiners at once; the median counts.
  std::array<std::vector<double>, kMaxJoiners> trips;
  for (std::uint32_t round = 1; round <= kPings; ++round) {
    const auto sent = Clock::now();
    std::array<bool, kMaxJoiners> back{};
    for (std::size_t p = 0; p < kMaxJoiners; ++p)
      if (seats_[p] >= 0) link_->send(static_cast<int>(p), Ping{round}, true);
    auto all = [&] {
      for (std::size_t p = 0; p < kMaxJoiners; ++p)
        if (seats_[p] >= 0 && !back[p]) return false;
      return true;
    };
    // Each round is cut off after 3 seconds; a joiner that does not answer just has fewer samples.
    while (!all() && Clock::now() - sent < std::chrono::seconds(3)) {
      for (Link::Event& e : link_->poll(5)) {
        const auto p = static_cast<std::size_t>(e.peer);
        if (e.type == Link::Event::Type::Gone && seats_[p] >= 0) {
          why = placeName(seats_[p]) + " left before the start";
          seats_[p] = -1;
          tell();
          return nullptr;
        }
        const Pong* pong = std::get_if<Pong>(&e.message);
        // The id must be this round's: a late answer to an earlier ping would otherwise look like
        // a very short trip. `back` keeps a second answer from counting.
        if (e.type == Link::Event::Type::Received && pong && pong->id == round && !back[p]) {
          back[p] = true;
          trips[p].push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        }
      }
    }
  }
  std::vector<double> medians;
  for (auto& t : trips) {
    if (t.empty()) continue;
    std::sort(t.begin(), t.end());
    // Samples of 20, 21, 22, 23 and 90 ms give 22, so one spike does not count.
    medians.push_back(t[t.size() / 2]);
  }
  // Sorting through reverse iterators puts the longest first, so the sum below takes the two
  // slowest joiners: 40 and 30 ms give 70.
  std::sort(medians.rbegin(), medians.rend());
  // Between two joiners a record goes through the host: both legs count.
  double rtt = medians.empty() ? 0.0 : medians[0] + (medians.size() > 1 ? medians[1] : 0.0);
  start.delay = static_cast<std::uint8_t>(delayFor(rtt));
  // Milliseconds to microseconds, capped because a double past the range of 32 bits may not be
  // cast to it.
  start.roundTripUs = static_cast<std::uint32_t>(std::min(rtt * 1000.0, 4.0e9));

  // link_ is null from here on; the Start below goes through the Session's link.
  auto session = std::unique_ptr<Session>(new Session(std::move(link_), start, hostSlot_, true));
  session->rttMs_ = rtt;
  session->say_ = say_;
  for (std::size_t p = 0; p < kMaxJoiners; ++p) {
    session->joiners_[p].slot = seats_[p];
    // Peers without a seat count as gone, so the Session's loops over joiners pass them by.
    session->joiners_[p].gone = seats_[p] < 0;
    if (seats_[p] >= 0) session->link_->send(static_cast<int>(p), start, true);
  }
  return session;
}

void HostMeeting::close() {
  if (!link_) return;
  for (std::size_t p = 0; p < kMaxJoiners; ++p)
    if (seats_[p] >= 0) link_->send(static_cast<int>(p), Stop{StopWhy::HostLeft, 0}, true);
  link_->flush(500);
  link_.reset();
}

JoinMeeting::JoinMeeting(std::unique_ptr<Link> link, const Hello& self, Say say)
    : link_(std::move(link)), say_(std::move(say)), began_(Clock::now()) {
  link_->send(0, self, true);
}

// For a joiner that already has its place: it sends no Hello, and the 10-second limit in look()
// does not apply. `early` is a Start already received, if there is one.
JoinMeeting::JoinMeeting(std::unique_ptr<Link> link, int slot, Say say, std::optional<Start> early)
    : link_(std::move(link)),
      say_(std::move(say)),
      slot_(slot),
      began_(Clock::now()),
      early_(std::move(early)) {}

JoinMeeting::~JoinMeeting() = default;

std::unique_ptr<Session> JoinMeeting::look(int waitMs) {
  if (!ended_.empty() || !link_) return nullptr;
  if (slot_ < 0 && Clock::now() - began_ > std::chrono::seconds(10)) {
    ended_ = "the host did not answer";
    return nullptr;
  }
  std::vector<Link::Event> events;
  if (early_) {
    // Treated as if it had just come from the host, once and in place of a poll.
    events.push_back({Link::Event::Type::Received, 0, *early_});
    early_.reset();
  } else {
    events = link_->poll(waitMs);
  }
  for (Link::Event& e : events) {
    if (e.type == Link::Event::Type::Gone) {
      ended_ = "the host has gone";
      return nullptr;
    }
    if (e.type != Link::Event::Type::Received) continue;
    if (const auto* r = std::get_if<Refuse>(&e.message)) {
      ended_ = r->why;
      return nullptr;
    }
    if (const auto* s = std::get_if<Stop>(&e.message); s && s->why == StopWhy::HostLeft) {
      ended_ = "the host has left the match";
      return nullptr;
    }
    if (const auto* w = std::get_if<Welcome>(&e.message); w && slot_ < 0) {
      slot_ = w->slot;
      say_("joined as " + placeName(slot_) + "; waiting for the others");
    }
    if (const auto* l = std::get_if<Lobby>(&e.message); l && slot_ >= 0) choices_ = *l;
    if (const auto* p = std::get_if<Ping>(&e.message); p && slot_ >= 0)
      link_->send(0, Pong{p->id}, true);
    if (const auto* s = std::get_if<Start>(&e.message); s && slot_ >= 0) {
      if (s->config.seats[static_cast<std::size_t>(slot_)] != vs::Seat::Person) {
        ended_ = "the host's set-up has no person's place " + placeName(slot_);
        return nullptr;
      }
      // The link moves into the Session, so the loop must end here.
      auto session = std::unique_ptr<Session>(new Session(std::move(link_), *s, slot_, false));
      session->say_ = say_;
      session->rttMs_ = s->roundTripUs / 1000.0;
      return session;
    }
  }
  return nullptr;
}

void JoinMeeting::leave() {
  if (!link_) return;
  link_->drop(0);
  link_->flush(200);
  link_.reset();
}

std::unique_ptr<Session> Session::host(std::unique_ptr<Link> link, Start start, const Hello& self,
                                       const Say& say, const std::function<bool()>& keepWaiting,
                                       std::string& why) {
  const std::vector<int> places = personSlots(start.config);
  // The host's person takes the first place; joiners the others, in order.
  HostMeeting meeting(std::move(link), self, say);
  // Has to come before the loop: open() counts the places of config_, which choose() sets.
  meeting.choose(start.config, places.empty() ? -1 : places.front());
  while (meeting.open() > 0) {
    if (!keepWaiting()) {
      why = "stopped waiting for the others";
      return nullptr;
    }
    meeting.look(100);
  }
  return meeting.start(start, why);
}

std::unique_ptr<Session> Session::join(std::unique_ptr<Link> link, const Hello& self,
                                       const Say& say, const std::function<bool()>& keepWaiting,
                                       std::string& why) {
  JoinMeeting meeting(std::move(link), self, say);
  while (keepWaiting()) {
    if (auto session = meeting.look(100)) return session;
    if (!meeting.ended().empty()) {
      why = meeting.ended();
      return nullptr;
    }
  }
  why = "stopped waiting for the host";
  return nullptr;
}

HostMeeting::Seats Session::seats() const {
  HostMeeting::Seats out{-1, -1, -1};
  for (std::size_t p = 0; p < kMaxJoiners; ++p)
    if (!joiners_[p].gone) out[p] = joiners_[p].slot;
  return out;
}

// ------------------------------------------------------------------ the steps

void Session::submit(std::uint32_t step, const vs::SlotInput& in) {
  if (local_ < 0) return;
  Track& t = tracks_[static_cast<std::size_t>(local_)];
  if (step != t.known() + 1) return;  // each step once, in order
  t.records.push_back(in);
  sendInputs();
}

// The last step up to which this machine holds the others' records: with one place at 40 and
// another at 37 it is 37. If no place is left to count it stays kNothing, and as an
// acknowledgement that leaves the host nothing to send.
std::uint32_t Session::othersKnown(int except) const {
  std::uint32_t low = kNothing;
  for (int s = 0; s < vs::kSlots; ++s) {
    if (s == except || !person(s)) continue;
    const Track& t = tracks_[static_cast<std::size_t>(s)];
    // Handed over from step 31 with 30 held, a place owes no more and must not hold the figure
    // down.
    if (t.handedFrom && t.known() + 1 >= *t.handedFrom) continue;
    low = std::min(low, t.known());
  }
  return low;
}

namespace {

// Records of `t` from `from` through `to` (at most kMaxRecords), or none.
// While acknowledgements come in, what goes is what was never sent and the
// last kRepeat before it (the ones before those are on their way); once they
// stop coming for longer than a round trip, a record was lost on the way and
// everything from it goes again. `unsent` is the first record never sent.
std::optional<InputRun> runOf(int slot, const std::vector<vs::SlotInput>& records,
                              std::uint64_t from, std::uint64_t to, bool acksComing,
                              std::uint32_t& unsent) {
  to = std::min<std::uint64_t>(to, records.size());
  if (acksComing) {
    // With `unsent` at 21 this starts from 17, even if the acknowledgements stand at 10. The test
    // keeps the unsigned subtraction from wrapping.
    const std::uint64_t repeatFrom = unsent > kRepeat ? unsent - kRepeat : 1;
    from = std::max<std::uint64_t>(from, repeatFrom);
  }
  if (from < 1 || from > to) return std::nullopt;
  // A longer backlog goes in pieces, as writeRun() throws above kMaxRecords: from 11, one message
  // reaches 42.
  to = std::min<std::uint64_t>(to, from + kMaxRecords - 1);
  InputRun run;
  run.slot = static_cast<std::uint8_t>(slot);
  run.first = static_cast<std::uint32_t>(from);
  run.records.assign(records.begin() + static_cast<std::ptrdiff_t>(from - 1),
                     records.begin() + static_cast<std::ptrdiff_t>(to));
  // Only moves forward: sending old records again does not make them unsent.
  unsent = std::max(unsent, static_cast<std::uint32_t>(to + 1));
  return run;
}

}  // namespace

bool Session::acksComing(Clock::time_point moved) const {
  const auto roundTrip = std::chrono::microseconds(static_cast<std::int64_t>(rttMs_ * 1000.0));
  // The 40 ms is slack above the round trip: at 70 ms, acknowledgements count as stopped after
  // 110.
  return Clock::now() - moved < roundTrip + milliseconds(40);
}

void Session::sendInputs() {
  lastSent_ = Clock::now();
  if (!hosting_) {
    Inputs m;
    // One number covers the other places, so it has to be the lowest of them.
    m.ack = othersKnown(local_);
    const Track& own = tracks_[static_cast<std::size_t>(local_)];
    if (auto run = runOf(local_, own.records, std::uint64_t{hostAck_} + 1, own.known(),
                         acksComing(hostAckMoved_), unsentOwn_))
      m.runs.push_back(std::move(*run));
    // Goes even without a run, since it carries the acknowledgement.
    link_->send(0, m, false);
    return;
  }
  for (std::size_t p = 0; p < kMaxJoiners; ++p) {
    Joiner& j = joiners_[p];
    if (j.gone || j.slot < 0) continue;
    Inputs m;
    m.ack = tracks_[static_cast<std::size_t>(j.slot)].known();
    for (int s = 0; s < vs::kSlots; ++s) {
      if (s == j.slot || !person(s)) continue;
      const Track& t = tracks_[static_cast<std::size_t>(s)];
      std::uint64_t to = t.known();
      // Steps from the handover on belong to the computer fighter and are not sent: handed over
      // from 31, the last is 30.
      if (t.handedFrom) to = std::min<std::uint64_t>(to, *t.handedFrom - 1);
      if (auto run = runOf(s, t.records, std::uint64_t{j.ack} + 1, to, acksComing(j.ackMoved),
                           j.unsent[static_cast<std::size_t>(s)]))
        m.runs.push_back(std::move(*run));
    }
    link_->send(static_cast<int>(p), m, false);
  }
}

void Session::store(int slot, const InputRun& run) {
  Track& t = tracks_[static_cast<std::size_t>(slot)];
  for (std::size_t i = 0; i < run.records.size(); ++i) {
    const std::uint32_t step = run.first + static_cast<std::uint32_t>(i);
    const vs::SlotInput& in = run.records[i];
    if (step <= t.known()) {
      // A record once given stays what it was.
      if (!(t.records[step - 1] == in)) ++refused_;
      continue;
    }
    // Machines must agree on who plays a step, so a record from the handover on is dropped even if
    // it arrives late.
    if (t.handedFrom && step >= *t.handedFrom) continue;
    // Bounds `early`: with 100 known, step 164 is kept and 165 dropped. The dropped one stays
    // unacknowledged, so its sender still owes it.
    if (step > t.known() + kAhead) continue;
    t.early.emplace(step, in);
  }
  // Moves over what now follows without a gap: with 10 known and 12 and 13 early, step 11 brings
  // known() to 13.
  for (auto it = t.early.begin(); it != t.early.end() && it->first <= t.known() + 1;) {
    if (it->first == t.known() + 1) t.records.push_back(it->second);
    it = t.early.erase(it);
  }
}

void Session::take(int peer, const Link::Event& e) {
  if (hosting_) {
    Joiner& j = joiners_[static_cast<std::size_t>(peer)];
    if (e.type == Link::Event::Type::Connected) {
      // The match has its people: a newcomer is told so and let go.
      link_->send(peer, Refuse{"refused: the match has started"}, true);
      link_->dropLater(peer);
      return;
    }
    if (j.gone || j.slot < 0) return;
    if (e.type == Link::Event::Type::Gone) return handOver(peer, "has left");
    j.heard = Clock::now();
    j.spoke = true;
    if (const auto* m = std::get_if<Inputs>(&e.message)) {
      // Only a higher acknowledgement counts: an older message arriving late must not move it
      // back, nor restart the timer acksComing() reads.
      if (m->ack > j.ack) {
        j.ack = m->ack;
        j.ackMoved = Clock::now();
      }
      for (const InputRun& run : m->runs) {
        // A joiner speaks for its own place only.
        if (run.slot != j.slot) {
          ++refused_;
          continue;
        }
        store(j.slot, run);
      }
    } else if (const auto* h = std::get_if<Hash>(&e.message)) {
      compare(peer, h->step, h->hash);
    } else if (!std::holds_alternative<Pong>(e.message)) {
      ++refused_;
    }
    return;
  }
  if (e.type == Link::Event::Type::Gone) throw Ended{"the host has left the match"};
  if (e.type != Link::Event::Type::Received) return;
  hostHeard_ = Clock::now();
  hostSpoke_ = true;
  if (const auto* m = std::get_if<Inputs>(&e.message)) {
    if (m->ack > hostAck_) {
      hostAck_ = m->ack;
      hostAckMoved_ = Clock::now();
    }
    for (const InputRun& run : m->runs) {
      if (run.slot == local_ || !person(run.slot)) {
        ++refused_;
        continue;
      }
      store(run.slot, run);
    }
  } else if (const auto* h = std::get_if<Handover>(&e.message)) {
    if (h->slot == local_)
      throw Ended{"the host has handed your place to a computer fighter (no word from you for " +
                  std::to_string(kSilence.count()) + " s)"};
    Track& t = tracks_[h->slot];
    // The first Handover for a place stands; a later one cannot move the step.
    if (person(h->slot) && !t.handedFrom) {
      t.handedFrom = h->step;
      if (say_)
        say_(placeName(h->slot) + " has gone; a computer fighter plays it from step " +
             std::to_string(h->step));
    }
  } else if (const auto* s = std::get_if<Stop>(&e.message)) {
    if (s->why == StopWhy::OutOfSync) throw Ended{"out of sync at step " + std::to_string(s->step)};
    if (s->why == StopWhy::HostLeft) throw Ended{"the host has left the match"};
  } else if (const auto* p = std::get_if<Ping>(&e.message)) {
    link_->send(0, Pong{p->id}, true);
  } else if (const auto* st = std::get_if<Start>(&e.message); st && over_) {
    next_ = *st;  // the rematch, for the meeting after this match
  } else {
    ++refused_;
  }
}

void Session::handOver(int peer, const std::string& how) {
  Joiner& j = joiners_[static_cast<std::size_t>(peer)];
  if (j.gone) return;
  // Set before the sends below, so this peer is left out of them and a second call returns at
  // once.
  j.gone = true;
  link_->drop(peer);
  if (over_ || j.slot < 0) return;
  Track& t = tracks_[static_cast<std::size_t>(j.slot)];
  // Its records so far stand; from the first one missing, the computer plays.
  const std::uint32_t from = t.known() + 1;
  t.handedFrom = from;
  t.early.clear();
  for (std::size_t p = 0; p < kMaxJoiners; ++p)
    if (!joiners_[p].gone)
      link_->send(static_cast<int>(p), Handover{static_cast<std::uint8_t>(j.slot), from}, true);
  if (say_)
    say_(placeName(j.slot) + " " + how + "; a computer fighter plays it from step " +
         std::to_string(from));
}

void Session::lookAtWire(int waitMs, bool waiting) {
  // Polled before the timers are checked, so words already waiting keep a peer from counting as
  // silent.
  for (Link::Event& e : link_->poll(waitMs)) take(e.peer, e);
  const auto now = Clock::now();
  if (hosting_) {
    for (std::size_t p = 0; p < kMaxJoiners; ++p)
      if (!joiners_[p].gone && joiners_[p].slot >= 0 &&
          now - joiners_[p].heard > silence(joiners_[p].spoke))
        handOver(static_cast<int>(p),
                 "has been silent for " + std::to_string(kSilence.count()) + " s");
  } else if (!over_ && now - hostHeard_ > silence(hostSpoke_)) {
    throw Ended{"the host has been silent for " + std::to_string(kSilence.count()) +
                " s; the match is over"};
  }
  // A step that waits may wait for a packet lost on its way: what is owed
  // goes again (the other side may be waiting for it as well).
  if (waiting && now - lastSent_ > kResend) sendInputs();
}

// Looks first without waiting; only if records are missing does it poll with waitMs and send owed
// ones again. False means the step cannot be played yet.
bool Session::ready(std::uint32_t step, int waitMs) {
  lookAtWire(0, false);
  if (missing(step).empty()) return true;
  lookAtWire(waitMs, true);
  return missing(step).empty();
}

std::vector<int> Session::missing(std::uint32_t step) const {
  std::vector<int> out;
  for (int s = 0; s < vs::kSlots; ++s)
    if (person(s) && !tracks_[static_cast<std::size_t>(s)].covers(step)) out.push_back(s);
  return out;
}

std::array<vs::SlotInput, vs::kSlots> Session::records(std::uint32_t step) const {
  std::array<vs::SlotInput, vs::kSlots> out{};
  for (int s = 0; s < vs::kSlots; ++s) {
    const Track& t = tracks_[static_cast<std::size_t>(s)];
    // Places without a person, steps handed over and records not yet here keep the empty record; a
    // true ready() beforehand rules out the last.
    if (person(s) && step >= 1 && step <= t.known() && !(t.handedFrom && step >= *t.handedFrom))
      out[static_cast<std::size_t>(s)] = t.records[step - 1];
  }
  return out;
}

bool Session::handedOver(int slot, std::uint32_t step) const {
  if (slot < 0 || slot >= vs::kSlots) return false;
  const Track& t = tracks_[static_cast<std::size_t>(slot)];
  return t.handedFrom && step >= *t.handedFrom;
}

void Session::compare(int peer, std::uint32_t step, std::uint64_t hash) {
  // The second of two hashes to arrive makes the comparison: if the host has none yet for this
  // step, the joiner's waits for hashed().
  if (auto it = ownHashes_.find(step); it != ownHashes_.end()) {
    if (it->second != hash) stop(StopWhy::OutOfSync, step);
    return;
  }
  auto& theirs = joiners_[static_cast<std::size_t>(peer)].hashes;
  theirs[step] = hash;
  while (theirs.size() > 64) theirs.erase(theirs.begin());
}

void Session::hashed(std::uint32_t step, std::uint64_t hash) {
  if (!hosting_) {
    link_->send(0, Hash{step, hash}, true);
    return;
  }
  ownHashes_[step] = hash;
  while (ownHashes_.size() > 64) ownHashes_.erase(ownHashes_.begin());
  for (Joiner& j : joiners_) {
    auto it = j.hashes.find(step);
    if (it == j.hashes.end()) continue;
    const std::uint64_t theirs = it->second;
    // Copied and erased before the comparison, because stop() throws and erasing ends the
    // iterator.
    j.hashes.erase(it);
    if (theirs != hash) stop(StopWhy::OutOfSync, step);
  }
}

void Session::stop(StopWhy why, std::uint32_t step) {
  if (hosting_)
    for (std::size_t p = 0; p < kMaxJoiners; ++p)
      if (!joiners_[p].gone) link_->send(static_cast<int>(p), Stop{why, step}, true);
  link_->flush(500);
  throw Ended{why == StopWhy::OutOfSync ? "out of sync at step " + std::to_string(step)
                                        : "the match has stopped"};
}

void Session::finish(std::uint32_t step, int lingerMs) {
  // From here on a lost joiner is not handed over, a silent host does not end the match, and a
  // Start is kept as next_.
  over_ = true;
  const auto until = Clock::now() + milliseconds(lingerMs);
  auto through = [&] {
    // The other side may still need this machine's last records, so it stays until they are
    // acknowledged up to `step`, the host is no longer connected, or the time is up.
    if (!hosting_) return hostAck_ >= step || !link_->connected(0);
    for (const Joiner& j : joiners_)
      if (!j.gone && j.slot >= 0 && j.ack < step) return false;
    return true;
  };
  sendInputs();
  while (!through() && Clock::now() < until) {
    try {
      lookAtWire(5, true);
    } catch (const Ended&) {
      // The match is already played, so a host that goes only ends the wait.
      break;
    }
  }
  link_->flush(500);
}

// Only the host sends a Stop; a joiner just flushes. HostLeft makes take() on the other side throw
// Ended without using the step, so 0 will do.
void Session::leave() {
  over_ = true;
  if (hosting_)
    for (std::size_t p = 0; p < kMaxJoiners; ++p)
      if (!joiners_[p].gone) link_->send(static_cast<int>(p), Stop{StopWhy::HostLeft, 0}, true);
  link_->flush(500);
}

}  // namespace brawl::net
