/*
 * Runs the game without a window and reports what happened. The command line and the network match
 * entry each fill a SimOptions and hand it to run, which reads the input files before any world
 * exists, builds the world, steps it in 1/60 s frames and at the end writes the dump. Around each
 * frame the order is fixed: script and autopilots act, the recorder looks, the world steps, the
 * recorder looks again, then buttons are let go. Sounds, opened URLs, scene loads and failed
 * clicks meet in one EventLog. Bad input ends with code 2, and a run that went wrong with code 1.
 */
#include "sim/sim.h"

#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "game/game.h"
#include "game/versus.h"
#include "platform/bounds.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "sim/autopilot.h"
#include "sim/json_spool.h"
#include "sim/replay.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"
#include "state/versus.h"

namespace brawl {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Must stay equal to kReplayStep: a run recorded here is played again in steps of that length, and
// any difference would move the two runs apart.
constexpr double kFrame = 1.0 / 60.0;
// Slack for sums of 1/60, which is not exact in binary: 600 frames may add up to a hair under 10
// s, and without the slack the run would take one frame more. It counts seconds in run, but frames
// in frameAt.
constexpr double kEpsilon = 1e-6;
// In seconds: 1e11 s is 1e18 ticks of 100 ns, well inside the 9.2e18 a signed 64-bit count can
// hold, which leaves room for the start time it is added to.
constexpr double kMaxClockShift = 1e11;

// A bad --prefs or --input file: exit 2. One line, whatever the file holds.
struct BadInput : std::runtime_error {
  // The text may quote keys or values from the file, so it is flattened here once for every
  // thrower.
  explicit BadInput(const std::string& what) : std::runtime_error(bounds::oneLine(what)) {}
};

// Turns the loader's SceneError into BadInput. The block in run that reads the input files catches
// only BadInput and ReplayError, so a SceneError left as it is would escape run instead of ending
// it with code 2.
json readInputJson(const fs::path& file) {
  try {
    return readJsonFile(file);
  } catch (const SceneError& e) {
    throw BadInput(e.what());
  }
}

// ------------------------------------------------------------------ --prefs

struct PrefWrite {
  // Points at the key table's own entry; run passes it to keys::writeAny together with the value,
  // whose type was matched to the key's when the file was read.
  const keys::KeyInfo* key;
  PrefValue value;
};

// Checks the whole file before anything is stored: the writes are only collected here, and run
// applies them just before the first scene. One bad key therefore stops the run with the store
// untouched.
std::vector<PrefWrite> readPrefsFile(const fs::path& file) {
  json j = readInputJson(file);
  auto bad = [&](const std::string& why) {
    return BadInput(bounds::shown(file.string(), 200) + ": " + why);
  };
  if (!j.is_object())
    throw bad("expected a JSON object of stored key -> value, got " + jsonKindName(j));
  std::vector<PrefWrite> out;
  for (auto& item : j.items()) {
    const std::string& name = item.key();
    const json& v = item.value();
    const keys::KeyInfo* key = keys::findKey(name);
    const std::string shownName = bounds::shown(name);
    if (!key) throw bad("key \"" + shownName + "\": not a stored key");
    auto wrong = [&](const char* want) {
      return bad("key \"" + shownName + "\": expected " + want + ", got " + jsonKindName(v));
    };
    PrefValue value;
    switch (key->type) {
      case keys::KeyType::Int: {
        if (!v.is_number_integer()) throw wrong("int");
        // nlohmann keeps integers without a minus sign as unsigned, so they are compared as
        // unsigned first. 18446744073709551615 read as a signed 64-bit number would become -1 and
        // pass for a good int; 3000000000 is refused too, being above 2147483647.
        bool fits = v.is_number_unsigned()
                        ? v.get<std::uint64_t>() <= INT32_MAX
                        : v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
        if (!fits) throw bad("key \"" + shownName + "\": int out of range");
        value.emplace<std::int32_t>(static_cast<std::int32_t>(v.get<std::int64_t>()));
        break;
      }
      case keys::KeyType::Float:
        if (!v.is_number()) throw wrong("float");
        // A double past the float's range has no float value to store.
        if (!(std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()))
          throw bad("key \"" + shownName + "\": float out of range");
        // Precision may be lost here, range may not: 0.1 becomes the nearest float, while 1e39 was
        // refused above. Converting a double beyond the float's range would be undefined
        // behaviour.
        value.emplace<float>(static_cast<float>(v.get<double>()));
        break;
      case keys::KeyType::String:
        if (!v.is_string()) throw wrong("string");
        value.emplace<std::string>(v.get<std::string>());
        break;
    }
    out.emplace_back();
    out.back().key = key;
    out.back().value = std::move(value);
  }
  return out;
}

// ------------------------------------------------------------------ --input

enum class ActionKind { Axis, Press, Hold, Click, Call, Ads, Clock };

// One entry of the script after checking. The fields a kind does not use keep their defaults, and
// times are already turned into frame numbers, so ScriptPlayer never handles seconds except for a
// clock shift.
struct Action {
  ActionKind kind;
  std::string name;  // axis, button or operation
  std::string on;    // click: the button object's name (empty: the first bound button)
  double value = 0;  // axis value, clock shift in seconds
  AdResult ad = AdResult::Finished;
  int slot = 0;                // axis, press, hold: whose controls (versus)
  std::uint64_t frame = 0;     // the frame it is applied in
  std::uint64_t endFrame = 0;  // hold: the first frame without it
};

// The first frame whose unscaled time (frame x 1/60 s) reaches `seconds`.
std::uint64_t frameAt(double seconds) {
  // The small subtraction keeps a product that lands just above a whole number from being pushed a
  // frame later. 0.5 s gives frame 30 and 0.51 s (30.6) gives frame 31; 0 s gives frame 1, as the
  // first frame that runs is number 1.
  double f = std::ceil(seconds * 60.0 - kEpsilon);
  if (f < 1.0) return 1;
  // Never reached, and too large to convert.
  if (!(f < 1e18)) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(f);
}

// Which slots' controls an input script may move: slot 0 alone in the
// single-player game, the people's places that no autopilot plays in versus.
using SlotCheck = std::function<std::string(int slot)>;

// Answers in the form SlotCheck wants: an empty string allows the slot, any other text is the
// reason for refusing it.
std::string singlePlayerSlots(int slot) {
  return slot == 0 ? std::string() : "only a versus match has other slots than 0";
}

// Turns the file into actions sorted by frame, or throws BadInput at the first wrong entry, naming
// its place counted from 0. Each entry is checked in layers: an object, exactly one action key, no
// unknown keys, the required keys, then the values. Later layers read keys without looking for
// them again, so the order matters.
std::vector<Action> readInputFile(const fs::path& file, const SlotCheck& slotCheck) {
  json j = readInputJson(file);
  if (!j.is_array())
    throw BadInput(bounds::shown(file.string(), 200) + ": expected a JSON array of actions, got " +
                   jsonKindName(j));
  struct Form {
    const char* key;
    ActionKind kind;
    const char* extra;  // the one other key besides "at", or nullptr
  };
  static const Form forms[] = {
      {"axis", ActionKind::Axis, "value"},  {"press", ActionKind::Press, nullptr},
      {"hold", ActionKind::Hold, "for"},    {"click", ActionKind::Click, nullptr},
      {"call", ActionKind::Call, nullptr},  {"ads", ActionKind::Ads, nullptr},
      {"clock", ActionKind::Clock, nullptr}};
  static const std::set<std::string> buttons{"Jump", "Dash", "AttckHand"};
  std::vector<Action> out;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const json& e = j[i];
    // The entry is shown only when it is wrong, and cut: a huge one costs once.
    auto bad = [&](const std::string& why) {
      std::string text = e.dump(-1, ' ', false, json::error_handler_t::replace);
      return BadInput(bounds::shown(file.string(), 200) + ": entry " + std::to_string(i) + " (" +
                      bounds::shown(text, 120) + "): " + why);
    };
    if (!e.is_object()) throw bad("expected an object");
    const Form* form = nullptr;
    for (auto& f : forms) {
      if (!e.contains(f.key)) continue;
      // Two action keys in one entry are an error, not a choice: {"at": 1, "press": "Jump", "ads":
      // "Failed"} is refused, as picking one would silently drop the other.
      if (form) throw bad(std::string("has both \"") + form->key + "\" and \"" + f.key + "\"");
      form = &f;
    }
    if (!form)
      throw bad(
          "needs one of \"axis\", \"press\", \"hold\", \"click\", \"call\", \"ads\", "
          "\"clock\"");
    const bool clickOn = form->kind == ActionKind::Click && e.contains("on");
    const bool controls = form->kind == ActionKind::Axis || form->kind == ActionKind::Press ||
                          form->kind == ActionKind::Hold;
    // Unknown keys are refused so that a misspelt one is not ignored. "slot" is accepted only for
    // the three control actions and "on" only for a click.
    for (auto& [k, v] : e.items())
      if (k != "at" && k != form->key && !(form->extra && k == form->extra) &&
          !(clickOn && k == "on") && !(controls && k == "slot"))
        throw bad("unexpected key \"" + bounds::shown(k) + "\"");
    if (!e.contains("at")) throw bad("missing \"at\"");
    // The cases below read "value" and "for" with operator[] on a const json, which is undefined
    // for a missing key, so their presence has to be settled here.
    if (form->extra && !e.contains(form->extra))
      throw bad(std::string("missing \"") + form->extra + "\"");
    const json& at = e["at"];
    if (!at.is_number() || at.get<double>() < 0)
      throw bad("\"at\" must be a number of seconds, 0 or more");
    Action a;
    a.kind = form->kind;
    a.frame = frameAt(at.get<double>());
    if (e.contains("slot")) {
      const json& s = e["slot"];
      // The range test comes before slotCheck, because the versus check uses the slot as an array
      // index without testing it.
      if (!s.is_number_integer() || s.get<std::int64_t>() < 0 ||
          s.get<std::int64_t>() >= state::versus::kSlots)
        throw bad("\"slot\" must be a fighter slot, 0 to 3");
      a.slot = s.get<int>();
      if (std::string why = slotCheck(a.slot); !why.empty()) throw bad(why);
    }
    const json& v = e[form->key];
    switch (a.kind) {
      case ActionKind::Axis: {
        if (v != "Horizontal")
          throw bad("unknown axis " + bounds::shown(v.dump()) + " (the axis is \"Horizontal\")");
        const json& value = e["value"];
        if (!value.is_number() || value.get<double>() < -1 || value.get<double>() > 1)
          throw bad("\"value\" must be a number from -1 to 1");
        a.value = value.get<double>();
        break;
      }
      case ActionKind::Press:
      case ActionKind::Hold:
        if (!v.is_string() || !buttons.count(v.get<std::string>()))
          throw bad("unknown button " + bounds::shown(v.dump()) + " (Jump, Dash or AttckHand)");
        if (a.kind == ActionKind::Hold) {
          const json& d = e["for"];
          if (!d.is_number() || !(d.get<double>() > 0))
            throw bad("\"for\" must be a number of seconds above 0");
          // A hold always covers at least one frame. At 0.5 s for 0.1 s it starts in frame 30 and
          // endFrame is 36, so the button is down in frames 30 to 35. A hold of 0.001 s starting
          // at 0.5 s would give 31 either way.
          a.endFrame = std::max(frameAt(at.get<double>() + d.get<double>()), a.frame + 1);
        }
        break;
      case ActionKind::Click:
      case ActionKind::Call: {
        // A value that is not a string becomes an empty one, which has no dot and so fails the
        // same test. The dot must have text on both sides: ".Jump" and "PlayerMove." are both
        // refused.
        auto op = v.is_string() ? v.get<std::string>() : std::string();
        auto dot = op.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == op.size())
          throw bad(std::string("\"") + form->key + "\" must be an operation \"Type.Operation\"");
        if (clickOn) {
          if (!e["on"].is_string() || e["on"].get<std::string>().empty())
            throw bad("\"on\" must be the name of a button object");
          a.on = e["on"].get<std::string>();
        }
        break;
      }
      case ActionKind::Ads:
        if (v == "Finished")
          a.ad = AdResult::Finished;
        else if (v == "Skipped")
          a.ad = AdResult::Skipped;
        else if (v == "Failed")
          a.ad = AdResult::Failed;
        else
          throw bad("\"ads\" must be \"Finished\", \"Skipped\" or \"Failed\"");
        break;
      case ActionKind::Clock:
        // The clock counts 100-ns ticks in 64 bits: about 29,000 years either way.
        if (!v.is_number() || std::abs(v.get<double>()) > kMaxClockShift)
          throw bad("\"clock\" must be a number of seconds, at most 1e11 either way");
        a.value = v.get<double>();
        break;
    }
    // The name is the axis, button or operation. A clock action has a number here and keeps an
    // empty name.
    if (v.is_string()) a.name = v.get<std::string>();
    out.push_back(std::move(a));
  }
  // Actions due in the same frame keep their order in the file.
  std::stable_sort(out.begin(), out.end(),
                   [](const Action& a, const Action& b) { return a.frame < b.frame; });
  return out;
}

