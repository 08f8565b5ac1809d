/*
 * Records a run as lines of JSON and plays it back on the same build and scene data. The recorder
 * keeps a baseline of what the world held after its last step or act and writes down only what
 * differs from it before the next one, so a step nothing outside touched leaves no line. Its calls
 * go begin, attach, then beforeStep and afterStep around each step, and finish. readReplay checks
 * the whole file before anything is played and keeps the step lines as text; for each step,
 * ReplayPlayer::next applies the lines due and replayStep then moves the world on.
 */
#include "sim/replay.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "build_id.h"
#include "game/game.h"
#include "game/versus.h"
#include "platform/bounds.h"
#include "platform/files.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace brawl {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// FNV-1a, 64 bits: a check that two folders hold the same files, not a seal.
struct Fnv {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // The state carries over between calls, so a file added block by block hashes the same as one
  // added whole.
  void add(const void* data, std::size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  }
  std::string hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

// A float is widened to a double, which holds it exactly, and a whole one is dumped with its point
// (3.0, not 3). That is how prefFromJson tells a stored float from a stored int when it reads the
// value back.
json prefJson(const PrefValue& v) {
  if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return static_cast<double>(*f);
  return std::get<std::string>(v);
}

void writePref(Prefs& p, const std::string& key, const PrefValue& v) {
  if (auto* i = std::get_if<std::int32_t>(&v))
    p.setInt(key, *i);
  else if (auto* f = std::get_if<float>(&v))
    p.setFloat(key, *f);
  else
    p.setString(key, std::get<std::string>(v));
}

// The two flags give four words, and buttonFromWord must stay the exact reverse. "tapped" is a
// press that is no longer held: it keeps a press and release that both fell between two steps from
// being lost.
const char* buttonWord(Input::Button b) {
  if (b.held) return b.pressed ? "pressed" : "down";
  return b.pressed ? "tapped" : "up";
}

// The braces hold `held`, then `pressed`. A JSON value that is not a string equals none of the
// words, so it ends as nullopt too.
std::optional<Input::Button> buttonFromWord(const json& j) {
  if (j == "pressed") return Input::Button{true, true};
  if (j == "down") return Input::Button{true, false};
  if (j == "tapped") return Input::Button{false, true};
  if (j == "up") return Input::Button{false, false};
  return std::nullopt;
}

const char* adWord(AdResult r) { return adResultName(r); }

// A slot's input record as a line holds it, and back.
constexpr std::array<std::pair<const char*, std::uint8_t>, 3> kRecordButtons{
    {{"Jump", state::versus::SlotInput::kJump},
     {"Dash", state::versus::SlotInput::kDash},
     {"AttckHand", state::versus::SlotInput::kHit}}};

json recordJson(const state::versus::SlotInput& in) {
  json buttons = json::object();
  // Every button is written, even one that is up: checkStepLine wants all three, and the player
  // rebuilds the slot's record from nothing.
  for (auto [name, bit] : kRecordButtons)
    buttons[name] = buttonWord({in.isHeld(bit), in.wasPressed(bit)});
  return {{"axis", static_cast<double>(in.axis)}, {"buttons", buttons}};
}

// Where an object stands in the world's creation order (how a replay names it).
std::optional<std::size_t> objectIndex(World& w, const GameObject* o) {
  // Searched by address, so two objects with the same name stay apart. The name the recorder
  // writes beside the index lets the player check that it found the same object.
  auto all = w.objects();
  auto it = std::find(all.begin(), all.end(), o);
  if (it == all.end()) return std::nullopt;
  return static_cast<std::size_t>(it - all.begin());
}

}  // namespace

const std::string& buildId() {
  static const std::string id = BRAWL_BUILD_ID;
  return id;
}

std::string sceneDataHash(const fs::path& dataDir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dataDir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  // A directory is walked in no particular order; sorting makes the hash depend on the files
  // alone.
  std::sort(files.begin(), files.end());
  Fnv h;
  for (auto& f : files) {
    // Taken relative to the folder, so the same data in another place gives the same hash.
    std::string name = fs::relative(f, dataDir).generic_string();
    // The extra byte is the string's closing zero. It parts the name from the contents: without
    // it, a file "ab" holding "c" would hash like a file "a" holding "bc".
    h.add(name.data(), name.size() + 1);
    std::ifstream in(f, std::ios::binary);
    char buf[8192];
    // The last, short block makes read fail, yet gcount still tells how much came. A file of 10000
    // bytes gives one block of 8192, then a failed read with 1808 bytes that are still added, then
    // one with 0 that ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
      h.add(buf, static_cast<std::size_t>(in.gcount()));
  }
  return h.hex();
}

