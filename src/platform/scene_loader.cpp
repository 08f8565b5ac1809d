#include "platform/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/bounds.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/template_table.h"

namespace brawl {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A fault found while reading a file; the caller adds the file's name.
struct Fault {
  std::string object;  // path of names, empty for none
  std::string field;   // empty for none
  std::string message;
};

[[noreturn]] void fail(std::string object, std::string field, std::string message) {
  throw Fault{std::move(object), std::move(field), std::move(message)};
}

std::string formatLine(const fs::path& file, const std::string& object, const std::string& field,
                       const std::string& message) {
  // Names come from the file: long ones are cut, so the line stays a line.
  std::string s = bounds::shown(file.string(), 200) + ": ";
  if (!object.empty()) s += "object \"" + bounds::shown(object, 160) + "\": ";
  if (!field.empty()) s += "field \"" + bounds::shown(field, 160) + "\": ";
  return s + bounds::oneLine(message);
}

SceneError sceneError(const fs::path& file, const Fault& f) {
  return SceneError(formatLine(file, f.object, f.field, f.message));
}

std::string inQuotes(const std::string& s) { return "\"" + bounds::shown(s) + "\""; }

// ------------------------------------------------------------------ reading JSON

// The text of a file, or nullopt when it cannot be read; `fault` says why (an
// endless file such as /dev/zero stops at the limit). Scene data is read from
// regular files only; `pipes` lets the command line's own files come from a
// pipe (a shell's <(...)) or a device.
std::optional<std::string> readText(const fs::path& p, files::ReadFault& fault, bool pipes) {
  return files::readWhole(p, bounds::kMaxFileBytes, pipes, &fault);
}

std::string tooBigMessage(const fs::path& file) {
  return bounds::shown(file.string(), 200) + ": larger than " +
         std::to_string(bounds::kMaxFileBytes >> 20) + " MiB";
}

// Builds the document from the parser's events, so that each check costs what
// the event costs: nlohmann keeps the last of two equal keys without a word
// (hand-written data with a key twice is almost always a slip, so it is
// refused), nests as deep as the text does (limited here, as every later walk
// over the document recurses), and reports a number beyond a double as an
// exception of its own.
class DocumentBuilder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  struct Fault {
    std::size_t byte = 0;  // 0: no position known
    std::string message;
  };