// A network match's script: the controls alone (a click or a call would
// change one machine's world only), written for slot 0 and played in the
// local person's place.
std::vector<Action> readNetInputFile(const fs::path& file, int local) {
  // Read under the single-player rule, so an entry that names a slot other than 0 is refused here
  // whatever place the local person has.
  std::vector<Action> out = readInputFile(file, singlePlayerSlots);
  for (Action& a : out) {
    if (a.kind != ActionKind::Axis && a.kind != ActionKind::Press && a.kind != ActionKind::Hold)
      throw BadInput(bounds::shown(file.string(), 200) +
                     ": a network match's input takes only \"axis\", \"press\" and \"hold\"");
    // A machine without a place of its own has a negative slot; 0 keeps the index valid.
    // NetControls runs no script in that case.
    a.slot = std::max(local, 0);
  }
  return out;
}

// Applies the actions due at each frame and lets held buttons go in time.
class ScriptPlayer {
 public:
  // `kind`: "buttonNotFound" (a click) or "callNotFound" (a call).
  using NotFound =
      std::function<void(std::uint64_t frame, const char* kind, const std::string& op)>;
  // `notFound` may be null, and then a click or call that finds nothing passes silently. The
  // actions must be sorted by frame, since `before` walks them once with a single index and never
  // goes back.
  ScriptPlayer(std::vector<Action> actions, NotFound notFound)
      : actions_(std::move(actions)), notFound_(std::move(notFound)) {}