// ------------------------------------------------------------------ recording

namespace {
// 0 stands for no match. The serial, and not just on(), is compared, so that one match replaced by
// another is noticed as well.
std::uint64_t matchUnderWay() { return state::versus::on() ? state::versus::match().serial : 0; }
}  // namespace

// What the world held after the last thing the recording accounted for: a
// step of the world or an outside act. Anything else that differs before the
// next step was done to the world from outside, and is written down.
struct ReplayRecorder::Baseline {
  std::map<std::string, float, std::less<>> axes;
  std::map<std::string, Input::Button, std::less<>> buttons;
  std::map<std::string, PrefValue> prefs;
  std::vector<state::Value> shared;
  std::int64_t clock = 0;
  AdResult ads = AdResult::Finished;
  std::array<state::versus::SlotInput, state::versus::kSlots> slots{};

  void take(World& w) {
    slots = state::versus::match().input;
    axes = w.input().axes();
    buttons = w.input().buttons();
    prefs = w.prefs().all();
    // Kept in the order of state::entries(), with no names: diff compares entry i with value i.
    shared.clear();
    for (auto& e : state::entries()) shared.push_back(state::get(e));
    clock = w.clock().now();
    ads = w.adverts().scriptedResult();
  }

  // The differences from `w` into `line`, which then become the baseline.
  void diff(World& w, json& line) {
    json axis = json::object();
    for (auto& [name, v] : w.input().axes()) {
      auto it = axes.find(name);
      // An axis the baseline has not seen is compared with 0, so one that merely came into being
      // at rest is not written. Buttons below are treated alike, against a button that is neither
      // held nor pressed.
      if (it == axes.end() ? v != 0.0f : it->second != v) axis[name] = static_cast<double>(v);
    }
    if (!axis.empty()) line["axis"] = axis;
    json held = json::object();
    for (auto& [name, b] : w.input().buttons()) {
      auto it = buttons.find(name);
      if (!(it == buttons.end() ? b == Input::Button{} : it->second == b))
        held[name] = buttonWord(b);
    }
    if (!held.empty()) line["buttons"] = held;
    json stored = json::object();
    for (auto& [k, v] : w.prefs().all()) {
      auto it = prefs.find(k);
      // Values of different kinds are never equal, so a key that went from the int 1 to the float
      // 1.0 is written.
      if (it == prefs.end() || !(it->second == v)) stored[k] = prefJson(v);
    }
    if (!stored.empty()) line["prefs"] = stored;
    json vars = json::object();
    auto all = state::entries();
    for (std::size_t i = 0; i < all.size(); ++i) {
      state::Value v = state::get(all[i]);
      if (v == shared[i]) continue;
      // References are set only by the game's own steps and acts, which the
      // replay runs again; the values the window writes are plain.
      if (auto* b = std::get_if<bool>(&v))
        vars[std::string(all[i].name)] = *b;
      else if (auto* n = std::get_if<std::int32_t>(&v))
        vars[std::string(all[i].name)] = *n;
      else if (auto* f = std::get_if<float>(&v))
        vars[std::string(all[i].name)] = static_cast<double>(*f);
    }
    if (!vars.empty()) line["shared"] = vars;
    // Written as a shift, since the player moves its own clock by it: a baseline of 1000 ticks and
    // a clock now at 4000 give 3000. The time a step itself adds is already in the baseline
    // afterStep took.
    if (std::int64_t now = w.clock().now(); now != clock) line["clock"] = now - clock;
    if (w.adverts().scriptedResult() != ads) line["ads"] = adWord(w.adverts().scriptedResult());
    // Each person's controls in a versus match: the whole record of a slot
    // whose record changed.
    json records = json::object();
    const auto& now = state::versus::match().input;
    for (std::size_t s = 0; s < now.size(); ++s)
      if (!(now[s] == slots[s])) records[std::to_string(s)] = recordJson(now[s]);
    if (!records.empty()) line["slots"] = records;
    // Taken again at once, so that a second diff before the same step, as when an act comes in
    // between, does not write the same change twice.
    take(w);
  }
};