  json root;
  std::optional<Fault> fault;

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(number_integer_t v) { return put(v); }
  bool number_unsigned(number_unsigned_t v) { return put(v); }
  bool number_float(number_float_t v, const string_t&) { return put(v); }
  bool string(string_t& v) { return put(std::move(v)); }
  bool binary(binary_t& v) { return put(json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(string_t& k) {
    Level& top = levels_.back();
    if (top.value->contains(k)) {
      fault = Fault{0, "duplicate key \"" + bounds::shown(k) + "\"" + where(" in ", 1)};
      return false;
    }
    top.key = std::move(k);
    return true;
  }
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
    std::string what = e.what();
    auto dash = what.find(" - ");
    std::string reason = dash == std::string::npos ? what : what.substr(dash + 3);
    // The library's own words for a number beyond a double.
    if (e.id == 406) {
      auto quote = what.find('\'');
      std::string number = quote == std::string::npos ? std::string() : what.substr(quote);
      fault = Fault{byte, "number out of range " + bounds::shown(number) + where(" in ")};
    } else {
      fault = Fault{byte, "syntax error: " + bounds::shown(reason, 200)};
    }
    return false;
  }

 private:
  struct Level {
    json* value;
    std::string key;        // objects: the key being read
    std::size_t count = 0;  // arrays: elements done
  };

  // The value at the reading point, as a path ("objects[2].name").
  // `skip`: levels at the top left out.
  std::string where(const char* prefix, std::size_t skip = 0) const {
    std::string w;
    for (std::size_t i = 0; i + skip < levels_.size(); ++i) {
      const Level& l = levels_[i];
      if (l.value->is_object()) {
        if (!l.key.empty()) w += (w.empty() ? "" : ".") + l.key;
      } else {
        w += "[" + std::to_string(l.count) + "]";
      }
    }
    return w.empty() ? std::string() : prefix + bounds::shown(w, 160);
  }

  json* place(json&& v) {
    if (levels_.empty()) {
      root = std::move(v);
      return &root;
    }
    Level& top = levels_.back();
    if (top.value->is_array()) {
      top.value->push_back(std::move(v));
      top.count++;
      return &top.value->back();
    }
    json& slot = (*top.value)[top.key];
    slot = std::move(v);
    return &slot;
  }
  bool put(json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(json&& v) {
    if (levels_.size() >= bounds::kMaxJsonDepth) {
      fault = Fault{0, "nested deeper than " + std::to_string(bounds::kMaxJsonDepth) + " levels" +
                           where(" at ")};
      return false;
    }
    json* at = place(std::move(v));
    // An array counts its element once it is closed.
    if (!levels_.empty() && levels_.back().value->is_array()) levels_.back().count--;
    levels_.push_back({at, {}, 0});
    return true;
  }
  bool close() {
    levels_.pop_back();
    if (!levels_.empty() && levels_.back().value->is_array()) levels_.back().count++;
    return true;
  }

  std::vector<Level> levels_;
};

json parseJsonImpl(std::string_view text, const fs::path& file) {
  DocumentBuilder builder;
  const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
  if (ok && !builder.fault) return std::move(builder.root);
  const std::string name = bounds::shown(file.string(), 200);
  if (!builder.fault) throw SceneError(name + ": cannot be read as JSON");
  const auto& f = *builder.fault;
  if (f.byte == 0) throw SceneError(name + ": " + f.message);
  auto [line, col] = lineColumn(text, f.byte - 1);
  throw SceneError(name + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " +
                   f.message);
}

// Throws the line for a file that could not be read, `missing` when it is not there.
void unread(const fs::path& file, files::ReadFault fault, const std::string& missing) {
  if (fault == files::ReadFault::TooBig) throw SceneError(tooBigMessage(file));
  const std::string name = bounds::shown(file.string(), 200);
  if (fault == files::ReadFault::NotRegular)
    throw SceneError(name + ": not a regular file (a pipe or a device)");
  throw SceneError(name + ": " + missing);
}

json readJsonImpl(const fs::path& file, const std::string& missing, bool pipes = false) {
  files::ReadFault fault{};
  auto text = readText(file, fault, pipes);
  if (!text) unread(file, fault, missing);
  return parseJsonImpl(*text, file);
}

// ------------------------------------------------------------------ plain values

const std::string& str(const json& v, const std::string& path, const std::string& field) {
  if (!v.is_string()) fail(path, field, "expected string, got " + jsonKindName(v));
  return v.get_ref<const std::string&>();
}
std::string name(const json& v, const std::string& path, const std::string& field) {
  const std::string& s = str(v, path, field);
  if (s.empty()) fail(path, field, "must not be empty");
  return s;
}
bool boolean(const json& v, const std::string& path, const std::string& field) {
  if (!v.is_boolean()) fail(path, field, "expected bool, got " + jsonKindName(v));
  return v.get<bool>();
}
int integer(const json& v, const std::string& path, const std::string& field) {
  if (!v.is_number_integer()) fail(path, field, "expected int, got " + jsonKindName(v));
  if (v.is_number_unsigned()
          ? v.get<std::uint64_t>() > INT32_MAX
          : (v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX))
    fail(path, field, "int out of range");
  return static_cast<int>(v.get<std::int64_t>());
}
// Numbers further out than this are no sensible position, size or force, and
// the physics engine fails on their squares.
float number(const json& v, const std::string& path, const std::string& field) {
  if (!v.is_number()) fail(path, field, "expected number, got " + jsonKindName(v));
  const double d = v.get<double>();
  if (!(std::fabs(d) <= bounds::kMaxMagnitude)) fail(path, field, "must be between -1e6 and 1e6");
  return static_cast<float>(d);
}
float atLeast(float min, const json& v, const std::string& path, const std::string& field) {
  float f = number(v, path, field);
  if (f < min) fail(path, field, "must not be below " + json(min).dump());
  return f;
}
float positive(const json& v, const std::string& path, const std::string& field) {
  float f = number(v, path, field);
  if (!(f > 0.0f)) fail(path, field, "must be above 0");
  return f;
}
int positiveInt(const json& v, const std::string& path, const std::string& field) {
  int i = integer(v, path, field);
  if (i <= 0) fail(path, field, "must be above 0");
  return i;
}
Vec2 vec(const json& v, const std::string& path, const std::string& field) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    fail(path, field, "expected [x, y], got " + (v.is_array() ? "another array" : jsonKindName(v)));
  return {number(v[0], path, field), number(v[1], path, field)};
}
Vec2 positiveSize(const json& v, const std::string& path, const std::string& field) {
  Vec2 s = vec(v, path, field);
  if (!(s.x > 0.0f && s.y > 0.0f)) fail(path, field, "width and height must be above 0");
  return s;
}
Color colour(const json& v, const std::string& path, const std::string& field) {
  try {
    return parseColor(v);
  } catch (const FieldError& e) {
    fail(path, field, e.what());
  }
}
template <class E, std::size_t N>
E oneOf(const std::pair<const char*, E> (&table)[N], const json& v, const std::string& path,
        const std::string& field) {
  const std::string& s = str(v, path, field);
  std::string names;
  for (auto& [n, e] : table) {
    if (s == n) return e;
    names += (names.empty() ? "" : ", ") + std::string(n);
  }
  fail(path, field, "expected one of " + names + "; got " + inQuotes(s));
}

// Calls `each(key, value, field)` for every key of a JSON object; `each` returns
// false for a key it does not know.
template <class F>
void keysOf(const json& v, const std::string& path, const std::string& field, F each) {
  if (!v.is_object()) fail(path, field, "expected object, got " + jsonKindName(v));
  for (auto& [k, x] : v.items()) {
    std::string f = field.empty() ? k : field + "." + k;
    if (!each(k, x, f)) fail(path, f, "unknown key");
  }
}

template <class F>
void elementsOf(const json& v, const std::string& path, const std::string& field, F each,
                std::size_t most = std::numeric_limits<std::size_t>::max()) {
  if (!v.is_array()) fail(path, field, "expected array, got " + jsonKindName(v));
  if (v.size() > most) fail(path, field, "more than " + std::to_string(most) + " entries");
  for (std::size_t i = 0; i < v.size(); ++i) each(v[i], field + "[" + std::to_string(i) + "]", i);
}

constexpr std::pair<const char*, BodyKind> kBodyKinds[] = {{"static", BodyKind::Static},
                                                           {"kinematic", BodyKind::Kinematic},
                                                           {"dynamic", BodyKind::Dynamic}};
constexpr std::pair<const char*, ColliderDef::Shape> kShapes[] = {
    {"box", ColliderDef::Shape::Box}, {"circle", ColliderDef::Shape::Circle}};
constexpr std::pair<const char*, WidgetKind> kWidgetKinds[] = {
    {"text", WidgetKind::Text},
    {"worldText", WidgetKind::WorldText},
    {"button", WidgetKind::Button},
    {"slider", WidgetKind::Slider},
    {"image", WidgetKind::Image},
    {"panel", WidgetKind::Panel},
    {"inputField", WidgetKind::InputField},
    {"joystick", WidgetKind::Joystick}};
constexpr std::pair<const char*, const char*> kInputButtons[] = {
    {"Jump", "Jump"}, {"Dash", "Dash"}, {"AttckHand", "AttckHand"}};
std::string inputButton(const json& v, const std::string& path, const std::string& field) {
  return oneOf(kInputButtons, v, path, field);
}

std::string text(const json& v, const std::string& path, const std::string& field) {
  return str(v, path, field);
}
std::string clipName(const json& v, const std::string& path, const std::string& field) {
  return v.is_null() ? std::string() : name(v, path, field);
}
float nonNegative(const json& v, const std::string& path, const std::string& field) {
  return atLeast(0.0f, v, path, field);
}
BodyKind bodyKind(const json& v, const std::string& path, const std::string& field) {
  return oneOf(kBodyKinds, v, path, field);
}
ColliderDef::Shape colliderShape(const json& v, const std::string& path, const std::string& field) {
  return oneOf(kShapes, v, path, field);
}
WidgetKind widgetKind(const json& v, const std::string& path, const std::string& field) {
  return oneOf(kWidgetKinds, v, path, field);
}

// The keys of an object part (sprite, body, collider, audio, widget), each
// read into its member.
template <class T>
struct PartKey {
  const char* key;
  std::function<void(T&, const json&, const std::string&, const std::string&)> read;
};
template <class T, class M>
PartKey<T> key(const char* k, M T::*member,
               M (*read)(const json&, const std::string&, const std::string&)) {
  return {k, [member, read](T& t, const json& v, const std::string& path,
                            const std::string& field) { t.*member = read(v, path, field); }};
}
template <class T>
T readPart(const std::vector<PartKey<T>>& keys, const json& v, const std::string& path,
           const std::string& field) {
  T out;
  keysOf(v, path, field, [&](const std::string& k, const json& x, const std::string& f) {
    for (auto& pk : keys)
      if (k == pk.key) {
        pk.read(out, x, path, f);
        return true;
      }
    return false;
  });
  return out;
}

const std::vector<PartKey<Sprite>>& spriteKeys() {
  static const std::vector<PartKey<Sprite>> keys{
      key("shape", &Sprite::shape, name), key("color", &Sprite::color, colour),
      key("size", &Sprite::size, vec), key("order", &Sprite::order, integer)};
  return keys;
}
const std::vector<PartKey<BodyDef>>& bodyKeys() {
  static const std::vector<PartKey<BodyDef>> keys{
      key("kind", &BodyDef::kind, bodyKind), key("gravityScale", &BodyDef::gravityScale, number),
      key("fixedRotation", &BodyDef::fixedRotation, boolean),
      key("linearDamping", &BodyDef::linearDamping, nonNegative),
      key("bullet", &BodyDef::bullet, boolean)};
  return keys;
}
// Zero-sized shapes have no area: the physics engine cannot give them mass.
const std::vector<PartKey<ColliderDef>>& colliderKeys() {
  static const std::vector<PartKey<ColliderDef>> keys{
      key("shape", &ColliderDef::shape, colliderShape),
      key("size", &ColliderDef::size, positiveSize),
      key("radius", &ColliderDef::radius, positive),
      key("offset", &ColliderDef::offset, vec),
      key("trigger", &ColliderDef::trigger, boolean),
      key("enabled", &ColliderDef::enabled, boolean),
      key("density", &ColliderDef::density, nonNegative),
      key("friction", &ColliderDef::friction, nonNegative),
      key("restitution", &ColliderDef::restitution, nonNegative)};
  return keys;
}
const std::vector<PartKey<AudioSourcePart>>& audioKeys() {
  static const std::vector<PartKey<AudioSourcePart>> keys{
      key("mute", &AudioSourcePart::mute, boolean),
      key("volume", &AudioSourcePart::volume, nonNegative),
      key("clip", &AudioSourcePart::clip, clipName), key("loop", &AudioSourcePart::loop, boolean),
      key("playing", &AudioSourcePart::playing, boolean)};
  return keys;
}
const std::vector<PartKey<Widget>>& widgetKeys() {
  static const std::vector<PartKey<Widget>> keys{
      key("kind", &Widget::kind, widgetKind),
      key("text", &Widget::text, text),
      key("color", &Widget::color, colour),
      key("textColor", &Widget::textColor, colour),
      key("size", &Widget::size, vec),
      key("fontSize", &Widget::fontSize, positiveInt),
      key("rightToLeft", &Widget::rightToLeft, boolean),
      key("interactable", &Widget::interactable, boolean),
      key("value", &Widget::value, number),
      key("min", &Widget::minValue, number),
      key("max", &Widget::maxValue, number),
      key("fill", &Widget::fill, number),
      key("picture", &Widget::picture, name),
      key("inputButton", &Widget::inputButton, inputButton)};
  return keys;
}

// ------------------------------------------------------------------ templates

// Merges an object over its template: the object's keys replace the
// template's, except components, whose entries merge their fields into the
// template's entry of the same type.
json mergeOver(const json& base, const json& over) {
  json out = base;
  for (auto& [k, v] : over.items()) {
    if (k == "template") continue;
    if (k != "components" || !v.is_array() || !out.contains("components") ||
        !out["components"].is_array()) {
      out[k] = v;
      continue;
    }
    json& comps = out["components"];
    for (auto& c : v) {
      json* same = nullptr;
      if (c.is_object() && c.contains("type") && c["type"].is_string()) {
        for (auto& b : comps)
          if (b.is_object() && b.contains("type") && b["type"] == c["type"]) {
            same = &b;
            break;
          }
      }
      if (!same) {
        comps.push_back(c);
        continue;
      }
      for (auto& [ck, cv] : c.items()) {
        if (ck == "fields" && cv.is_object() && same->contains("fields") &&
            (*same)["fields"].is_object())
          (*same)["fields"].update(cv);
        else
          (*same)[ck] = cv;
      }
    }
  }
  return out;
}

// The raw JSON of a template, checked; throws Fault or SceneError.
using TemplateSource = std::function<const json&(const std::string& name)>;

// ------------------------------------------------------------------ objects

class SpecReader {
 public:
  // `shared`: a count of objects made that several readers add to, or null.
  SpecReader(const Catalogues& cat, TemplateSource templates, std::size_t* shared = nullptr)
      : cat_(cat), templates_(std::move(templates)), shared_(shared) {}