  // Before world.frame(): the actions of the frame about to run.
  void before(World& w) {
    // The frame counter still shows the last finished frame, so the one about to run is one more.
    // `after` reads the same counter once the frame has run and adds nothing to get its number.
    const std::uint64_t frame = w.time().frame + 1;
    // Takes actions that are due or overdue, in order. One at frame 1 is applied before the first
    // step, and one whose time was too large for frameAt is never reached.
    for (; next_ < actions_.size() && actions_[next_].frame <= frame; ++next_) {
      const Action& a = actions_[next_];
      switch (a.kind) {
        case ActionKind::Axis:
          // In versus each slot has its own control record; outside it there is one shared input.
          // The same test is made for presses and releases, so a button is let go on the side
          // where it was pressed as long as the match stays on.
          if (state::versus::on())
            state::versus::input(a.slot).axis = std::clamp(static_cast<float>(a.value), -1.f, 1.f);
          else
            w.input().setAxis(a.name, static_cast<float>(a.value));
          break;
        case ActionKind::Press:
        case ActionKind::Hold: {
          if (state::versus::on()) {
            // A press in the slot's record is also its call for the air jump.
            state::versus::input(a.slot).press(recordBit(a.name));
          } else {
            w.input().press(a.name);
            // The on-screen jump control also asks for the air jump.
            if (a.name == "Jump") w.callOperation(nullptr, "PlayerMove.DubleJump");
          }
          auto& until = heldUntil_[{a.slot, a.name}];
          // The later end wins when presses overlap: with Jump held until frame 60, a press at
          // frame 40 asks for 41 and the button stays down until 60. Taking the newest end instead
          // would cut the hold short.
          until = std::max(until, a.kind == ActionKind::Press ? frame + 1 : a.endFrame);
          break;
        }
        case ActionKind::Click:
          if (GameObject* b = w.findButton(a.name, a.on))
            w.click(*b);
          else if (notFound_)
            notFound_(frame, "buttonNotFound", a.name);
          break;
        case ActionKind::Call:
          if (!w.callOperation(nullptr, a.name) && notFound_)
            notFound_(frame, "callNotFound", a.name);
          break;
        case ActionKind::Ads:
          w.adverts().setScriptedResult(a.ad);
          break;
        case ActionKind::Clock:
          w.clock().shift(a.value);
          break;
      }
    }
  }