ReplayRecorder::ReplayRecorder(const fs::path& file, const fs::path& dataDir, double advertSeconds)
    : file_(file),
      dataDir_(dataDir),
      advertSeconds_(advertSeconds),
      base_(std::make_unique<Baseline>()) {
  std::string why;
  fd_ = files::openForWriting(file, false, &why);
  if (fd_ < 0)
    throw ReplayError(
        2, bounds::oneLine("brawl: cannot write the replay " + file.string() + " (" + why + ")"));
}

// The end line has to be written while the descriptor is still open. After a detach, finish has
// nothing left to do here.
ReplayRecorder::~ReplayRecorder() {
  finish();
  if (fd_ >= 0) ::close(fd_);
}

void ReplayRecorder::detach(World& w) {
  // The observer holds `this`, so it is taken out before the recorder can go away; a world this
  // recorder is not attached to keeps its own.
  if (world_ == &w) w.setActObserver({});
  world_ = nullptr;
  finish();
}

void ReplayRecorder::write(json line) {
  // After one failed write nothing more is tried: the file stops at that point instead of going on
  // with a gap, which would play back as another run.
  if (failed_ || finished_) return;
  // What the line is about first, for people reading it.
  nlohmann::ordered_json ordered;
  // The header holds both keys, and its version comes first; in a step line the number does.
  for (const char* lead : {"replay", "step"})
    if (line.contains(lead)) ordered[lead] = line[lead];
  for (auto& [k, v] : line.items())
    if (k != "replay" && k != "step") ordered[k] = v;
  // Each line reaches the file at once: a crash keeps the run up to it.
  std::string why;
  if (files::writeAll(fd_, ordered.dump() + "\n", &why)) return;
  failed_ = true;
  std::cerr << bounds::oneLine("brawl: cannot write the replay " + file_.string() + " (" + why +
                               "); the recording stops at step " + std::to_string(steps_))
            << std::endl;
}

void ReplayRecorder::begin(World& w, const GameConfig& config) {
  json prefs = json::object();
  for (auto& [k, v] : w.prefs().all()) prefs[k] = prefJson(v);
  json header = {{"replay", kReplayVersion},
                 {"build", buildId()},
                 {"data", sceneDataHash(dataDir_)},
                 {"seed", config.seed},
                 {"now", w.clock().now()},
                 {"scene", config.firstScene},
                 {"step", kReplayStep},
                 {"advertSeconds", advertSeconds_},
                 {"prefs", prefs}};
  if (state::versus::on()) header["versus"] = versus::configJson(state::versus::match().config);
  match_ = matchUnderWay();
  write(std::move(header));
}

void ReplayRecorder::attach(World& w) {
  world_ = &w;
  base_->take(w);
  w.setActObserver([this](const World::Act& act, bool done) {
    // The observer is called on both sides of an act. Once it is done, all it changed goes into
    // the baseline: the replay runs the act again and gets those changes from it, so writing them
    // too would apply them twice.
    if (done) {
      base_->take(*world_);
      return;
    }
    // Changes made before the act get a line of their own ahead of it, because the act may depend
    // on them and an act line may hold nothing else.
    capture(*world_);
    // steps_ counts the steps already begun, so an act between two steps carries the number of the
    // next: after step 7 it is written under step 8, and the player runs it before that step.
    json line = {{"step", steps_ + 1}};
    switch (act.kind) {
      case World::Act::Kind::Click:
      case World::Act::Kind::Call: {
        if (act.kind == World::Act::Kind::Call) line["call"] = std::string(act.op);
        // A click gives its object's index under "click", a call under "object". A call with no
        // target has neither index nor name, and the player passes null for it.
        if (act.target) {
          auto index = objectIndex(*world_, act.target);
          line[act.kind == World::Act::Kind::Click ? "click" : "object"] =
              index ? json(*index) : json(nullptr);
          line["name"] = act.target->name();
        }
        break;
      }
      case World::Act::Kind::CloseAdvert:
        line["close"] = "advert";
        break;
    }
    write(std::move(line));
  });
}

void ReplayRecorder::capture(World& w) {
  json line = {{"step", steps_ + 1}};
  base_->diff(w, line);
  // A line of one member holds just the step number: nothing changed, so nothing is written.
  if (line.size() > 1) write(std::move(line));
}