  // `label` names the object in errors until its name is known.
  ObjectSpec object(const json& in, const std::string& parentPath, const std::string& label,
                    bool root) const {
    auto pathOf = [&](const std::string& n) {
      return parentPath.empty() ? n : parentPath + "/" + n;
    };
    std::string path = pathOf(label);
    if (!in.is_object()) fail(path, "", "expected object, got " + jsonKindName(in));
    if (in.contains("name") && in["name"].is_string() && !in["name"].get<std::string>().empty())
      path = pathOf(in["name"].get<std::string>());
    struct Nesting {
      int& depth;
      explicit Nesting(int& d) : depth(++d) {}
      ~Nesting() { --depth; }
    } nesting(depth_);
    if (depth_ > bounds::kMaxChildDepth + 1)
      fail(path, "", "nested deeper than " + std::to_string(bounds::kMaxChildDepth) + " children");
    if (++made_ > bounds::kMaxObjects)
      fail(path, "",
           "more than " + std::to_string(bounds::kMaxObjects) +
               " objects with children and templates");
    if (shared_ && ++*shared_ > bounds::kMaxTemplateObjects)
      fail(path, "",
           "the templates hold more than " + std::to_string(bounds::kMaxTemplateObjects) +
               " objects in all");
    // Copied only when a template merges under it.
    json merged;
    const json* cur = &in;
    for (int chain = 0; cur->contains("template"); ++chain) {
      if (chain == bounds::kMaxTemplateChain)
        fail(path, "template",
             "more than " + std::to_string(bounds::kMaxTemplateChain) +
                 " templates standing on each other");
      const json& j = *cur;
      std::string t = name(j["template"], path, "template");
      const json* base = nullptr;
      try {
        base = &templates_(t);
      } catch (const Fault& f) {
        if (!f.object.empty() || !f.field.empty()) throw;
        fail(path, "template", f.message);  // the fault of this object's "template" key
      }
      merged = mergeOver(*base, j);
      cur = &merged;
      // An unnamed object takes its template's name.
      if (!in.contains("name") && merged.contains("name") && merged["name"].is_string())
        path = pathOf(merged["name"].get<std::string>());
    }
    const json& j = *cur;
    ObjectSpec spec;
    if (!j.contains("name")) fail(path, "name", "required");
    spec.name = name(j["name"], path, "name");
    path = pathOf(spec.name);
    for (auto& [k, v] : j.items()) readKey(spec, k, v, path, root);
    if (!spec.bindings.empty() && !spec.widget) fail(path, "onClick", "bindings need a widget");
    // Moving shapes that can all touch each other: past this many the physics
    // step grows with their square (a pile at one point stops the game).
    if (spec.body && spec.body->kind == BodyKind::Dynamic) {
      moving_ += std::max<std::size_t>(1, spec.colliders.size());
      if (moving_ > bounds::kMaxDynamicShapes)
        fail(path, "body",
             "more than " + std::to_string(bounds::kMaxDynamicShapes) +
                 " colliders on dynamic bodies in one scene or template");
    }
    return spec;
  }

