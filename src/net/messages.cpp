/*
 * Turns a Message into bytes and back, with the same byte order and field order both ways.
 * encode() puts the version byte first, then visits Encoder, which adds the kind and the fields
 * through a Writer. decode() checks size, version and kind, then readBody() takes the fields from
 * a Reader in the order Encoder wrote them, so a change on one side needs the same change on the
 * other. The two sides answer bad data differently: writing throws std::invalid_argument, while
 * reading gives std::nullopt.
 */
#include "net/messages.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace brawl::net {

namespace {

namespace vs = state::versus;

// These numbers travel as the second byte, so a new order changes the format. decode() takes Hello
// and Lobby as the ends of the range: a kind added after Lobby needs that check moved too.
enum class Kind : std::uint8_t {
  Hello = 1,
  Refuse,
  Welcome,
  Ping,
  Pong,
  Start,
  Inputs,
  Hash,
  Handover,
  Stop,
  Lobby
};

// ---- writing

class Writer {
 public:
  void u8(std::uint8_t v) { out_.push_back(v); }
  // Lowest byte first, whatever the machine's own order: 0x01020304 goes as 04 03 02 01.
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // One length byte comes before the characters, so a bound passed as `max` must stay at 255 or
  // below; kMaxId and kMaxText do.
  void text(const std::string& s, std::size_t max) {
    if (s.size() > max) throw std::invalid_argument("net: a text past its bound");
    u8(static_cast<std::uint8_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  std::vector<std::uint8_t> take() {
    if (out_.size() > kMaxMessage) throw std::invalid_argument("net: a message past its bound");
    return std::move(out_);
  }

 private:
  std::vector<std::uint8_t> out_;
};

// Each text travels as printable ASCII: nothing that could move a terminal.
bool printable(const std::string& s) {
  // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
  // unsigned, they fail the second.
  for (char c : s)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

void writeConfig(Writer& w, const vs::Config& c) {
  for (vs::Seat s : c.seats) w.u8(static_cast<std::uint8_t>(s));
  // The bits of the double go as they are, so both ends hold exactly the same skill, with no
  // rounding on the way.
  for (double k : c.skill) w.u64(std::bit_cast<std::uint64_t>(k));
  for (int t : c.team) w.u8(static_cast<std::uint8_t>(t));
  w.u8(c.teams ? 1 : 0);
  w.u8(static_cast<std::uint8_t>(c.roundsToWin));
  w.u8(static_cast<std::uint8_t>(c.arena));
  const vs::Modifiers& m = c.modifiers;
  // One bit each, oneShot lowest: oneShot and regen alone give 1 | 4 = 5. readConfig() refuses
  // bits above these five.
  w.u8(static_cast<std::uint8_t>(m.oneShot | m.faster << 1 | m.regen << 2 | m.rpg << 3 |
                                 m.balls << 4));
}

void writeRun(Writer& w, const InputRun& r) {
  if (r.records.empty() || r.records.size() > kMaxRecords || r.slot >= vs::kSlots)
    throw std::invalid_argument("net: an input run past its bounds");
  w.u8(r.slot);
  w.u32(r.first);
  w.u8(static_cast<std::uint8_t>(r.records.size()));
  // Runs of the same record go once with their length: a held stick costs
  // seven bytes however long it is held.
  for (std::size_t i = 0; i < r.records.size();) {
    // Counts the equal records from i on: at least 1, so the loop moves forward, and at most
    // kMaxRecords, so it fits the byte. Records A A A B go as 3 A, 1 B.
    std::size_t n = 1;
    while (i + n < r.records.size() && r.records[i + n] == r.records[i]) ++n;
    w.u8(static_cast<std::uint8_t>(n));
    w.bytes(vs::encode(r.records[i]));
    i += n;
  }
}

// std::visit needs an overload for each alternative of Message, so a new message type does not
// compile until it has one here. Each overload writes its kind before its fields.
struct Encoder {
  Writer& w;
  void operator()(const Hello& m) {
    w.u8(static_cast<std::uint8_t>(Kind::Hello));
    w.text(m.build, kMaxId);
    w.text(m.data, kMaxId);
  }
  void operator()(const Refuse& m) {
    w.u8(static_cast<std::uint8_t>(Kind::Refuse));
    w.text(m.why, kMaxText);
  }
  void operator()(const Welcome& m) {
    w.u8(static_cast<std::uint8_t>(Kind::Welcome));
    w.u8(m.slot);
  }
  void operator()(const Ping& m) {
    w.u8(static_cast<std::uint8_t>(Kind::Ping));
    w.u32(m.id);
  }
  void operator()(const Pong& m) {
    w.u8(static_cast<std::uint8_t>(Kind::Pong));
    w.u32(m.id);
  }
  void operator()(const Start& m) {
    w.u8(static_cast<std::uint8_t>(Kind::Start));
    w.u64(m.seed);
    w.u64(static_cast<std::uint64_t>(m.now));
    writeConfig(w, m.config);
    w.u32(m.firstStep);
    w.u8(m.delay);
    w.u32(m.roundTripUs);
  }
  void operator()(const Inputs& m) {
    if (m.runs.size() > kMaxRuns) throw std::invalid_argument("net: too many input runs");
    w.u8(static_cast<std::uint8_t>(Kind::Inputs));
    w.u32(m.ack);
    w.u8(static_cast<std::uint8_t>(m.runs.size()));
    for (const InputRun& r : m.runs) writeRun(w, r);
  }
  void operator()(const Hash& m) {
    w.u8(static_cast<std::uint8_t>(Kind::Hash));
    w.u32(m.step);
    w.u64(m.hash);
  }
  void operator()(const Handover& m) {
    w.u8(static_cast<std::uint8_t>(Kind::Handover));
    w.u8(m.slot);
    w.u32(m.step);
  }
  void operator()(const Stop& m) {
    w.u8(static_cast<std::uint8_t>(Kind::Stop));
    w.u8(static_cast<std::uint8_t>(m.why));
    w.u32(m.step);
  }
  void operator()(const Lobby& m) {
    if (m.host >= vs::kSlots || m.taken >> vs::kSlots)
      throw std::invalid_argument("net: a lobby past its bounds");
    w.u8(static_cast<std::uint8_t>(Kind::Lobby));
    writeConfig(w, m.config);
    w.u8(m.taken);
    w.u8(m.host);
  }
};

// ---- reading: every read is checked against what is left; a short or bad
// message makes the reader fail, and a failed reader yields nothing.

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
  bool ok() const { return ok_; }
  bool done() const { return ok_ && at_ == b_.size(); }
  void fail() { ok_ = false; }

  // Past the end it gives 0 and marks the reader failed for good, so callers can read several
  // values and look at ok() once afterwards.
  std::uint8_t u8() {
    if (!ok_ || at_ >= b_.size()) {
      ok_ = false;
      return 0;
    }
    return b_[at_++];
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{u8()} << (8 * i);
    return v;
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    // Each byte is widened before the shift: a 32-bit int could not be shifted by 32 or more.
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{u8()} << (8 * i);
    return v;
  }
  std::string text(std::size_t max) {
    const std::size_t n = u8();
    // ok_ is tested first because a failed length read gives n = 0, which would pass for an empty
    // text. The subtraction cannot wrap, as at_ never passes the size.
    if (!ok_ || n > max || b_.size() - at_ < n) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(b_.data() + at_), n);
    at_ += n;
    if (!printable(s)) ok_ = false;
    return s;
  }
  std::span<const std::uint8_t> bytes(std::size_t n) {
    if (!ok_ || b_.size() - at_ < n) {
      ok_ = false;
      return {};
    }
    auto s = b_.subspan(at_, n);
    at_ += n;
    return s;
  }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// `choosing`: the host's choices while they change, which may not make a
// match yet (one fighter, every fighter on one side) and may leave the arena
// to be drawn (0); each value is still within its range.
std::optional<vs::Config> readConfig(Reader& r, bool choosing = false) {
  vs::Config c;
  for (vs::Seat& s : c.seats) {
    const std::uint8_t v = r.u8();
    if (v > static_cast<std::uint8_t>(vs::Seat::Off)) return std::nullopt;
    s = static_cast<vs::Seat>(v);
  }
  for (double& k : c.skill) {
    k = std::bit_cast<double>(r.u64());
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(k >= 0.0 && k <= 1.0)) return std::nullopt;
  }
  for (int& t : c.team) t = r.u8();
  const std::uint8_t teams = r.u8();
  if (teams > 1) return std::nullopt;
  c.teams = teams == 1;
  c.roundsToWin = r.u8();
  c.arena = r.u8();
  if (c.arena < (choosing ? 0 : 1) || c.arena > kMaxArena) return std::nullopt;
  const std::uint8_t m = r.u8();
  if (m & ~0x1fu) return std::nullopt;
  c.modifiers = {.oneShot = (m & 1) != 0,
                 .faster = (m & 2) != 0,
                 .regen = (m & 4) != 0,
                 .rpg = (m & 8) != 0,
                 .balls = (m & 16) != 0};
  // After a short read the fields hold zeros, and a zero team would pass the checks below.
  if (!r.ok()) return std::nullopt;
  if (choosing) {
    // vs::problem() is not asked about choices still being made, so the ranges of rounds and teams
    // are checked here.
    if (c.roundsToWin < 1 || c.roundsToWin > 9) return std::nullopt;
    for (int t : c.team)
      if (t < 0 || t >= vs::kSlots) return std::nullopt;
    return c;
  }
  if (!vs::problem(c).empty()) return std::nullopt;
  return c;
}

std::optional<InputRun> readRun(Reader& r) {
  InputRun run;
  run.slot = r.u8();
  run.first = r.u32();
  const std::size_t n = r.u8();
  if (!r.ok() || run.slot >= vs::kSlots || run.first == 0 || n == 0 || n > kMaxRecords)
    return std::nullopt;
  // The last step must not wrap around.
  if (run.first > UINT32_MAX - n) return std::nullopt;
  while (run.records.size() < n) {
    const std::size_t repeat = r.u8();
    auto in = vs::decode(r.bytes(vs::kEncodedInput));
    // A repeat of 0 would add nothing, and one past the rest would overfill the run: with n = 5
    // and 3 held, a repeat of 3 is refused.
    if (!r.ok() || !in || repeat == 0 || repeat > n - run.records.size()) return std::nullopt;
    run.records.insert(run.records.end(), repeat, *in);
  }
  return run;
}

// Cases without a check of their own can return fields zeroed by a short read; decode() throws
// those away through done().
std::optional<Message> readBody(Reader& r, Kind kind) {
  switch (kind) {
    case Kind::Hello: {
      Hello m;
      m.build = r.text(kMaxId);
      m.data = r.text(kMaxId);
      return m;
    }
    case Kind::Refuse:
      return Refuse{r.text(kMaxText)};
    case Kind::Welcome: {
      Welcome m{r.u8()};
      if (m.slot >= vs::kSlots) return std::nullopt;
      return m;
    }
    case Kind::Ping:
      return Ping{r.u32()};
    case Kind::Pong:
      return Pong{r.u32()};
    case Kind::Start: {
      Start m;
      m.seed = r.u64();
      m.now = static_cast<std::int64_t>(r.u64());
      auto c = readConfig(r);
      if (!c) return std::nullopt;
      m.config = *c;
      m.firstStep = r.u32();
      m.delay = r.u8();
      m.roundTripUs = r.u32();
      // A firstStep of 0 would wrap in Session's constructor, which subtracts 1 from it.
      if (m.now <= 0 || m.firstStep == 0 || m.delay < 1 || m.delay > kMaxDelay) return std::nullopt;
      return m;
    }
    case Kind::Inputs: {
      Inputs m;
      m.ack = r.u32();
      const std::size_t runs = r.u8();
      if (runs > kMaxRuns) return std::nullopt;
      std::uint8_t seen = 0;
      for (std::size_t i = 0; i < runs; ++i) {
        auto run = readRun(r);
        if (!run || (seen >> run->slot & 1)) return std::nullopt;
        // One bit a place: runs for places 0 and 2 leave `seen` at 5, and a second run for 2 then
        // finds its bit set. readRun() has already kept the slot within range.
        seen = static_cast<std::uint8_t>(seen | 1 << run->slot);
        m.runs.push_back(std::move(*run));
      }
      return m;
    }
    case Kind::Hash: {
      Hash m;
      m.step = r.u32();
      m.hash = r.u64();
      return m;
    }
    case Kind::Handover: {
      Handover m;
      m.slot = r.u8();
      m.step = r.u32();
      if (m.slot >= vs::kSlots || m.step == 0) return std::nullopt;
      return m;
    }
    case Kind::Stop: {
      const std::uint8_t why = r.u8();
      Stop m;
      m.step = r.u32();
      if (why < static_cast<std::uint8_t>(StopWhy::OutOfSync) ||
          why > static_cast<std::uint8_t>(StopWhy::Over))
        return std::nullopt;
      m.why = static_cast<StopWhy>(why);
      return m;
    }
    case Kind::Lobby: {
      auto c = readConfig(r, true);
      if (!c) return std::nullopt;
      // Braces fix the order from left to right, so `taken` is read before `host`, as Encoder
      // wrote them.
      Lobby m{*c, r.u8(), r.u8()};
      if (m.taken >> vs::kSlots || m.host >= vs::kSlots) return std::nullopt;
      return m;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> encode(const Message& m) {
  Writer w;
  w.u8(kProtocol);
  std::visit(Encoder{w}, m);
  return w.take();
}

std::optional<Message> decode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || bytes.size() > kMaxMessage) return std::nullopt;
  Reader r(bytes);
  if (r.u8() != kProtocol) return std::nullopt;
  const std::uint8_t kind = r.u8();
  if (kind < static_cast<std::uint8_t>(Kind::Hello) ||
      kind > static_cast<std::uint8_t>(Kind::Lobby))
    return std::nullopt;
  auto m = readBody(r, static_cast<Kind>(kind));
  // Every byte read, none left over, each read within the message.
  if (!m || !r.done()) return std::nullopt;
  return m;
}

}  // namespace brawl::net