void ReplayRecorder::beforeStep(World& w, bool frozen) {
  if (finished_) return;
  // readReplay refuses a step past this limit, so the recording is closed here with its end line
  // and the file can still be played.
  if (steps_ >= kMaxReplaySteps) {
    std::cerr << "brawl: the replay " << file_.string() << " ends here, after 24 hours of play"
              << std::endl;
    finish();
    return;
  }
  // A replay holds the versus match it began with, if any: one begun or left
  // since (the window's join screen, REMATCH, MENU) ends the replay there, a
  // whole one of the run so far, rather than one that plays back otherwise.
  if (matchUnderWay() != match_) {
    std::cerr << "brawl: the replay " << file_.string()
              << " ends here: a versus match begun or left in the window is not recorded"
              << std::endl;
    detach(w);
    return;
  }
  json line = {{"step", steps_ + 1}};
  base_->diff(w, line);
  // Written only when it changes; the player keeps the last value until a line gives another.
  if (frozen != frozen_) line["frozen"] = frozen;
  frozen_ = frozen;
  if (line.size() > 1) write(std::move(line));
  // Counted after the line is written, so the line names the step about to run: the first has
  // steps_ at 0 and is written as step 1. A frozen step counts like the others.
  ++steps_;
}

void ReplayRecorder::afterStep(World& w) {
  // What the step did to the world becomes the baseline, since the replay gets it again by running
  // the step. Left out, the next diff would take the game's own changes for outside ones.
  if (!finished_) base_->take(w);
}

void ReplayRecorder::finish() {
  if (finished_) return;
  // Before the flag is set, because write drops every line once it is. The flag lets detach and
  // the destructor both call this and still leave a single end line.
  write({{"end", steps_}});
  finished_ = true;
}

// ------------------------------------------------------------------ reading

namespace {

// The kind of the JSON value picks the kind stored: 3 becomes an int, 3.0 a float. A bool, null,
// array or object gives nullopt.
std::optional<PrefValue> prefFromJson(const json& v) {
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return PrefValue(static_cast<std::int32_t>(n));
  }
  if (v.is_number_float()) return PrefValue(static_cast<float>(v.get<double>()));
  if (v.is_string()) return PrefValue(v.get<std::string>());
  return std::nullopt;
}

// The keys a step line may hold, and the acts (one per line).
bool knownStepKey(const std::string& k) {
  // A key the recorder starts to write has to be added here as well, or readReplay will refuse the
  // recorder's own files.
  static const char* keys[] = {"step",   "axis",  "buttons", "prefs",  "shared", "clock", "ads",
                               "frozen", "click", "call",    "object", "name",   "close", "slots"};
  return std::any_of(std::begin(keys), std::end(keys), [&](const char* s) { return k == s; });
}