 private:
  void readKey(ObjectSpec& spec, const std::string& k, const json& v, const std::string& path,
               bool root) const {
    if (k == "name") {
      // read above
    } else if (k == "tag") {
      spec.tag = name(v, path, k);
      if (!cat_.tags.count(spec.tag))
        fail(path, k, "no tag " + inQuotes(spec.tag) + " in tags.json");
    } else if (k == "layer") {
      std::string l = name(v, path, k);
      auto it = cat_.layers.find(l);
      if (it == cat_.layers.end()) fail(path, k, "no layer " + inQuotes(l) + " in tags.json");
      spec.layer = it->second;
    } else if (k == "position") {
      spec.position = vec(v, path, k);
    } else if (k == "scale") {
      spec.scale = vec(v, path, k);
    } else if (k == "rotation") {
      spec.rotation = number(v, path, k);
    } else if (k == "shown") {
      spec.shown = boolean(v, path, k);
    } else if (k == "keep") {
      spec.keep = boolean(v, path, k);
      // A child goes with its parent at a scene change whatever it says.
      if (spec.keep && !root) fail(path, k, "only a root object can be kept");
    } else if (k == "animator") {
      spec.animator = boolean(v, path, k);
    } else if (k == "sprite") {
      spec.sprite = readPart(spriteKeys(), v, path, k);
    } else if (k == "body") {
      spec.body = readPart(bodyKeys(), v, path, k);
    } else if (k == "colliders") {
      elementsOf(
          v, path, k,
          [&](const json& c, const std::string& f, std::size_t) {
            spec.colliders.push_back(readPart(colliderKeys(), c, path, f));
          },
          bounds::kMaxColliders);
    } else if (k == "audio") {
      spec.audio = audio(v, path, k);
    } else if (k == "widget") {
      spec.widget = widget(v, path, k);
    } else if (k == "onClick") {
      elementsOf(
          v, path, k,
          [&](const json& b, const std::string& f, std::size_t) {
            spec.bindings.push_back(binding(b, path, f));
          },
          bounds::kMaxBindings);
    } else if (k == "components") {
      elementsOf(
          v, path, k,
          [&](const json& c, const std::string& f, std::size_t) {
            spec.components.push_back(component(c, path, f));
          },
          bounds::kMaxComponents);
    } else if (k == "children") {
      elementsOf(v, path, k, [&](const json& c, const std::string& f, std::size_t) {
        spec.children.push_back(object(c, path, f, false));
      });
    } else {
      fail(path, k, "unknown key");
    }
  }

