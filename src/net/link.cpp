/*
 * Carries messages between a host and its joiners over ENet. Both listen and connect build an Impl
 * around one ENet host, whose peers table gives each remote machine the small number callers use.
 * An outgoing message is encoded into the held queue with a due time, and release moves it from
 * there to ENet. Incoming traffic is turned into events by poll, which also keeps the held queue
 * moving, so it has to be called regularly while a link lives. Nothing here locks, so calls on one
 * Link must not overlap.
 */
#include "net/link.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace brawl::net {

namespace {

constexpr enet_uint8 kControl = 0, kInputs = 1, kChannels = 2;

// ENet's library-wide set-up, once for the process.
bool enetReady() {
  // The static makes the result stick: a failed start is reported again to later callers, not
  // retried.
  static const bool ok = [] {
    if (enet_initialize() != 0) return false;
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ok;
}

// A numeric IPv4 address, or "localhost". Names are not looked up: nothing
// but the address the person typed is contacted, not even a name server.
bool parseAddress(const std::string& text, ENetAddress& out) {
  const std::string ip = text == "localhost" ? "127.0.0.1" : text;
  if (ip.empty() || ip.size() > 15 || ip.find_first_not_of("0123456789.") != std::string::npos)
    return false;
  return enet_address_set_host_ip(&out, ip.c_str()) == 0;
}

// SplitMix64: the same draws everywhere for the same seed.
struct Draws {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits fill a double exactly, giving a value from 0 up to but excluding 1, so a loss
  // of 100 percent drops every unreliable message.
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

bool onInputChannel(const Message& m) { return std::holds_alternative<Inputs>(m); }

// ENet would gather a fragmented packet of up to 32 MB from a peer before we
// see it. No message of ours is longer than kMaxMessage: a packet a little
// longer reaches us to be counted and dropped, a much longer one ENet refuses.
void bound(ENetHost* host) {
  host->maximumPacketSize = 4 * kMaxMessage;
  host->maximumWaitingData = 64 * kMaxMessage;
}

}  // namespace

std::vector<std::string> localAddresses() {
  std::vector<std::string> out;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return out;
  for (ifaddrs* i = all; i; i = i->ifa_next) {
    // An interface may have no address at all, so the null test must come before the family is
    // read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
    if (std::string(text).rfind("127.", 0) == 0) continue;
    out.push_back(text);
  }
  freeifaddrs(all);
  return out;
}

// The ENet side of a Link. A null entry in peers is a free slot, and the destructor also closes
// the socket when listen or connect gives up after creating the host.
struct Link::Impl {
  ENetHost* host = nullptr;
  bool listening = false;
  std::array<ENetPeer*, kMaxJoiners> peers{};
  Faults faults;
  Draws draws{1};
  struct Held {
    Clock::time_point due;
    int peer;
    bool reliable;
    std::vector<std::uint8_t> bytes;
  };
  std::deque<Held> held;
  // The latest due time given to a reliable message for each slot, which send uses as a floor for
  // the next one.
  std::array<Clock::time_point, kMaxJoiners> lastReliable{};

  ~Impl() {
    if (host) enet_host_destroy(host);
  }
  int indexOf(ENetPeer* p) const {
    for (int i = 0; i < kMaxJoiners; ++i)
      if (peers[static_cast<std::size_t>(i)] == p) return i;
    return -1;
  }
};

bool isAddress(const std::string& text) {
  ENetAddress a{};
  return parseAddress(text, a);
}

Link::Link(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Link::~Link() {
  if (!impl_) return;
  // What is held back goes now, and each peer is told this side has gone.
  release(true);
  // Disconnecting throws away what a peer still has queued, so the release above, which flushes,
  // has to come first. The flush below sends the notices without waiting for an answer.
  for (ENetPeer* p : impl_->peers)
    if (p) enet_peer_disconnect(p, 0);
  enet_host_flush(impl_->host);
}

std::unique_ptr<Link> Link::listen(const std::string& address, std::uint16_t port,
                                   const Faults& faults, std::string& error) {
  if (!enetReady()) {
    error = "the network library cannot start";
    return nullptr;
  }
  ENetAddress a{};
  if (address == "0.0.0.0") {
    a.host = ENET_HOST_ANY;
  } else if (!parseAddress(address, a)) {
    error = "\"" + address.substr(0, 40) + "\" is not an IPv4 address of this machine";
    return nullptr;
  }
  a.port = port;
  auto impl = std::make_unique<Impl>();
  impl->host = enet_host_create(&a, kMaxJoiners, kChannels, 0, 0);
  if (!impl->host) {
    error = "cannot listen on " + address + ":" + std::to_string(port) +
            " (in use, or not an address of this machine)";
    return nullptr;
  }
  bound(impl->host);
  impl->listening = true;
  impl->faults = faults;
  // This constant differs from the one in connect, so two sides given the same seed still draw
  // different losses and jitter.
  impl->draws.s = faults.seed ^ 0x5bd1e995u;
  return std::unique_ptr<Link>(new Link(std::move(impl)));
}

std::unique_ptr<Link> Link::connect(const std::string& address, std::uint16_t port,
                                    const Faults& faults, int timeoutMs, std::string& error) {
  if (!enetReady()) {
    error = "the network library cannot start";
    return nullptr;
  }
  ENetAddress a{};
  if (!parseAddress(address, a) || a.host == ENET_HOST_ANY) {
    error = "\"" + address.substr(0, 40) + "\" is not an IPv4 address (like 192.168.1.20)";
    return nullptr;
  }
  a.port = port;
  auto impl = std::make_unique<Impl>();
  impl->host = enet_host_create(nullptr, 1, kChannels, 0, 0);
  if (!impl->host) {
    error = "cannot open a socket";
    return nullptr;
  }
  bound(impl->host);
  impl->faults = faults;
  impl->draws.s = faults.seed ^ 0x1b873593u;
  // This merely starts the handshake; the peer is entered in slot 0 once ENet reports the
  // connection in the loop below.
  ENetPeer* peer = enet_host_connect(impl->host, &a, kChannels, 0);
  if (!peer) {
    error = "cannot connect";
    return nullptr;
  }
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  ENetEvent ev;
  while (Clock::now() < until) {
    if (enet_host_service(impl->host, &ev, 20) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) {
        impl->peers[0] = peer;
        // The peer is given up when reliable data, ENet's own pings included, stays unacknowledged
        // for somewhere between 8 and 15 seconds. The 0 keeps ENet's default retry limit.
        enet_peer_timeout(peer, 0, 8000, 15000);
        return std::unique_ptr<Link>(new Link(std::move(impl)));
      }
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
    }
  }
  enet_peer_reset(peer);
  error = "no answer from " + address + ":" + std::to_string(port);
  return nullptr;
}

// Hands due packets to ENet, or the whole queue when all is true. The sort is stable so that
// reliable messages sharing a due time leave in the order they were sent.
void Link::release(bool all) {
  Impl& m = *impl_;
  const auto now = Clock::now();
  bool sent = false;
  // Held packets go in the order they fall due.
  std::stable_sort(m.held.begin(), m.held.end(),
                   [](const Impl::Held& a, const Impl::Held& b) { return a.due < b.due; });
  while (!m.held.empty() && (all || m.held.front().due <= now)) {
    Impl::Held h = std::move(m.held.front());
    m.held.pop_front();
    ENetPeer* p = m.peers[static_cast<std::size_t>(h.peer)];
    // The slot was emptied while the packet was held, so there is nobody to send it to.
    if (!p) continue;
    ENetPacket* packet = enet_packet_create(h.bytes.data(), h.bytes.size(),
                                            h.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet owns the packet once the send succeeds; after a refusal it is still ours to destroy.
    if (packet && enet_peer_send(p, h.reliable ? kControl : kInputs, packet) != 0)
      enet_packet_destroy(packet);
    sent = true;
  }
  if (sent) enet_host_flush(m.host);
}

void Link::send(int peer, const Message& message, bool reliable) {
  Impl& m = *impl_;
  if (peer < 0 || peer >= kMaxJoiners || !m.peers[static_cast<std::size_t>(peer)]) return;
  // Inputs go unreliably whatever the caller asks. Other kinds need reliable set, because the
  // receiving poll counts them as dropped when they arrive on the input channel.
  reliable = reliable && !onInputChannel(message);
  const Faults& f = m.faults;
  if (!reliable && f.lossPercent > 0 && m.draws.unit() * 100.0 < f.lossPercent) return;
  auto due = Clock::now();
  if (f.delayMs > 0 || f.jitterMs > 0) {
    // With a delay of 50, a jitter of 20 and a draw of 0.5, the message is held for 60 ms.
    const double ms = f.delayMs + f.jitterMs * m.draws.unit();
    due += std::chrono::microseconds(static_cast<std::int64_t>(ms * 1000.0));
  }
  // The reliable channel keeps its order, however the jitter falls.
  if (reliable) {
    auto& last = m.lastReliable[static_cast<std::size_t>(peer)];
    // If the previous reliable message is due at 80 ms and this one drew 60, it is moved to 80 and
    // leaves right after it.
    due = std::max(due, last);
    last = due;
  }
  m.held.push_back({due, peer, reliable, encode(message)});
  // Without a delay or jitter the message is already due, so it goes out within this call.
  release(false);
}

std::vector<Link::Event> Link::poll(int waitMs) {
  Impl& m = *impl_;
  std::vector<Event> out;
  release(false);
  auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  ENetEvent ev;
  for (;;) {
    int wait = 0;
    // Waiting is for the first event; once there is one, wait stays 0 and the loop just drains
    // what is ready.
    if (out.empty()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      wait = static_cast<int>(std::max<std::int64_t>(0, left.count()));
      // Wake for what is held back as it falls due.
      if (!m.held.empty()) {
        // Rounded up: a wake before the packet is due would only spin.
        auto next = std::chrono::ceil<std::chrono::milliseconds>(
            std::min_element(m.held.begin(), m.held.end(),
                             [](auto& a, auto& b) { return a.due < b.due; })
                ->due -
            Clock::now());
        // With 50 ms left and a packet due in 12.3 ms, the wait is 13 ms. An overdue packet gives
        // a negative count, clamped to 0.
        wait = std::clamp(static_cast<int>(next.count()), 0, wait);
      }
    }
    const int got = enet_host_service(m.host, &ev, static_cast<enet_uint32>(wait));
    release(false);
    if (got < 0) break;
    if (got == 0) {
      // A quiet wake before the deadline may have been for a held packet, so the loop goes round
      // again.
      if (!out.empty() || Clock::now() >= deadline) break;
      continue;
    }
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (!m.listening) {
          enet_peer_reset(ev.peer);
          break;
        }
        // The lowest free slot is taken, so a number is used again after its peer has gone.
        auto free = std::find(m.peers.begin(), m.peers.end(), nullptr);
        if (free == m.peers.end()) {
          enet_peer_disconnect_now(ev.peer, 0);
          break;
        }
        *free = ev.peer;
        enet_peer_timeout(ev.peer, 0, 8000, 15000);
        out.push_back({Event::Type::Connected, static_cast<int>(free - m.peers.begin()), {}});
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const int index = m.indexOf(ev.peer);
        std::optional<Message> msg;
        if (index >= 0 && ev.packet->dataLength <= kMaxMessage)
          msg = decode({ev.packet->data, ev.packet->dataLength});
        // Each kind on its own channel; anything else is not ours.
        if (msg && (ev.channelID == kInputs) != onInputChannel(*msg)) msg.reset();
        enet_packet_destroy(ev.packet);
        if (!msg) {
          ++dropped_;
          break;
        }
        out.push_back({Event::Type::Received, index, std::move(*msg)});
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const int index = m.indexOf(ev.peer);
        // A peer without a slot was not reported as connected, or was already let go, so no Gone
        // event is raised for it.
        if (index < 0) break;
        m.peers[static_cast<std::size_t>(index)] = nullptr;
        out.push_back({Event::Type::Gone, index, {}});
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  return out;
}

// Cuts the peer off at once without releasing held packets. ENet raises no event for this, so poll
// reports no Gone, unlike after dropLater.
void Link::drop(int peer) {
  Impl& m = *impl_;
  if (peer < 0 || peer >= kMaxJoiners) return;
  auto& p = m.peers[static_cast<std::size_t>(peer)];
  if (!p) return;
  enet_peer_disconnect_now(p, 0);
  p = nullptr;
}

void Link::dropLater(int peer) {
  Impl& m = *impl_;
  if (peer < 0 || peer >= kMaxJoiners || !m.peers[static_cast<std::size_t>(peer)]) return;
  release(true);
  // It stays known until ENet says it has gone, so its last words are read.
  enet_peer_disconnect_later(m.peers[static_cast<std::size_t>(peer)], 0);
}

// Packets that arrive during the wait are destroyed undecoded, so call this when nothing more
// needs to be read.
void Link::flush(int ms) {
  Impl& m = *impl_;
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  release(false);
  while (!m.held.empty() && Clock::now() < until) {
    ENetEvent ev;
    // Keep the connection answering (acknowledgements) while waiting.
    if (enet_host_service(m.host, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE)
      enet_packet_destroy(ev.packet);
    release(false);
  }
  // Whatever is still not due when the time runs out is sent early instead of being lost.
  release(true);
}

bool Link::connected(int peer) const {
  return peer >= 0 && peer < kMaxJoiners && impl_->peers[static_cast<std::size_t>(peer)];
}

std::uint16_t Link::port() const { return impl_->host->address.port; }

// Counts what ENet put on the wire, with its own headers and resends, not just the encoded
// messages.
std::uint64_t Link::bytesSent() const { return impl_->host->totalSentData; }

}  // namespace brawl::net