// Throws std::invalid_argument with the reason alone; readReplay adds the file and line number.
// ReplayPlayer::next leans on these checks: it uses the results of state::find, prefFromJson and
// buttonFromWord without testing them, so loosening a rule here means adding a test there.
void checkStepLine(const json& j) {
  auto fail = [](const std::string& why) { throw std::invalid_argument(why); };
  for (auto& [k, v] : j.items())
    if (!knownStepKey(k)) fail("unexpected key \"" + bounds::shown(k) + "\"");
  if (j.contains("axis")) {
    if (!j["axis"].is_object()) fail("\"axis\" must be an object of axis -> value");
    for (auto& [k, v] : j["axis"].items())
      if (!v.is_number() || v.get<double>() < -1 || v.get<double>() > 1)
        fail("axis \"" + bounds::shown(k) + "\": expected a number from -1 to 1");
  }
  if (j.contains("buttons")) {
    if (!j["buttons"].is_object()) fail("\"buttons\" must be an object of button -> state");
    for (auto& [k, v] : j["buttons"].items())
      if (!buttonFromWord(v))
        fail("button \"" + bounds::shown(k) +
             "\": expected \"up\", \"down\", \"pressed\" or \"tapped\"");
  }
  if (j.contains("prefs")) {
    if (!j["prefs"].is_object()) fail("\"prefs\" must be an object of key -> value");
    for (auto& [k, v] : j["prefs"].items())
      if (!prefFromJson(v))
        fail("stored value \"" + bounds::shown(k) + "\": expected an int, float or string");
  }
  if (j.contains("shared")) {
    if (!j["shared"].is_object()) fail("\"shared\" must be an object of variable -> value");
    for (auto& [k, v] : j["shared"].items()) {
      const state::Entry* e = state::find(k);
      if (!e) fail("\"" + bounds::shown(k) + "\" is not a shared variable");
      // A float variable may also be given as a whole number, such as 1, since the player reads it
      // as a double. A variable of any kind but these three fails, whatever its value.
      bool ok = (e->kind == state::Kind::Bool && v.is_boolean()) ||
                (e->kind == state::Kind::Int && v.is_number_integer()) ||
                (e->kind == state::Kind::Float && v.is_number());
      if (!ok) fail("shared variable \"" + bounds::shown(k) + "\": wrong kind of value");
    }
  }
  if (j.contains("slots")) {
    if (!j["slots"].is_object()) fail("\"slots\" must be an object of slot -> controls");
    for (auto& [k, v] : j["slots"].items()) {
      const std::string where = "slot \"" + bounds::shown(k) + "\": ";
      // Exactly one digit, because the player makes the slot's index from that character alone.
      if (k.size() != 1 || k[0] < '0' || k[0] > '3') fail(where + "not a fighter slot, 0 to 3");
      if (!v.is_object() || v.size() != 2 || !v.contains("axis") || !v.contains("buttons"))
        fail(where + "expected {\"axis\": value, \"buttons\": {...}}");
      if (!v["axis"].is_number() || v["axis"].get<double>() < -1 || v["axis"].get<double>() > 1)
        fail(where + "\"axis\" must be a number from -1 to 1");
      const json& b = v["buttons"];
      // With the size fixed and each name looked up below, there is no room for a fourth button or
      // a missing one.
      if (!b.is_object() || b.size() != kRecordButtons.size())
        fail(where + "\"buttons\" must give Jump, Dash and AttckHand");
      for (auto [name, bit] : kRecordButtons)
        if (!b.contains(name) || !buttonFromWord(b[name]))
          fail(where + "button \"" + name +
               "\": expected \"up\", \"down\", \"pressed\" or \"tapped\"");
    }
  }
  if (j.contains("clock") && !j["clock"].is_number_integer())
    fail("\"clock\" must be a whole number of ticks");
  if (j.contains("ads") && j["ads"] != "Finished" && j["ads"] != "Skipped" && j["ads"] != "Failed")
    fail("\"ads\" must be \"Finished\", \"Skipped\" or \"Failed\"");
  if (j.contains("frozen") && !j["frozen"].is_boolean()) fail("\"frozen\" must be true or false");
  int acts = j.contains("click") + j.contains("call") + j.contains("close");
  if (acts > 1) fail("one act a line: \"click\", \"call\" or \"close\"");
  if (acts == 1)
    for (auto& [k, v] : j.items())
      if (k != "step" && k != "click" && k != "call" && k != "object" && k != "name" &&
          k != "close")
        fail("an act line holds only the act, not \"" + bounds::shown(k) + "\"");
  // The parser keeps a whole number from 0 up as unsigned and a negative one as signed, so this
  // one test refuses both negatives and fractions.
  if (j.contains("click") && !j["click"].is_number_unsigned())
    fail("\"click\" must be an object's index");
  if (j.contains("object") && !(j["object"].is_number_unsigned() && j.contains("call")))
    fail("\"object\" must be an object's index, with \"call\"");
  if (j.contains("call") && !j["call"].is_string()) fail("\"call\" must be \"Type.Operation\"");
  if (j.contains("name") && !j["name"].is_string()) fail("\"name\" must be a string");
  // An index alone could point at another object if the run went differently; the player compares
  // the name before it acts.
  if ((j.contains("click") || j.contains("object")) && !j.contains("name"))
    fail("a clicked or called object needs its \"name\"");
  if (j.contains("close") && j["close"] != "advert") fail("\"close\" must be \"advert\"");
}

}  // namespace