  AudioSourcePart audio(const json& v, const std::string& path, const std::string& field) const {
    AudioSourcePart a = readPart(audioKeys(), v, path, field);
    if (!a.clip.empty() && !cat_.clips.count(a.clip))
      fail(path, field + ".clip", "no clip " + inQuotes(a.clip) + " in clips.json");
    return a;
  }

  Widget widget(const json& v, const std::string& path, const std::string& field) const {
    Widget w = readPart(widgetKeys(), v, path, field);
    if (w.minValue > w.maxValue) fail(path, field + ".min", "min is above max");
    return w;
  }

  static void checkOperation(const std::string& op, const std::string& path,
                             const std::string& field) {
    auto dot = op.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == op.size())
      fail(path, field, "expected \"Type.Operation\", got " + inQuotes(op));
    const ComponentType* type = ComponentRegistry::global().find(op.substr(0, dot));
    if (!type) fail(path, field, "unknown component type " + inQuotes(op.substr(0, dot)));
    if (!type->op(op.substr(dot + 1))) fail(path, field, "no operation " + inQuotes(op));
  }

  std::pair<std::string, std::string> binding(const json& v, const std::string& path,
                                              const std::string& field) const {
    if (v.is_string()) {
      checkOperation(v.get<std::string>(), path, field);
      return {"", v.get<std::string>()};
    }
    std::string target, op;
    keysOf(v, path, field, [&](const std::string& k, const json& x, const std::string& f) {
      if (k == "target")
        target = name(x, path, f);
      else if (k == "op")
        op = str(x, path, f);
      else
        return false;
      return true;
    });
    if (!v.contains("op")) fail(path, field + ".op", "required");
    if (!v.contains("target")) fail(path, field + ".target", "required (or give the op alone)");
    checkOperation(op, path, field + ".op");
    return {target, op};
  }