  // After world.frame(): buttons whose time is up are released.
  void after(World& w) {
    const std::uint64_t frame = w.time().frame;
    for (auto it = heldUntil_.begin(); it != heldUntil_.end();) {
      // Released after the last frame that should see it, so the next frame starts without it. A
      // press in frame 30 has the end 31 and is let go right after frame 30 has run; a hold with
      // the end 36 is let go after frame 35.
      if (it->second <= frame + 1) {
        if (state::versus::on())
          state::versus::input(it->first.first).release(recordBit(it->first.second));
        else
          w.input().release(it->first.second);
        // erase returns the following entry, so the loop steps forward only in the other branch.
        it = heldUntil_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  // Read through next_ alone: entries before it have been applied, and none is removed.
  std::vector<Action> actions_;
  NotFound notFound_;
  static std::uint8_t recordBit(const std::string& button) {
    using In = state::versus::SlotInput;
    // Whatever is not Jump or Dash counts as the hit button. That holds because readInputFile lets
    // through just three button names; a fourth added there needs its own bit here.
    return button == "Jump" ? In::kJump : button == "Dash" ? In::kDash : In::kHit;
  }

  // (slot, button) -> first frame released
  std::map<std::pair<int, std::string>, std::uint64_t> heldUntil_;
  std::size_t next_ = 0;
};

// ------------------------------------------------------------------ the dump

// Rounded so the text does not depend on the last bits of a float sum; no -0.
double rounded(double v, double scale) {
  // `scale` is the number of steps in one unit, so 1e4 keeps four decimals. -0.00001 rounds to -0,
  // and the comparison on the next line turns that into a plain 0.
  double r = std::round(v * scale) / scale;
  return r == 0.0 ? 0.0 : r;
}

json shortest(float f) {
  // JSON has no way to write infinity or NaN, so these become null.
  if (!std::isfinite(f)) return nullptr;
  char buf[32];
  // to_chars gives the shortest digits that read back as the same float, and those digits are then
  // read as a double. 0.1f is therefore written as 0.1; widening it directly would print
  // 0.10000000149011612.
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

json prefValue(const PrefValue& v) {
  if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return shortest(*f);
  return std::get<std::string>(v);
}

json colorJson(Color c) { return json::array({c.r, c.g, c.b, c.a}); }

bool showsText(WidgetKind k) {
  return k == WidgetKind::Text || k == WidgetKind::WorldText || k == WidgetKind::Button ||
         k == WidgetKind::InputField;
}

// One object as the dump shows it: where it is, and what its widget shows.
json objectJson(GameObject& o) {
  // World position, rotation and scale as the object reports them, rounded to four decimals so
  // that two runs can be compared as text.
  const Vec2 p = o.position();
  const Vec2 s = o.lossyScale();
  json j = {{"name", o.name()},
            {"tag", std::string(o.tag())},
            {"shown", o.activeInHierarchy()},
            {"x", rounded(p.x, 1e4)},
            {"y", rounded(p.y, 1e4)},
            {"rotation", rounded(o.rotation(), 1e4)},
            {"scale", json::array({rounded(s.x, 1e4), rounded(s.y, 1e4)})}};
  // Objects without a widget end here with only the common fields; the keys below appear only for
  // the widget kinds they fit.
  const Widget* w = o.widget();
  if (!w) return j;
  if (showsText(w->kind)) j["text"] = w->text;
  if (w->kind == WidgetKind::Button) j["interactable"] = w->interactable;
  // A label is drawn in its text colour, an image in its own.
  if (w->kind == WidgetKind::Text || w->kind == WidgetKind::WorldText)
    j["color"] = colorJson(w->textColor);
  else if (w->kind == WidgetKind::Image)
    j["color"] = colorJson(w->color);
  if (w->kind == WidgetKind::Slider) {
    j["value"] = shortest(w->value);
    j["max"] = shortest(w->maxValue);
  }
  return j;
}

json sharedJson(World& world) {
  // The state holds references to objects, and the callback turns each into the object's name. A
  // reference whose object is gone yields no name.
  return state::dump([&](ObjectRef r) -> std::optional<std::string> {
    if (auto* o = world.get(r)) return o->name();
    return std::nullopt;
  });
}

// The dump without its events and trace, which stand as null for the spools
// to be written in their place.
json dumpWorld(World& world, bool trace) {
  // Keys appear sorted in the text whatever the order here, since nlohmann::json keeps object
  // members in a sorted map.
  json d = json::object();
  d["frame"] = world.time().frame;
  d["time"] = rounded(world.time().time, 1e6);
  d["scene"] = world.sceneIndex();
  d["shared"] = sharedJson(world);
  json prefs = json::object();
  for (auto& [k, v] : world.prefs().all()) prefs[k] = prefValue(v);
  d["prefs"] = prefs;
  d["log"] = world.logLines();
  json ads = json::array();
  for (auto& a : world.adverts().shown)
    ads.push_back({{"placement", a.placement}, {"frame", a.frame}});
  d["adverts"] = ads;
  d["events"] = nullptr;
  json objects = json::array();
  for (auto* o : world.objects()) objects.push_back(objectJson(*o));
  d["objects"] = objects;
  // The null marks the place of the spooled samples. The key must be present exactly when run adds
  // the "trace" spool, so run passes whether its trace exists.
  if (trace) d["trace"] = nullptr;
  if (state::versus::on()) d["versus"] = versus::report();
  return d;
}

// What the game plays and opens, as events of the frame they happen in (an
// action applied before a frame counts as that frame's). Kept on disk as they
// come, so an hour's run holds none of them in memory; nothing is kept when
// no dump is asked for.
struct EventLog {
  JsonSpool all{1};
  bool keep = true;
  // Set by run before the frame's actions are applied, so a click that fails and a sound the step
  // plays carry the same number.
  std::uint64_t frame = 0;
  void add(json e) {
    if (!keep) return;
    e["frame"] = frame;
    all.push_back(e);
  }
};

class SimAudio final : public Audio {
 public:
  // Keeps references only: the world owns this object, and the log has to outlive the world.
  SimAudio(World& w, EventLog& log) : world_(w), log_(log) {}
  void play(const SoundEvent& e) override {
    // The object that made the sound may be gone by now or may never have been named, and then the
    // event says null.
    const GameObject* source = world_.get(e.source);
    log_.add({{"kind", "sound"},
              {"clip", e.clip},
              {"object", source ? json(source->name()) : json(nullptr)}});
  }

 private:
  World& world_;
  EventLog& log_;
};

class SimUrls final : public UrlOpener {
 public:
  explicit SimUrls(EventLog& log) : log_(log) {}
  void open(const std::string& url) override { log_.add({{"kind", "openUrl"}, {"url", url}}); }

 private:
  EventLog& log_;
};

// The local person's controls in a network match, and the records every
// machine plays. The local driver (script or autopilot) works on a record of
// its own, off the world: what it makes now is for a step d ahead, while the
// world's record of the place holds what the network says for this step.
struct NetControls {
  NetControls(StepExchange& e, ScriptPlayer s)
      : exchange(e), script(std::move(s)), local(e.localSlot()) {}
  StepExchange& exchange;
  ScriptPlayer script;
  int local;
  // Set by run only when the local place is played by the autopilot. It works beside the script on
  // the driver's record, inside withOwn like the script.
  std::optional<Autopilot> pilot;
  state::versus::SlotInput own{};  // the local driver's record
  // Places taken over by a computer fighter. Once set, a flag stays set, and the exchange's record
  // for that slot is no longer copied into the world.
  std::array<bool, state::versus::kSlots> handed{};

  // Swaps the driver's record in for `drive`, and back.
  template <class F>
  void withOwn(F&& drive) {
    // The script and the autopilot write straight to the slot's record in the shared state, so
    // their own record is put there while they run. The world's record is saved first and put back
    // afterwards; otherwise input meant for a later step would act in this one, on this machine
    // alone.
    auto& rec = state::versus::input(local);
    const state::versus::SlotInput world = rec;
    rec = own;
    drive();
    own = rec;
    rec = world;
  }

  bool before(World& w, std::vector<int>& handedNow) {
    const std::uint64_t step = w.time().frame + 1;
    // A negative slot means there is no local person to drive, and `own` then goes to the exchange
    // unchanged.
    if (local >= 0)
      withOwn([&] {
        script.before(w);
        if (pilot) pilot->before(w);
      });
    std::array<state::versus::SlotInput, state::versus::kSlots> records{};
    // Hands over what the local driver just made and receives the records for this step. False
    // means the match cannot go on, and run leaves its loop before the step is taken.
    if (!exchange.before(step, own, records, handedNow)) return false;
    // Flags are set before the records are copied, so a place handed over in this very step
    // already keeps its own record for the autopilot that run adds next.
    for (int s : handedNow) handed[static_cast<std::size_t>(s)] = true;
    for (int s = 0; s < state::versus::kSlots; ++s)
      if (state::versus::seat(s) == state::versus::Seat::Person &&
          !handed[static_cast<std::size_t>(s)])
        state::versus::input(s) = records[static_cast<std::size_t>(s)];
    return true;
  }

  void after(World& w) {
    if (local < 0) return;
    withOwn([&] {
      // As the step does to a record: a press lasts one step.
      state::versus::input(local).pressed = 0;
      // Let go in the opposite order to `before`, and on the driver's record again, so the world's
      // record of the place is left as the step left it.
      if (pilot) pilot->after(w);
      script.after(w);
    });
  }
};

}  // namespace

// Condenses a match into one number so that machines can compare their worlds. The bytes are fed
// in order, and each changes everything after it, so the same values in another order give another
// hash. Every machine must therefore walk the entries and fighters in the same order.
std::uint64_t matchHash(World& w) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&h](const void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      h = (h ^ static_cast<const unsigned char*>(p)[i]) * 0x100000001b3ull;
  };
  const std::uint64_t frame = w.time().frame;
  add(&frame, sizeof frame);
  for (const state::Entry& e : state::entries()) {
    const state::Value v = state::get(e);
    // The kind goes in before the value, so an int and a float with the same bytes differ. A value
    // of a kind not named below adds its kind alone.
    const auto kind = static_cast<std::uint8_t>(v.index());
    add(&kind, 1);
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, bool>) {
            const std::uint8_t b = x;
            add(&b, 1);
          } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, float>) {
            add(&x, sizeof x);
          } else if constexpr (std::is_same_v<T, ObjectRef>) {
            // Field by field, not as a whole struct, so no padding bytes with chance contents can
            // enter the hash.
            add(&x.index, sizeof x.index);
            add(&x.generation, sizeof x.generation);
          }
        },
        v);
  }
  for (const state::Combatant& c : state::kCombatants) {
    // A fighter that is not in the world adds nothing. Positions go in as raw bytes, unrounded, so
    // even a difference in the last bit shows.
    if (GameObject* f = w.findWithTag(c.bodyTag)) {
      const Vec2 p = f->position();
      add(&p.x, sizeof p.x);
      add(&p.y, sizeof p.y);
    }
  }
  for (int s : state::versus::match().score) add(&s, sizeof s);
  return h;
}