namespace {

// The lines of a file read through a descriptor, each at most `max` bytes:
// a line past that stops the reading there, before it is held whole.
class LineReader {
 public:
  LineReader(int fd, std::size_t max) : fd_(fd), max_(max) {}
  enum class Got { Line, End, TooLong, Failed };
  // Hands out lines from the buffer and reads a further chunk only when no whole line is left in
  // it. After TooLong or Failed the caller is expected to stop.
  Got next(std::string& line) {
    line.clear();
    for (;;) {
      const std::size_t nl = buf_.find('\n', pos_);
      if (nl != std::string::npos) {
        if (nl - pos_ > max_) return Got::TooLong;
        line.assign(buf_, pos_, nl - pos_);
        pos_ = nl + 1;
        return Got::Line;
      }
      // Tested before more is read, so the buffer never holds more than `max_` bytes and one
      // chunk, however long the line runs on.
      if (buf_.size() - pos_ > max_) return Got::TooLong;
      // A last line without a line break still counts as a line; a file that ends with one gives
      // End straight after it.
      if (eof_) {
        if (pos_ == buf_.size()) return Got::End;
        line.assign(buf_, pos_, std::string::npos);
        pos_ = buf_.size();
        return Got::Line;
      }
      // Lines already handed out are dropped here, once per read, rather than at each line, which
      // would move the rest of the buffer every time.
      buf_.erase(0, pos_);
      pos_ = 0;
      char chunk[1 << 16];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      // A signal cut the read short before any data came; it is simply tried again. On other
      // errors errno is left for readReplay's message.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Got::Failed;
      if (n == 0) eof_ = true;
      buf_.append(chunk, static_cast<std::size_t>(n));
      total_ += static_cast<std::size_t>(n);
    }
  }
  // Counts the bytes read from the descriptor, which can be ahead of the lines handed out by what
  // is still in the buffer.
  std::size_t total() const { return total_; }