  ComponentSpec component(const json& v, const std::string& path, const std::string& field) const {
    ComponentSpec c;
    keysOf(v, path, field, [&](const std::string& k, const json& x, const std::string& f) {
      if (k == "type")
        c.type = name(x, path, f);
      else if (k == "fields")
        c.fields = x;
      else
        return false;
      return true;
    });
    if (c.type.empty()) fail(path, field + ".type", "required");
    const ComponentType* type = ComponentRegistry::global().find(c.type);
    if (!type) fail(path, "components", "unknown component type " + inQuotes(c.type));
    if (!c.fields.is_object())
      fail(path, c.type, "fields must be a JSON object, got " + jsonKindName(c.fields));
    for (auto& [fname, x] : c.fields.items())
      if (!type->field(fname)) fail(path, c.type + "." + fname, "unknown field");
    return c;
  }

  const Catalogues& cat_;
  TemplateSource templates_;
  std::size_t* shared_;
  mutable std::size_t made_ = 0;
  mutable std::size_t moving_ = 0;  // colliders on dynamic bodies
  mutable int depth_ = 0;
};

// Sets every component field of a spec tree on a throwaway component and
// resolves every button's target, so that a wrong value is found at load time
// rather than when the object is made. The reader has already checked the
// types, field names and operations.
void checkFieldValues(const ObjectSpec& s, const std::string& path, FieldContext& ctx) {
  for (auto& cs : s.components) {
    const ComponentType* type = ComponentRegistry::global().find(cs.type);
    auto c = type->create();
    for (auto& [fname, v] : cs.fields.items()) {
      const FieldInfo* f = type->field(fname);
      try {
        f->set(*c, v, ctx);
      } catch (const FieldError& e) {
        fail(path, cs.type + "." + fname, e.what());
      }
    }
  }
  for (auto& [target, op] : s.bindings) {
    if (target.empty()) continue;
    try {
      ctx.object(target);
    } catch (const FieldError& e) {
      fail(path, "onClick", e.what());
    }
  }
  for (auto& child : s.children) checkFieldValues(child, path + "/" + child.name, ctx);
}

class CheckContext : public FieldContext {
 public:
  // `names` null: any object name passes (templates may name scene objects).
  CheckContext(const std::set<std::string>* names, const World* world, const Catalogues& cat,
               std::function<bool(const std::string&)> templateExists)
      : names_(names), world_(world), cat_(cat), templateExists_(std::move(templateExists)) {}
  ObjectRef object(const std::string& name) override {
    if (!names_ || names_->count(name) || (world_ && world_->findByName(name))) return {};
    throw FieldError("no object named " + inQuotes(name));
  }
  bool clipExists(const std::string& name) const override { return cat_.clips.count(name) != 0; }
  bool templateExists(const std::string& name) const override { return templateExists_(name); }

 private:
  const std::set<std::string>* names_;
  const World* world_;
  const Catalogues& cat_;
  std::function<bool(const std::string&)> templateExists_;
};

void collectNames(const ObjectSpec& s, const std::string& path,
                  std::map<std::string, std::string>& seen) {
  auto [it, fresh] = seen.emplace(s.name, path);
  // References name objects across the whole scene, so a second object of the
  // same name would make them ambiguous.
  if (!fresh)
    fail(path, "name",
         "another object of the scene is also named " + inQuotes(s.name) + " (" +
             inQuotes(it->second) + ")");
  for (auto& c : s.children) collectNames(c, path + "/" + c.name, seen);
}

}  // namespace

json parseJsonText(std::string_view text, const fs::path& file) {
  return parseJsonImpl(text, file);
}

json readJsonFile(const fs::path& file) { return readJsonImpl(file, "file not found", true); }

std::pair<int, int> lineColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  int line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      line++;
      lineStart = i + 1;
    }
  return {line, static_cast<int>(offset - lineStart) + 1};
}

// ======================================================================= SceneData

struct SceneData::RawTemplate {
  fs::path file;
  json raw;
  enum class State { Unchecked, Checking, Checked } state = State::Unchecked;
};

SceneData::SceneData(fs::path dataDir) : dir_(std::move(dataDir)) {
  loadCatalogues();
  loadTemplates();
}

fs::path SceneData::scenePath(int buildIndex) const {
  return dir_ / "scenes" / (std::to_string(buildIndex) + ".json");
}