namespace {

// The settings of one run, already checked by whoever fills them. With replayFile set, the
// replay's own seed, clock, scene and versus set-up take the place of the ones here.
struct SimOptions {
  int scene = 0;
  std::uint64_t seed = 1;
  double seconds = 10.0;
  std::string dataDir, prefsFile, inputFile, dump, replayFile;
  std::int64_t now = 0;             // 0: the real clock
  double trace = 0;                 // seconds of game time between trace samples; 0: no trace
  std::optional<double> autopilot;  // the autopilot's skill; none: no autopilot
  std::optional<state::versus::Config> versus;
  std::string recordFile;  // a replay of the run
  // A network match: its records come through `exchange`; the local person's
  // place is played by the autopilot at `localPilot` or by the script.
  StepExchange* exchange = nullptr;
  std::optional<double> localPilot;
};

// The slots an input script may move in a versus match.
SlotCheck versusSlots(const state::versus::Config& c) {
  // The set-up is copied into the check, so the check does not depend on the life of the options.
  // The slot is used as an index untested; readInputFile has already limited it to 0 to 3.
  return [c](int slot) -> std::string {
    const auto s = static_cast<std::size_t>(slot);
    if (c.seats[s] != state::versus::Seat::Person)
      return "slot " + std::to_string(slot) + " is not a person's place";
    if (c.autopilot[s]) return "slot " + std::to_string(slot) + " is played by the autopilot";
    return {};
  };
}

// Carries out one run and returns the process's exit code. The locals are declared in the order
// their lives depend on: the temporary folder, the recorder and the event log come before the
// world, so the world is destroyed first while all three still exist.
int run(const SimOptions& o, std::ostream& out, std::ostream& err) {
  std::vector<PrefWrite> prefs;
  std::vector<Action> actions;
  std::optional<Replay> replay;
  try {
    if (!o.prefsFile.empty()) prefs = readPrefsFile(o.prefsFile);
    if (!o.inputFile.empty() && o.exchange)
      actions = readNetInputFile(o.inputFile, o.exchange->localSlot());
    else if (!o.inputFile.empty())
      actions = readInputFile(o.inputFile,
                              o.versus ? versusSlots(*o.versus) : SlotCheck(singlePlayerSlots));
    if (!o.replayFile.empty()) replay = readReplay(o.replayFile, sceneDataDir());
  } catch (const BadInput& e) {
    err << e.what() << "\n";
    return 2;
  } catch (const ReplayError& e) {
    err << e.what() << "\n";
    return e.exitCode;
  }

  std::optional<TempStore> temp;
  GameConfig config;
  if (o.dataDir.empty()) {
    // Without a folder of its own the run starts from an empty store that vanishes with it. A
    // given folder is used in place, and what the run stores stays there.
    temp.emplace();
    if (temp->path.empty()) {
      err << "brawl sim: cannot make a temporary folder for the preferences store\n";
      return 1;
    }
    config.prefsDir = temp->path;
  } else {
    config.prefsDir = fs::path(o.dataDir);
  }
  config.seed = replay ? replay->seed : o.seed;
  config.clockStartTicks = replay ? replay->now : o.now;
  config.firstScene = replay ? replay->scene : o.scene;
  const std::optional<state::versus::Config> versusSetup = replay ? replay->versus : o.versus;
  std::unique_ptr<ReplayRecorder> recorder;
  if (!o.recordFile.empty()) {
    try {
      recorder = std::make_unique<ReplayRecorder>(o.recordFile, sceneDataDir(), 4.0);
    } catch (const ReplayError& e) {
      err << e.what() << "\n";
      return e.exitCode;
    }
  }
  config.warn = [&err](const std::string& line) { err << line << "\n"; };
  EventLog events;
  events.keep = !o.dump.empty();
  // Runs on the finished world before its first scene loads. The stored values go in first so the
  // scene starts from them, and the recorder's header comes last so that it holds those values and
  // the match set-up.
  config.beforeFirstScene = [&](World& w) {
    for (auto& p : prefs) keys::writeAny(w.prefs(), *p.key, p.value);
    if (replay) {
      writeReplayPrefs(w, *replay);
      w.adverts().setDuration(replay->advertSeconds);
    }
    w.setAudio(std::make_unique<SimAudio>(w, events));
    w.setUrlOpener(std::make_unique<SimUrls>(events));
    w.onSceneLoaded([&events](int index, std::uint64_t frame) {
      // Pushed directly instead of through `add`, because the world gives the frame itself; the
      // first scene loads before the loop has set events.frame.
      if (events.keep)
        events.all.push_back({{"frame", frame}, {"kind", "sceneLoaded"}, {"scene", index}});
    });
    if (versusSetup) versus::begin(w, *versusSetup);
    if (recorder) recorder->begin(w, config);
  };
  std::optional<JsonSpool> trace;
  if (o.trace > 0 && !o.dump.empty()) trace.emplace(1);

  // Runs left in one process (tests) each start from a clean shared state.
  state::resetAll();
  std::unique_ptr<World> world;
  try {
    world = makeGame(config);
    World& w = *world;
    // Another copy of the game plays on this folder (said by the store): a
    // run here would be lost or overwrite that one's progress.
    if (w.prefs().saveStatus().problem == SaveProblem::InUse) return 1;
    // While the time scale is 0 the game clock stands still: a paused game ends
    // on unscaled time.
    const double limit = o.seconds * 10.0 + 60.0;
    ScriptPlayer script(std::move(actions),
                        [&events](std::uint64_t, const char* kind, const std::string& op) {
                          events.add({{"kind", kind}, {"op", op}});
                        });
    if (recorder) recorder->attach(w);
    std::vector<Autopilot> pilots;
    if (o.autopilot) pilots.emplace_back(*o.autopilot, o.seed);
    // In versus the autopilot plays slot 0's computer fighter and the places
    // handed to it; a replay holds what they did.
    if (versusSetup && !replay)
      for (int s = 0; s < state::versus::kSlots; ++s) {
        const auto i = static_cast<std::size_t>(s);
        // A handed-over person's place uses the skill given for it, while slot 0's computer
        // fighter uses that place's own skill. The other computer places get no Autopilot here.
        if (versusSetup->autopilot[i])
          pilots.emplace_back(*versusSetup->autopilot[i], o.seed, s);
        else if (s == state::kPlayerSlot && versusSetup->seats[i] == state::versus::Seat::Cpu)
          pilots.emplace_back(versusSetup->skill[i], o.seed, s);
      }
    // Asked before each step, so the step that decides the match is run to its end and nothing
    // runs after it.
    auto matchOver = [] { return state::versus::on() && state::versus::match().over; };
    double nextSample = o.trace;  // game time of the next trace sample
    auto sample = [&] {
      if (!trace || w.time().time + kEpsilon < nextSample) return;
      trace->push_back({{"frame", w.time().frame},
                        {"time", rounded(w.time().time, 1e6)},
                        {"scene", w.sceneIndex()},
                        {"shared", sharedJson(w)}});
      // At most one sample a frame: the first frame that reaches each
      // multiple; a period shorter than a frame samples every frame.
      const double t = w.time().time;
      // The next multiple is worked out from the current time, not by adding the period, so a long
      // frame skips samples instead of queuing them. With a period of 0.5 s, a sample taken at 1.2
      // s sets the next one at 1.5 s.
      const double next = o.trace * (std::floor((t + kEpsilon) / o.trace) + 1.0);
      nextSample = std::isfinite(next) && next > t ? next : t;
    };
    if (replay) {
      // The window's steps as recorded, however long they took in game time.
      ReplayPlayer player(*replay);
      while (!player.done() && !w.quitRequested() && !matchOver()) {
        events.frame = w.time().frame + 1;
        // next applies the step's recorded input and says whether an advert held the world still;
        // replayStep then takes the step in that way. No script or autopilot acts here, since the
        // replay already holds what they did.
        replayStep(w, player.next(w));
        sample();
      }
    }
    std::optional<NetControls> net;
    if (o.exchange) {
      // The script moves into `net`, so from here on a network run must reach it through `net`;
      // the loop below calls the local `script` only when there is no `net`.
      net.emplace(*o.exchange, std::move(script));
      if (o.localPilot && net->local >= 0) net->pilot.emplace(*o.localPilot, o.seed, net->local);
    }
    while (!replay && w.time().time + kEpsilon < o.seconds && !w.quitRequested() && !matchOver()) {
      std::uint64_t frame = w.time().frame + 1;
      if (static_cast<double>(frame) * kFrame > limit + kEpsilon) break;
      events.frame = frame;
      if (net) {
        std::vector<int> handed;
        if (!net->before(w, handed)) break;
        // A place whose machine is gone: a computer fighter from this step on,
        // the same on every machine.
        for (int s : handed) pilots.emplace_back(state::versus::kMiddleSkill, o.seed, s);
      } else {
        script.before(w);
      }
      // Pilots act before the recorder looks, so their input is written to the replay along with
      // the script's.
      for (Autopilot& p : pilots) p.before(w);
      if (recorder) recorder->beforeStep(w, false);
      w.frame(kFrame);
      // What the step left; the buttons let go after it are the next step's
      // changes, as a key let go between two steps of the window is.
      if (recorder) recorder->afterStep(w);
      for (Autopilot& p : pilots) p.after(w);
      if (net) {
        net->after(w);
        // The machines compare worlds at regular frames, after the step and its releases. A false
        // answer ends the run without a further step.
        if (frame % kExchangeHashEvery == 0 && !o.exchange->hashed(frame, matchHash(w))) break;
      } else {
        script.after(w);
      }
      sample();
    }
    // Told on every way out of the loop except an exception, with whether the match was really
    // decided, so the exchange can tell a finished match from one broken off.
    if (net) o.exchange->done(w.time().frame, matchOver());
    if (recorder) recorder->detach(w);
  } catch (const SceneError& e) {
    err << e.what() << "\n";
    return 1;
  } catch (const ReplayError& e) {
    err << e.what() << "\n";
    return e.exitCode;
  } catch (const SpawnError& e) {
    err << "brawl sim: object \"" << e.object << "\": field \"" << e.field << "\": " << e.what()
        << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << "brawl sim: " << e.what() << "\n";
    return 1;
  }

  // The dump is written before the checks on the recording and the store, so a run that fails on
  // those still leaves its final state to look at.
  if (!o.dump.empty()) {
    const json d = dumpWorld(*world, trace.has_value());
    std::vector<std::pair<std::string, const JsonSpool*>> spools{{"events", &events.all}};
    if (trace) spools.emplace_back("trace", &*trace);
    std::string why;
    bool written = false;
    if (o.dump == "-") {
      written = writeDumpWithSpools(out, d, spools, &why);
      out << "\n";
      out.flush();
    } else {
      std::ofstream f(o.dump, std::ios::binary | std::ios::trunc);
      written = writeDumpWithSpools(f, d, spools, &why);
      f << "\n";
      // Closed before the test because buffered text may reach the disk only now; a full disk can
      // show itself first at this point.
      f.close();
      if (written && !f) why = "cannot write the file";
      written = written && f;
    }
    if (!written) {
      err << "brawl sim: cannot write " << o.dump << " (" << why << ")\n";
      return 2;
    }
  }
  // A recording that stopped short (a full disk) was said when it stopped.
  if (recorder && recorder->failed()) return 1;
  // A run whose progress did not reach the disk did not do what was asked of
  // it; the store says what was lost as it closes.
  world->prefs().commit();
  if (world->prefs().saveStatus().unsaved > 0) return 1;
  return 0;
}

// The whole of `text` as a finite number, or nothing.
std::optional<double> wholeNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtod reports a number too large for a double only through errno, and a value left from an
  // earlier call would look like a failure.
  errno = 0;
  const double v = std::strtod(begin, &end);
  // Refuses text with no number at its start, text with something after the number ("5s"), numbers
  // out of range ("1e999") and the words "inf" and "nan", which strtod itself accepts.
  if (end == begin || *end != '\0' || errno != 0 || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Follows the rule CLI11 has for validators: an empty string means the value is good, any other
// text is the complaint.
std::string checkNumber(const std::string& text, bool zeroToo) {
  const std::optional<double> v = wholeNumber(text);
  if (v && (zeroToo ? *v >= 0 : *v > 0)) return {};
  return zeroToo ? "must be a number, 0 or more" : "must be a number above 0";
}

}  // namespace

// ---- the versus options

namespace vs = state::versus;

namespace {

vs::Seat seatOf(const std::string& name) {
  if (auto s = vs::seatNamed(name)) return *s;
  throw CLI::ValidationError(
      "--versus", "each place is human, cpu or off, not \"" + bounds::shown(name, 20) + "\"");
}

std::vector<std::string> splitCommas(const std::string& text) {
  // Starts with one empty part, so the result never is empty: "a,,b" gives three parts with an
  // empty middle one, and an empty text gives one empty part.
  std::vector<std::string> out(1);
  for (char ch : text) {
    if (ch == ',')
      out.emplace_back();
    else
      out.back() += ch;
  }
  return out;
}

// "K=SKILL": a slot and a skill.
std::pair<int, double> slotSkill(const std::string& option, const std::string& text) {
  const auto eq = text.find('=');
  auto skill = eq == std::string::npos ? std::nullopt : parseSkill(text.substr(eq + 1));
  // The equals sign must be the second character, which makes the slot a single digit: "2=0.5"
  // gives slot 2 and skill 0.5. This test stands first, so an empty text is refused before text[0]
  // is looked at.
  if (eq != 1 || text[0] < '0' || text[0] > '3' || !skill)
    throw CLI::ValidationError(option,
                               "must be SLOT=SKILL, a slot 0 to 3 and low, middle, high "
                               "or a number from 0 to 1");
  return {text[0] - '0', *skill};
}

}  // namespace

// Builds the match set-up from the options or throws a CLI::ValidationError, so it has to be
// called where the parser's errors are caught. The seats are filled first, because the skill
// options are checked against them. The arena is left to the caller.
vs::Config versusConfig(const VersusArgs& a, bool teamsGiven) {
  vs::Config c;
  const auto seats = splitCommas(a.seats.empty() ? "human,human,cpu,cpu" : a.seats);
  if (seats.size() != vs::kSlots)
    throw CLI::ValidationError("--versus", "needs four places, S0,S1,S2,S3");
  for (std::size_t s = 0; s < vs::kSlots; ++s) c.seats[s] = seatOf(seats[s]);
  c.roundsToWin = a.rounds;
  if (teamsGiven) {
    // Four characters of only 0 and 1 with two zeros leave exactly two ones. "0101" puts slots 0
    // and 2 against slots 1 and 3.
    if (a.teams.size() != vs::kSlots || a.teams.find_first_not_of("01") != std::string::npos ||
        std::count(a.teams.begin(), a.teams.end(), '0') != 2)
      throw CLI::ValidationError("--teams", "must be four sides of 0 and 1, two of each (0011)");
    c.teams = true;
    for (std::size_t s = 0; s < vs::kSlots; ++s) c.team[s] = a.teams[s] - '0';
  }
  if (!a.modes.empty())
    for (const std::string& m : splitCommas(a.modes)) {
      // Each name leads to the flag it sets, so an unknown one shows as null. Naming a mode twice
      // does no harm.
      bool* flag = m == "oneshot"  ? &c.modifiers.oneShot
                   : m == "faster" ? &c.modifiers.faster
                   : m == "regen"  ? &c.modifiers.regen
                   : m == "rpg"    ? &c.modifiers.rpg
                   : m == "balls"  ? &c.modifiers.balls
                                   : nullptr;
      if (!flag)
        throw CLI::ValidationError("--versus-modes",
                                   "modes are oneshot, faster, regen, rpg and "
                                   "balls, not \"" +
                                       bounds::shown(m, 20) + "\"");
      *flag = true;
    }
  for (const std::string& text : a.cpuSkills) {
    auto [slot, skill] = slotSkill("--cpu-skill", text);
    if (c.seats[static_cast<std::size_t>(slot)] != vs::Seat::Cpu)
      throw CLI::ValidationError("--cpu-skill",
                                 "slot " + std::to_string(slot) + " is not a computer fighter");
    c.skill[static_cast<std::size_t>(slot)] = skill;
  }
  for (const std::string& text : a.autopilots) {
    auto [slot, skill] = slotSkill("--autopilot-slot", text);
    if (c.seats[static_cast<std::size_t>(slot)] != vs::Seat::Person)
      throw CLI::ValidationError("--autopilot-slot",
                                 "slot " + std::to_string(slot) + " is not a person's place");
    c.autopilot[static_cast<std::size_t>(slot)] = skill;
  }
  if (std::string why = vs::problem(c); !why.empty()) throw CLI::ValidationError("--versus", why);
  return c;
}

// The options write into `va` while the app parses, so it has to live at least as long as the app
// is used. The --versus option is returned so the caller can add its own exclusions.
CLI::Option* addVersusOptions(CLI::App& app, VersusArgs& va, const std::string& arena, bool pilots,
                              bool needVersus) {
  auto* versusOpt =
      app.add_option("--versus", va.seats,
                     "a versus match: each of the four places human, cpu or off (human,human,cpu,"
                     "off); " +
                         arena)
          ->type_name("S0,S1,S2,S3");
  auto needs = [&](CLI::Option* opt) {
    // With needVersus the other options are an error unless --versus is given; without it they
    // stand alone.
    if (needVersus) opt->needs(versusOpt);
  };
  needs(app.add_option("--rounds", va.rounds,
                       "versus: round wins that take the match, 1 to 9 (default 3)")
            ->type_name("N"));
  needs(app.add_option("--teams", va.teams, "versus: two against two, each slot's side (0011)")
            ->type_name("TTTT"));
  needs(app.add_option("--versus-modes", va.modes, "versus: oneshot, faster, regen, rpg, balls")
            ->type_name("LIST"));
  if (pilots)
    needs(app.add_option("--autopilot-slot", va.autopilots,
                         "versus: the autopilot plays the person's place K at SKILL (repeatable)")
              ->type_name("K=SKILL"));
  needs(app.add_option("--cpu-skill", va.cpuSkills,
                       "versus: the computer fighter of place K plays at SKILL (default middle; "
                       "slot 0's is the autopilot's skill, the others' sets how quickly they "
                       "punch again)")
            ->type_name("K=SKILL"));
  return versusOpt;
}

std::string checkNotBelowZero(const std::string& text) { return checkNumber(text, true); }
std::string checkAboveZero(const std::string& text) { return checkNumber(text, false); }

std::function<std::string(const std::string&)> checkBetween(double least, double most) {
  // Limits are copied into the function returned, and both ends are allowed. Text that is no
  // finite number gets the same answer as one out of range.
  return [least, most](const std::string& text) -> std::string {
    if (const std::optional<double> v = wholeNumber(text); v && *v >= least && *v <= most)
      return {};
    std::ostringstream say;
    say << "must be a number from " << least << " to " << most;
    return say.str();
  };
}

std::function<std::string(const std::string&)> checkCount(long long most) {
  return [most](const std::string& text) -> std::string {
    long long v = 0;
    // from_chars takes no leading space or plus sign and reports overflow in `ec`; comparing `end`
    // with the end of the text refuses "3x".
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && end == text.data() + text.size() && v >= 1 && v <= most) return {};
    return "must be a whole number from 1 to " + std::to_string(most);
  };
}