 private:
  int fd_;
  std::size_t max_;
  std::string buf_;
  std::size_t pos_ = 0;
  std::size_t total_ = 0;
  bool eof_ = false;
};

// Closes the descriptor on every way out of readReplay, which mostly leaves by throwing.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Replay readReplay(const fs::path& file, const fs::path& dataDir) {
  std::string why;
  Fd in{files::openForReading(file, &why)};
  if (in.fd < 0)
    throw ReplayError(2, bounds::oneLine(file.string() + ": cannot read the replay (" + why + ")"));
  LineReader reader(in.fd, kMaxReplayLineBytes);
  Replay r;
  r.file = file;
  std::string text;
  int number = 0;
  bool ended = false;
  auto bad = [&](const std::string& why) {
    return ReplayError(2,
                       bounds::oneLine(file.string() + ":" + std::to_string(number) + ": " + why));
  };
  for (;;) {
    const LineReader::Got got = reader.next(text);
    if (got == LineReader::Got::End) break;
    // Blank lines are counted too, so the number in a message is the line an editor shows.
    ++number;
    if (got == LineReader::Got::TooLong)
      throw bad("a line longer than " + std::to_string(kMaxReplayLineBytes >> 20) + " MiB");
    if (got == LineReader::Got::Failed)
      throw bad(std::string("cannot read: ") + std::strerror(errno));
    if (reader.total() > kMaxReplayBytes)
      throw bad("the replay is larger than " + std::to_string(kMaxReplayBytes >> 20) + " MiB");
    if (text.empty()) continue;
    json j;
    try {
      // The limits of every JSON file the game reads, line by line.
      j = parseJsonText(text, file);
    } catch (const SceneError& e) {
      std::string why = e.what();
      if (why.rfind(file.string() + ":", 0) == 0) why.erase(0, file.string().size() + 1);
      if (why.rfind("1:", 0) == 0) why = "column " + why.substr(2);
      throw bad("not a JSON object (" + why + ")");
    }
    if (!j.is_object()) throw bad("not a JSON object");
    if (number == 1) {
      if (!j.contains("replay")) throw bad("not a replay (no \"replay\" version)");
      // Checked ahead of the other members, so a file in another format is refused for that and
      // not for a member it happens to lack.
      if (j["replay"] != kReplayVersion)
        throw bad("replay format " + bounds::shown(j["replay"].dump()) +
                  ", this game reads format " + std::to_string(kReplayVersion));
      for (const char* k : {"build", "data"})
        if (!j.contains(k) || !j[k].is_string()) throw bad(std::string("missing \"") + k + "\"");
      // Code 1 is for a sound replay that this build, this data or this run cannot follow; code 2
      // is for a file that cannot be read or breaks the format.
      if (j["build"] != buildId())
        throw ReplayError(1, bounds::oneLine(file.string() + ": recorded by build " +
                                             bounds::shown(j["build"].get<std::string>()) +
                                             ", this is build " + buildId() + "; not playing it"));
      if (std::string hash = sceneDataHash(dataDir); j["data"] != hash)
        throw ReplayError(
            1, bounds::oneLine(file.string() + ": recorded on other scene data (hash " +
                               bounds::shown(j["data"].get<std::string>()) + ", this data " + hash +
                               "); not playing it"));
      // A missing member comes back as null here and fails the test of its kind, so absence needs
      // no check of its own. The same goes for the members below.
      if (!j.value("seed", json()).is_number_unsigned()) throw bad("\"seed\" must be 0 or more");
      const json now = j.value("now", json());
      // A number above INT64_MAX is kept as unsigned and would turn negative when read as signed,
      // so it is caught before that.
      if (!now.is_number_integer() ||
          (now.is_number_unsigned() && now.get<std::uint64_t>() > std::uint64_t{INT64_MAX}))
        throw bad("\"now\" must be clock ticks above 0, within 64 bits");
      if (j["now"].get<std::int64_t>() <= 0) throw bad("\"now\" must be clock ticks above 0");
      // A build index past an int would wrap to another scene.
      if (!j.value("scene", json()).is_number_unsigned() ||
          j["scene"].get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
        throw bad("\"scene\" must be a build index from 0 to " + std::to_string(INT32_MAX));
      // Compared exactly: numbers are dumped with enough digits to read back as the same value.
      if (j.value("step", json()) != kReplayStep)
        throw bad("\"step\" must be the window's step, " + json(kReplayStep).dump());
      if (!j.value("advertSeconds", json()).is_number() ||
          !(j["advertSeconds"].get<double>() >= 0) ||
          j["advertSeconds"].get<double>() > kMaxReplayAdvertSeconds)
        throw bad("\"advertSeconds\" must be 0 to " +
                  std::to_string(static_cast<int>(kMaxReplayAdvertSeconds)));
      if (!j.value("prefs", json()).is_object()) throw bad("\"prefs\" must be an object");
      r.seed = j["seed"].get<std::uint64_t>();
      r.now = j["now"].get<std::int64_t>();
      r.scene = static_cast<int>(j["scene"].get<std::uint64_t>());
      r.advertSeconds = j["advertSeconds"].get<double>();
      // A versus match's replay holds its set-up; older replays have none.
      if (j.contains("versus")) {
        try {
          r.versus = versus::configFromJson(j["versus"]);
        } catch (const std::invalid_argument& e) {
          throw bad(e.what());
        }
      }
      for (auto& [k, v] : j["prefs"].items()) {
        auto value = prefFromJson(v);
        if (!value)
          throw bad("stored value \"" + bounds::shown(k) + "\": expected an int, float or string");
        r.prefs[k] = *value;
      }
      continue;
    }
    if (ended) throw bad("nothing may follow the \"end\" line");
    const std::string most = std::to_string(kMaxReplaySteps) + " (24 hours)";
    if (j.contains("end")) {
      if (j.size() != 1 || !j["end"].is_number_unsigned())
        throw bad("the end line is {\"end\": steps}");
      if (j["end"].get<std::uint64_t>() > kMaxReplaySteps) throw bad("ends after step " + most);
      r.steps = j["end"].get<std::uint64_t>();
      if (!r.lines.empty() && r.lines.back().step > r.steps)
        throw bad("ends at step " + std::to_string(r.steps) + " before its last line's step");
      ended = true;
      continue;
    }
    if (!j.contains("step") || !j["step"].is_number_unsigned() || j["step"] == 0)
      throw bad("expected \"step\": a step number from 1");
    std::uint64_t step = j["step"].get<std::uint64_t>();
    if (step > kMaxReplaySteps)
      throw bad("step " + bounds::shown(j["step"].dump()) + " after step " + most);
    // Equal steps are allowed, as changes and acts before one step come on lines of their own. The
    // order must not go back, since next() walks the lines once, front to back.
    if (!r.lines.empty() && step < r.lines.back().step)
      throw bad("step " + std::to_string(step) + " after step " +
                std::to_string(r.lines.back().step));
    try {
      checkStepLine(j);
    } catch (const std::invalid_argument& e) {
      throw bad(e.what());
    }
    // Each line is kept as three small numbers and its text joined to the others, not as parsed
    // JSON, which takes far more memory. `begin` is where its text starts, so it is taken before
    // the text is added: lines of 40 and 25 bytes begin at 0 and 40.
    r.lines.push_back({static_cast<std::uint32_t>(step), static_cast<std::uint32_t>(number),
                       static_cast<std::uint32_t>(r.text.size())});
    r.text += text;
  }
  if (number == 0) throw ReplayError(2, file.string() + ":1: empty, not a replay");
  // A run cut short (a crash) plays up to its last line.
  if (!ended && !r.lines.empty()) r.steps = r.lines.back().step;
  r.lines.shrink_to_fit();
  r.text.shrink_to_fit();
  return r;
}

// Sets the recorded keys and removes none, so only a store that starts empty ends up equal to the
// recorded one.
void writeReplayPrefs(World& w, const Replay& r) {
  for (auto& [k, v] : r.prefs) writePref(w.prefs(), k, v);
}

// To be called once before each step; the result is the `frozen` to give to replayStep. Within a
// line, changes are applied first and the act last.
bool ReplayPlayer::next(World& w) {
  ++step_;
  for (; line_ < replay_.lines.size() && replay_.lines[line_].step <= step_; ++line_) {
    const Replay::Line& line = replay_.lines[line_];
    // A line's text runs to where the next one begins, and the last line's to the end of the whole
    // text.
    const std::size_t end =
        line_ + 1 < replay_.lines.size() ? replay_.lines[line_ + 1].begin : replay_.text.size();
    // Checked when the file was read.
    const json j = json::parse(std::string_view(replay_.text).substr(line.begin, end - line.begin));
    auto object = [&](const char* key) -> GameObject* {
      auto all = w.objects();
      std::size_t index = j[key].get<std::size_t>();
      const std::string& name = j["name"].get_ref<const std::string&>();
      // A wrong index or name means the run has gone another way than the recorded one; it stops
      // here rather than act on some other object.
      if (index >= all.size() || all[index]->name() != name)
        throw ReplayError(1, replay_.file.string() + ":" + std::to_string(line.number) +
                                 ": the run no longer matches: no object \"" + bounds::shown(name) +
                                 "\" at index " + std::to_string(index));
      return all[index];
    };
    if (j.contains("prefs"))
      for (auto& [k, v] : j["prefs"].items()) writePref(w.prefs(), k, *prefFromJson(v));
    if (j.contains("shared"))
      for (auto& [k, v] : j["shared"].items()) {
        const state::Entry& e = *state::find(k);
        if (e.kind == state::Kind::Bool)
          state::set(e, v.get<bool>());
        else if (e.kind == state::Kind::Int)
          state::set(e, v.get<std::int32_t>());
        else
          state::set(e, static_cast<float>(v.get<double>()));
      }
    if (j.contains("clock")) w.clock().shiftTicks(j["clock"].get<std::int64_t>());
    if (j.contains("ads"))
      w.adverts().setScriptedResult(j["ads"] == "Skipped"  ? AdResult::Skipped
                                    : j["ads"] == "Failed" ? AdResult::Failed
                                                           : AdResult::Finished);
    if (j.contains("axis"))
      for (auto& [k, v] : j["axis"].items())
        w.input().setAxis(k, static_cast<float>(v.get<double>()));
    if (j.contains("buttons"))
      for (auto& [k, v] : j["buttons"].items()) w.input().setButton(k, *buttonFromWord(v));
    if (j.contains("slots"))
      for (auto& [k, v] : j["slots"].items()) {
        state::versus::SlotInput& in = state::versus::input(k[0] - '0');
        in.axis = static_cast<float>(v["axis"].get<double>());
        // The record is whole, not a difference, so the old bits are cleared first; otherwise a
        // button let go since would stay held.
        in.held = in.pressed = 0;
        for (auto [name, bit] : kRecordButtons) {
          const Input::Button b = *buttonFromWord(v["buttons"][name]);
          if (b.held) in.held |= bit;
          if (b.pressed) in.pressed |= bit;
        }
      }
    if (j.contains("frozen")) frozen_ = j["frozen"].get<bool>();
    if (j.contains("click")) w.click(*object("click"));
    if (j.contains("call")) {
      GameObject* target = j.contains("object") ? object("object") : nullptr;
      w.callOperation(target, j["call"].get<std::string>());
    }
    if (j.contains("close")) w.closeAdvertEarly();
  }
  return frozen_;
}

// When frozen, only the adverts are updated and the world runs no frame.
void replayStep(World& w, bool frozen) {
  if (frozen)
    w.adverts().update(kReplayStep, w.time().frame);
  else
    w.frame(kReplayStep);
}

}  // namespace brawl