void SceneData::loadCatalogues() {
  catalogues_ = {};
  catalogues_.tags.insert("Untagged");
  catalogues_.layers["Default"] = 0;

  fs::path tagsFile = dir_ / "tags.json";
  json tags = readJsonImpl(tagsFile, "file not found (the tag and layer catalogue)");
  try {
    std::map<int, std::string> byNumber{{0, "Default"}};
    json ignore, oneWay, apart;
    keysOf(tags, "", "", [&](const std::string& k, const json& v, const std::string& f) {
      if (k == "tags") {
        elementsOf(v, "", f, [&](const json& t, const std::string& tf, std::size_t) {
          std::string n = name(t, "", tf);
          if (n != "Untagged" && !catalogues_.tags.insert(n).second)
            fail("", tf, "tag " + inQuotes(n) + " listed twice");
        });
      } else if (k == "layers") {
        keysOf(v, "", f, [&](const std::string& ln, const json& x, const std::string& lf) {
          int number = integer(x, "", lf);
          if (number < 0 || number > 31) fail("", lf, "layer numbers are 0 to 31");
          if (ln == "Default" && number != 0) fail("", lf, "the Default layer is 0");
          auto [it, fresh] = byNumber.emplace(number, ln);
          if (!fresh && it->second != ln)
            fail("", lf, "layer " + std::to_string(number) + " is already " + inQuotes(it->second));
          catalogues_.layers[ln] = number;
          return true;
        });
      } else if (k == "ignore") {
        ignore = v;
      } else if (k == "oneWay") {
        oneWay = v;
      } else if (k == "apart") {
        apart = v;
      } else {
        return false;
      }
      return true;
    });
    if (!ignore.is_null()) {
      elementsOf(ignore, "", "ignore", [&](const json& pair, const std::string& f, std::size_t) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
          fail("", f, "expected a pair of layer names [\"A\", \"B\"]");
        int n[2];
        for (int i = 0; i < 2; ++i) {
          auto ln = pair[i].get<std::string>();
          auto it = catalogues_.layers.find(ln);
          if (it == catalogues_.layers.end())
            fail("", f, "no layer " + inQuotes(ln) + " in layers");
          n[i] = it->second;
        }
        catalogues_.ignore.emplace_back(n[0], n[1]);
      });
    }
    auto layerList = [&](const json& list, const char* key, std::vector<int>& into) {
      if (list.is_null()) return;
      elementsOf(list, "", key, [&](const json& ln, const std::string& f, std::size_t) {
        std::string n = name(ln, "", f);
        auto it = catalogues_.layers.find(n);
        if (it == catalogues_.layers.end()) fail("", f, "no layer " + inQuotes(n) + " in layers");
        into.push_back(it->second);
      });
    };
    layerList(oneWay, "oneWay", catalogues_.oneWay);
    layerList(apart, "apart", catalogues_.apart);
  } catch (const Fault& f) {
    throw sceneError(tagsFile, f);
  }

  fs::path clipsFile = dir_ / "clips.json";
  json clips = readJsonImpl(clipsFile, "file not found (the sound clip catalogue)");
  try {
    keysOf(clips, "", "", [&](const std::string& k, const json& v, const std::string& f) {
      if (k != "clips") return false;
      elementsOf(v, "", f, [&](const json& c, const std::string& cf, std::size_t) {
        std::string n = name(c, "", cf);
        if (!catalogues_.clips.insert(n).second)
          fail("", cf, "clip " + inQuotes(n) + " listed twice");
      });
      return true;
    });
  } catch (const Fault& f) {
    throw sceneError(clipsFile, f);
  }
}