std::string checkSeed(const std::string& text) {
  std::uint64_t v = 0;
  // Read as unsigned, for which from_chars accepts no minus sign, so "-1" is refused instead of
  // wrapping to a huge seed.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc() && end == text.data() + text.size()) return {};
  return "must be a whole number, 0 or more";
}

std::string usageError(const std::string& program, const std::string& what) {
  return program + ": " + bounds::oneLine(what) + "\nUsage: " + program + " [OPTIONS] (" + program +
         " --help lists them)\n";
}

// Parses and checks the options, then calls run. The checks made by hand throw the parser's own
// error type inside the same try block, so they too end in a usage message and code 2.
int runSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SimOptions o;
  CLI::App app{"Runs the game without a window on scripted input and dumps what happened as JSON.",
               "brawl sim"};
  app.add_option("--scene", o.scene, "build index of the first scene (default 0)")
      ->type_name("N")
      ->check(CLI::Validator(checkNotBelowZero, "N>=0"));
  std::string seedText = "1";
  app.add_option("--seed", seedText, "random seed, 0 or more (default 1)")->type_name("S");
  app.add_option("--seconds", o.seconds, "game-clock seconds to run at 60 frames/s (default 10)")
      ->type_name("T");
  app.add_option("--data-dir", o.dataDir,
                 "folder of the preferences store (default: a temporary one, removed at exit)")
      ->type_name("DIR");
  app.add_option("--prefs", o.prefsFile,
                 "JSON object of stored key -> value written before the first scene")
      ->type_name("FILE");
  std::string nowText;
  app.add_option("--now", nowText, "wall clock at the start in 100-ns ticks (default: real clock)")
      ->type_name("TICKS");
  app.add_option(
         "--input", o.inputFile,
         "JSON array of input actions: {\"at\": s, \"axis\": \"Horizontal\", \"value\": v}, "
         "{\"at\": s, \"press\": B}, {\"at\": s, \"hold\": B, \"for\": s}, "
         "{\"at\": s, \"click\": \"Type.Op\"}, {\"at\": s, \"call\": \"Type.Op\"}, "
         "{\"at\": s, \"ads\": R}, {\"at\": s, \"clock\": s}")
      ->type_name("FILE");
  app.add_option("--trace", o.trace,
                 "add \"trace\": the shared state every S seconds of game time (S above 0)")
      ->type_name("S");
  app.add_option("--replay", o.replayFile,
                 "play a replay recorded with `brawl --record` (it gives the scene, seed, clock "
                 "and stored values)")
      ->type_name("FILE")
      ->excludes("--scene")
      ->excludes("--seed")
      ->excludes("--seconds")
      ->excludes("--prefs")
      ->excludes("--now")
      ->excludes("--input");
  app.add_option("--dump", o.dump, "write the final state as JSON to FILE (- for standard output)")
      ->type_name("FILE");
  std::string skillText;
  app.add_option("--autopilot", skillText,
                 "the player's fighter plays itself at SKILL: low, middle, high or 0 to 1")
      ->type_name("SKILL")
      ->excludes("--replay");
  app.add_option("--record", o.recordFile,
                 "write a replay of the run to FILE (brawl sim --replay FILE plays it again)")
      ->type_name("FILE")
      ->excludes("--replay");
  VersusArgs va;
  addVersusOptions(app, va, "--scene is its arena (default 1); the run ends with the match")
      ->excludes("--replay")
      ->excludes("--autopilot");
  app.footer("Exit codes: 0 done, 1 data error, 2 usage or bad input file.");
  try {
    // CLI11 takes its arguments from the back of the vector, so they are handed over in reverse,
    // without the program's name.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
    // Read by hand: a negative number would wrap into an unsigned seed.
    auto [end, ec] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), o.seed);
    if (ec != std::errc() || end != seedText.data() + seedText.size())
      throw CLI::ValidationError("--seed", "must be a whole number, 0 or more");
    // Read by hand: the clock is 64 bits, and a larger count is no time at all.
    if (app.count("--now")) {
      auto [nowEnd, nowEc] =
          std::from_chars(nowText.data(), nowText.data() + nowText.size(), o.now);
      // 0 is refused because SimOptions uses it for the real clock, and accepting it would quietly
      // ignore the option.
      if (nowEc != std::errc() || nowEnd != nowText.data() + nowText.size() || o.now <= 0)
        throw CLI::ValidationError(
            "--now", "must be a whole number of ticks from 1 to " + std::to_string(INT64_MAX));
    }
    if (!std::isfinite(o.seconds) || o.seconds < 0)
      throw CLI::ValidationError("--seconds", "must be a number of seconds, 0 or more");
    if (app.count("--trace") && !(std::isfinite(o.trace) && o.trace > 0))
      throw CLI::ValidationError("--trace", "must be a number of seconds above 0");
    if (app.count("--versus")) {
      o.versus = versusConfig(va, app.count("--teams") > 0);
      // Scene 0 is the default only outside versus. An explicit --scene 0 is kept, and so is
      // refused just below.
      if (!app.count("--scene")) o.scene = 1;
      if (o.scene < 1)
        throw CLI::ValidationError("--scene", "a versus match is fought in an arena, 1 or more");
      o.versus->arena = o.scene;
    }
    if (app.count("--autopilot")) {
      o.autopilot = parseSkill(skillText);
      if (!o.autopilot)
        throw CLI::ValidationError("--autopilot",
                                   "must be low, middle, high or a number from 0 to 1");
    }
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << usageError("brawl sim", e.what());
    return 2;
  }
  return run(o, out, err);
}