void SceneData::loadTemplates() {
  fs::path folder = dir_ / "templates";
  std::error_code ec;
  std::vector<fs::path> files;
  if (fs::is_directory(folder, ec)) {
    for (auto& e : fs::directory_iterator(folder, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    auto raw = std::make_unique<RawTemplate>();
    raw->file = file;
    raw->raw = readJsonImpl(file, "cannot read file");
    std::string stem = file.stem().string();
    if (!raw->raw.is_object())
      throw SceneError(file.string() + ": expected object, got " + jsonKindName(raw->raw));
    if (isTemplateTable(raw->raw)) {
      for (auto& [name, spec] : expandTemplateTable(raw->raw, file)) {
        auto made = std::make_unique<RawTemplate>();
        made->file = file;
        made->raw = std::move(spec);
        if (!raw_.emplace(name, std::move(made)).second)
          throw SceneError(file.string() + ": template " + inQuotes(name) + " is defined twice");
      }
      continue;
    }
    if (!raw->raw.contains("name")) raw->raw["name"] = stem;
    if (!raw_.emplace(stem, std::move(raw)).second)
      throw SceneError(file.string() + ": template " + inQuotes(stem) + " is defined twice");
  }
  std::vector<std::string> stack;
  for (auto& [n, r] : raw_) expandedTemplate(n, stack);
}

const json& SceneData::expandedTemplate(const std::string& name, std::vector<std::string>& stack) {
  auto it = raw_.find(name);
  if (it == raw_.end()) fail("", "", "no template named " + inQuotes(name));
  RawTemplate& t = *it->second;
  if (t.state == RawTemplate::State::Checked) return t.raw;
  if (t.state == RawTemplate::State::Checking) {
    std::string chain;
    for (auto& s : stack) chain += s + " -> ";
    fail("", "", "template " + inQuotes(name) + " includes itself (" + chain + name + ")");
  }
  if (stack.size() >= static_cast<std::size_t>(bounds::kMaxTemplateChain))
    fail("", "",
         "template " + inQuotes(name) + " stands on more than " +
             std::to_string(bounds::kMaxTemplateChain) + " templates");
  t.state = RawTemplate::State::Checking;
  stack.push_back(name);
  TemplateSource source = [&](const std::string& n) -> const json& {
    return expandedTemplate(n, stack);
  };
  SpecReader reader(catalogues_, source, &templateObjects_);
  try {
    ObjectSpec spec = reader.object(t.raw, "", name, true);
    std::function<bool(const std::string&)> known = [&](const std::string& n) {
      return raw_.count(n) != 0;
    };
    CheckContext ctx(nullptr, nullptr, catalogues_, known);
    checkFieldValues(spec, spec.name, ctx);
    templates_[name] = std::move(spec);
  } catch (const Fault& f) {
    t.state = RawTemplate::State::Unchecked;
    throw sceneError(t.file, f);
  }
  stack.pop_back();
  t.state = RawTemplate::State::Checked;
  return t.raw;
}

SceneFile SceneData::readScene(int buildIndex) const {
  fs::path file = scenePath(buildIndex);
  files::ReadFault fault{};
  auto text = readText(file, fault, false);
  if (!text)
    unread(file, fault,
           "no scene with build index " + std::to_string(buildIndex) + " (file not found)");
  return parseScene(*text, file, buildIndex);
}

SceneFile SceneData::parseScene(std::string_view text, const fs::path& file, int buildIndex) const {
  json j = parseJsonImpl(text, file);
  SceneFile out;
  out.info.buildIndex = buildIndex;
  out.info.file = file;
  // Every template was checked when the data was read.
  TemplateSource source = [&](const std::string& n) -> const json& {
    auto it = raw_.find(n);
    if (it == raw_.end()) fail("", "", "no template named " + inQuotes(n));
    return it->second->raw;
  };
  SpecReader reader(catalogues_, source);
  try {
    bool haveObjects = false;
    keysOf(j, "", "", [&](const std::string& k, const json& v, const std::string& f) {
      SceneInfo& info = out.info;
      if (k == "name") {
        info.name = str(v, "", f);
      } else if (k == "gravity") {
        info.gravity = vec(v, "", f);
      } else if (k == "camera") {
        keysOf(v, "", f, [&](const std::string& ck, const json& x, const std::string& cf) {
          if (ck == "center")
            info.camera.center = vec(x, "", cf);
          else if (ck == "height")
            info.camera.height = positive(x, "", cf);
          else
            return false;
          return true;
        });
      } else if (k == "look") {
        SceneLook& l = info.look;
        const std::pair<const char*, Color*> looks[] = {
            {"skyTop", &l.skyTop}, {"skyBottom", &l.skyBottom}, {"far", &l.far},
            {"near", &l.near},     {"ground", &l.ground},       {"groundTop", &l.groundTop}};
        keysOf(v, "", f, [&](const std::string& lk, const json& x, const std::string& lf) {
          for (auto& [n, c] : looks)
            if (lk == n) {
              *c = colour(x, "", lf);
              return true;
            }
          return false;
        });
      } else if (k == "objects") {
        haveObjects = true;
        elementsOf(v, "", f, [&](const json& o, const std::string& of, std::size_t) {
          out.objects.push_back(reader.object(o, "", of, true));
        });
      } else {
        return false;
      }
      return true;
    });
    if (!haveObjects) fail("", "objects", "required");
    std::map<std::string, std::string> seen;
    for (auto& o : out.objects) collectNames(o, o.name, seen);
  } catch (const Fault& f) {
    throw sceneError(file, f);
  }
  return out;
}

void SceneData::build(World& world, int buildIndex) const {
  SceneFile scene = readScene(buildIndex);
  // Field values first, against the scene's own names and the objects kept from
  // the last scene, so that a fault leaves nothing half built.
  std::set<std::string> names;
  std::function<void(const ObjectSpec&)> add = [&](const ObjectSpec& s) {
    names.insert(s.name);
    for (auto& c : s.children) add(c);
  };
  for (auto& o : scene.objects) add(o);
  std::function<bool(const std::string&)> known = [&](const std::string& n) {
    return world.findTemplate(n) != nullptr || raw_.count(n) != 0;
  };
  CheckContext ctx(&names, &world, catalogues_, known);
  try {
    for (auto& o : scene.objects) checkFieldValues(o, o.name, ctx);
  } catch (const Fault& f) {
    throw sceneError(scene.info.file, f);
  }
  world.physics().setGravity(scene.info.gravity);
  try {
    world.spawnAll(scene.objects);
  } catch (const SpawnError& e) {
    throw SceneError(formatLine(scene.info.file, e.object, e.field, e.what()));
  }
  world.setSceneInfo(std::make_shared<const SceneInfo>(std::move(scene.info)));
}

// ======================================================================= worlds

std::shared_ptr<SceneData> installSceneData(World& world, const fs::path& dataDir) {
  auto data = std::make_shared<SceneData>(dataDir);
  for (auto [a, b] : data->catalogues().ignore) world.physics().setLayersCollide(a, b, false);
  for (int layer : data->catalogues().oneWay) world.physics().setLayerOneWay(layer, true);
  for (int layer : data->catalogues().apart) world.physics().setLayerApart(layer, true);
  world.setClipCatalogue(data->catalogues().clips);
  for (auto& [n, spec] : data->templates()) world.addTemplate(n, spec);

  // The builder holds the data, so it lives exactly as long as the world uses it.
  world.setSceneBuilder([data](World& w, int index) { data->build(w, index); });
  return data;
}

const SceneInfo* currentSceneInfo(const World& world) { return world.sceneInfo(); }

}  // namespace brawl