// Checks a network script ahead of the match and returns its complaint, or nothing when it is
// good. The slot does not affect the checks, so 0 will do; the actions read are thrown away.
std::string netInputProblem(const fs::path& inputFile) {
  try {
    readNetInputFile(inputFile, 0);
    return {};
  } catch (const BadInput& e) {
    return e.what();
  }
}

// Puts a network match on the same path as the command line's runs. dataDir stays empty, so the
// match plays on a temporary store and leaves nothing in the player's own.
int runNetMatch(const NetRun& r, std::ostream& out, std::ostream& err) {
  SimOptions o;
  o.scene = r.config.arena;
  o.seed = r.seed;
  o.now = r.now;
  // The run ends with the match, however long it takes.
  o.seconds = 7.0 * 24 * 3600;
  o.versus = r.config;
  o.inputFile = r.inputFile;
  o.dump = r.dump;
  o.recordFile = r.recordFile;
  o.exchange = r.exchange;
  o.localPilot = r.pilot;
  return run(o, out, err);
}

// Holds the player out of the header, where ScriptPlayer, local to this file, cannot be named.
struct InputScript::Impl {
  ScriptPlayer player;
};

InputScript::InputScript(const fs::path& file) {
  try {
    // Without a NotFound, so a click or call that finds nothing is ignored. The script may move
    // slot 0 alone.
    impl_ =
        std::make_unique<Impl>(Impl{ScriptPlayer(readInputFile(file, singlePlayerSlots), nullptr)});
  } catch (const BadInput& e) {
    // BadInput is local to this file, so callers get a plain runtime_error with the same one-line
    // text.
    throw std::runtime_error(e.what());
  }
}
// Defined here and not in the header, because destroying or moving the pointer to Impl has to see
// the whole type.
InputScript::~InputScript() = default;
InputScript::InputScript(InputScript&&) noexcept = default;
void InputScript::before(World& w) { impl_->player.before(w); }
void InputScript::after(World& w) { impl_->player.after(w); }

TempStore::TempStore() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "brawl-sim-XXXXXX").string();
  // mkdtemp replaces the six X's in the string itself and creates the folder, so `pattern` becomes
  // the real name. On failure `path` stays empty, which run tests for.
  if (mkdtemp(pattern.data())) path = pattern;
}

TempStore::~TempStore() {
  std::error_code ec;
  // Errors are put in `ec` and dropped, since an exception must not leave a destructor.
  if (!path.empty()) fs::remove_all(path, ec);
}

int runSim(int argc, char** argv) {
  // Leaves out the program's name; the min keeps the range valid when argc is 0.
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  return runSim(args, std::cout, std::cerr);
}

}  // namespace brawl
