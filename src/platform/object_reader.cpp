/*
 * Turns one JSON object, with its templates and children, into an ObjectSpec, and throws at the
 * first fault. object() merges the chain of templates under the object's own keys, then gives each
 * key of the result to readKey(), which reads simple parts through key tables and calls object()
 * again for children. Tags, layers and clips are looked up in the catalogue, component types,
 * fields and operations in the global ComponentRegistry. The counters for depth, objects and
 * moving shapes are members shared by the whole recursion, so their limits hold across a tree and
 * not per object.
 */
#include "platform/object_reader.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/bounds.h"
#include "platform/json_values.h"
#include "platform/registry.h"

namespace brawl::loader {

using nlohmann::json;

namespace {

// In these tables the text is what the JSON must spell exactly; oneOf lists the names in table
// order when none matches.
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
// Each name maps to itself: the table serves to limit which names pass, and the accepted string is
// stored as it is.
constexpr std::pair<const char*, const char*> kInputButtons[] = {
    {"Jump", "Jump"}, {"Dash", "Dash"}, {"AttckHand", "AttckHand"}};
std::string inputButton(const json& v, const std::string& path, const std::string& field) {
  return oneOf(kInputButtons, v, path, field);
}

// Copies what str returns by reference, because key() takes readers that return the member's type
// by value. An empty text is accepted here, unlike in name().
std::string text(const json& v, const std::string& path, const std::string& field) {
  return str(v, path, field);
}
// null reads as an empty name, which audio() takes as no clip to look up; an empty string in the
// JSON is still refused by name().
std::string clipName(const json& v, const std::string& path, const std::string& field) {
  return v.is_null() ? std::string() : name(v, path, field);
}
// Fixes the minimum so that the function has the three parameters key() expects of a reader.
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
  // Hides the member's type, so that keys for a bool, a Vec2 and a string can stand in one vector.
  std::function<void(T&, const json&, const std::string&, const std::string&)> read;
};
// M is deduced from the member and from the reader, so a pair whose types differ does not compile.
// The lambda keeps both and stores the reader's result into whichever T it is given.
template <class T, class M>
PartKey<T> key(const char* k, M T::*member,
               M (*read)(const json&, const std::string&, const std::string&)) {
  return {k, [member, read](T& t, const json& v, const std::string& path,
                            const std::string& field) { t.*member = read(v, path, field); }};
}
template <class T>
T readPart(const std::vector<PartKey<T>>& keys, const json& v, const std::string& path,
           const std::string& field) {
  // A key missing from the JSON leaves its member as T's default construction set it, so an empty
  // object gives a part with the defaults.
  T out;
  keysOf(v, path, field, [&](const std::string& k, const json& x, const std::string& f) {
    for (auto& pk : keys)
      if (k == pk.key) {
        // `f` is the full field name, such as "sprite.color", so a fault names the key and not
        // just the part.
        pk.read(out, x, path, f);
        return true;
      }
    // Makes keysOf refuse the key as unknown; a misspelt key is thus an error and not a silent
    // default.
    return false;
  });
  return out;
}

const std::vector<PartKey<Sprite>>& spriteKeys() {
  // Built at the first call and kept for the rest of the program, so the returned reference stays
  // valid; the other tables below work the same way.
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
// "min" and "max" fill minValue and maxValue one at a time, so their order can be checked only
// once both are read, in widget().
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

// Merges an object over its template: the object's keys replace the
// template's, except components, whose entries merge their fields into the
// template's entry of the same type.
json mergeOver(const json& base, const json& over) {
  // A copy, because the template must stay unchanged for the next object that uses it.
  json out = base;
  for (auto& [k, v] : over.items()) {
    // Leaves the template's own "template" key, if it has one, in the result. That is how the loop
    // in object() moves on to the next template and stops at one that has none; copying the key
    // from `over` would name the same template again.
    if (k == "template") continue;
    // Without two arrays to merge, the value replaces the template's whole. "children" goes this
    // way too: an object that lists children drops its template's. A value of the wrong type is
    // kept for readKey() to refuse.
    if (k != "components" || !v.is_array() || !out.contains("components") ||
        !out["components"].is_array()) {
      out[k] = v;
      continue;
    }
    json& comps = out["components"];
    for (auto& c : v) {
      json* same = nullptr;
      // An entry without a usable type matches nothing and is appended as it is; component()
      // refuses it later.
      if (c.is_object() && c.contains("type") && c["type"].is_string()) {
        for (auto& b : comps)
          if (b.is_object() && b.contains("type") && b["type"] == c["type"]) {
            same = &b;
            break;
          }
      }
      // `same` points into `comps`, and appending may move the entries. That does no harm here, as
      // an append happens only when `same` is null and the search starts afresh for the next
      // entry.
      if (!same) {
        comps.push_back(c);
        continue;
      }
      for (auto& [ck, cv] : c.items()) {
        // Merges one level deep: fields {x: 1, y: 2} under {x: 5} give {x: 5, y: 2}, but a field
        // that is itself an object is replaced whole. If either side is no object, the new value
        // replaces the old and component() checks it.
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

}  // namespace

// The path in messages gets better as more is known: first `label` (for a child something like
// "Player/children[2]"), then the object's own name, or its template's when it has none. `root` is
// false for children and matters to the "keep" key.
ObjectSpec ObjectReader::object(const json& in, const std::string& parentPath,
                                const std::string& label, bool root) const {
  auto pathOf = [&](const std::string& n) { return parentPath.empty() ? n : parentPath + "/" + n; };
  std::string path = pathOf(label);
  if (!in.is_object()) fail(path, "", "expected object, got " + jsonKindName(in));
  // Only a first look, to give early faults a good path; a name that is missing, empty or of the
  // wrong type is passed over here and refused after the merge.
  if (in.contains("name") && in["name"].is_string() && !in["name"].get<std::string>().empty())
    path = pathOf(in["name"].get<std::string>());
  // The destructor lowers the depth on each way out, including a throw from fail(), so a failed
  // object does not leave the count too high.
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(++d) {}
    ~Nesting() { --depth; }
  } nesting(depth_);
  // The + 1 is the root's own level: with a limit of 3, a depth of 4 passes and 5 fails.
  if (depth_ > bounds::kMaxChildDepth + 1)
    fail(path, "", "nested deeper than " + std::to_string(bounds::kMaxChildDepth) + " children");
  // Goes up on each call and is not lowered on return, unlike the depth. Children that come from a
  // template are read through here as well, so each use of the template counts them again.
  if (++made_ > bounds::kMaxObjects)
    fail(path, "",
         "more than " + std::to_string(bounds::kMaxObjects) +
             " objects with children and templates");
  // A counter kept outside this reader; with a null pointer this limit does not apply.
  if (shared_ && ++*shared_ > bounds::kMaxTemplateObjects)
    fail(path, "",
         "the templates hold more than " + std::to_string(bounds::kMaxTemplateObjects) +
             " objects in all");
  // Copied only when a template merges under it.
  json merged;
  const json* cur = &in;
  // Each pass puts one more template under what has been merged so far. If the object names A and
  // A names B, the first pass merges A, the second B, and the loop ends as B has no "template"
  // key. The nearer level wins, since it is always the `over` side. The limit also ends a chain
  // that loops back on itself.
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
      // A fault that already names an object or a field lies inside the template and passes
      // through unchanged.
      if (!f.object.empty() || !f.field.empty()) throw;
      fail(path, "template", f.message);  // the fault of this object's "template" key
    }
    // From the second pass on `j` is `merged` itself. mergeOver builds a separate document, so its
    // input is fully read before the assignment replaces it.
    merged = mergeOver(*base, j);
    cur = &merged;
    // An unnamed object takes its template's name.
    if (!in.contains("name") && merged.contains("name") && merged["name"].is_string())
      path = pathOf(merged["name"].get<std::string>());
  }
  const json& j = *cur;
  ObjectSpec spec;
  // Checked after the merge, so that a template can supply the name.
  if (!j.contains("name")) fail(path, "name", "required");
  spec.name = name(j["name"], path, "name");
  path = pathOf(spec.name);
  // No "template" key is left at this point, as the loop above runs until it is gone; readKey()
  // would refuse it as unknown.
  for (auto& [k, v] : j.items()) readKey(spec, k, v, path, root);
  // Has to wait until the loop is done: nlohmann's objects hand out their keys sorted, so
  // "onClick" is read before "widget".
  if (!spec.bindings.empty() && !spec.widget) fail(path, "onClick", "bindings need a widget");
  // Moving shapes that can all touch each other: past this many the physics
  // step grows with their square (a pile at one point stops the game).
  if (spec.body && spec.body->kind == BodyKind::Dynamic) {
    // A body without colliders counts as one, a body with three as three. Children have added
    // theirs already, during the loop over the keys.
    moving_ += std::max<std::size_t>(1, spec.colliders.size());
    if (moving_ > bounds::kMaxDynamicShapes)
      fail(path, "body",
           "more than " + std::to_string(bounds::kMaxDynamicShapes) +
               " colliders on dynamic bodies in one scene or template");
  }
  return spec;
}

void ObjectReader::readKey(ObjectSpec& spec, const std::string& k, const json& v,
                           const std::string& path, bool root) const {
  // The branch is needed even though it does nothing, as the name would otherwise end up as an
  // unknown key.
  if (k == "name") {
    // read above
  } else if (k == "tag") {
    spec.tag = name(v, path, k);
    if (!cat_.tags.count(spec.tag)) fail(path, k, "no tag " + inQuotes(spec.tag) + " in tags.json");
  } else if (k == "layer") {
    std::string l = name(v, path, k);
    // The spec holds the catalogue's value for the layer, not its name.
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
    // elementsOf checks the number of entries before it reads the first, so an oversized list
    // costs nothing to refuse. The lists of bindings and components are limited the same way.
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
    // No limit on the list itself: object() counts each child and its depth. `f`, such as
    // "children[2]", is the child's label until its name is known.
    elementsOf(v, path, k, [&](const json& c, const std::string& f, std::size_t) {
      spec.children.push_back(object(c, path, f, false));
    });
  } else {
    fail(path, k, "unknown key");
  }
}

AudioSourcePart ObjectReader::audio(const json& v, const std::string& path,
                                    const std::string& field) const {
  AudioSourcePart a = readPart(audioKeys(), v, path, field);
  // Runs after the whole part is read and looks up only a clip that was named.
  if (!a.clip.empty() && !cat_.clips.count(a.clip))
    fail(path, field + ".clip", "no clip " + inQuotes(a.clip) + " in clips.json");
  return a;
}

Widget ObjectReader::widget(const json& v, const std::string& path,
                            const std::string& field) const {
  Widget w = readPart(widgetKeys(), v, path, field);
  // A bound that is not given takes part with its default, so a "min" alone can fail against the
  // default maximum. Equal bounds pass.
  if (w.minValue > w.maxValue) fail(path, field + ".min", "min is above max");
  return w;
}

void ObjectReader::checkOperation(const std::string& op, const std::string& path,
                                  const std::string& field) {
  // Splits at the first dot: "Door.Open" gives type "Door" and operation "Open", while "Door.",
  // ".Open" and "Door" are refused. Any further dot belongs to the operation's name.
  auto dot = op.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == op.size())
    fail(path, field, "expected \"Type.Operation\", got " + inQuotes(op));
  const ComponentType* type = ComponentRegistry::global().find(op.substr(0, dot));
  if (!type) fail(path, field, "unknown component type " + inQuotes(op.substr(0, dot)));
  if (!type->op(op.substr(dot + 1))) fail(path, field, "no operation " + inQuotes(op));
}

// Returns target and operation. The short form, a plain string, gives an empty target. Only the
// operation is checked against the registry; whether the target exists is not looked at here.
std::pair<std::string, std::string> ObjectReader::binding(const json& v, const std::string& path,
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
  // Asks for the key itself and not for an empty `op`, so that an empty string gets
  // checkOperation's message about the expected form instead of "required".
  if (!v.contains("op")) fail(path, field + ".op", "required");
  if (!v.contains("target")) fail(path, field + ".target", "required (or give the op alone)");
  checkOperation(op, path, field + ".op");
  return {target, op};
}

// Collects the keys first and checks them afterwards: "fields" sorts before "type", so the type is
// still unknown when the fields are read.
ComponentSpec ObjectReader::component(const json& v, const std::string& path,
                                      const std::string& field) const {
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
  // Checks the field names against the type; the values are passed on in the spec as raw JSON.
  for (auto& [fname, x] : c.fields.items())
    if (!type->field(fname)) fail(path, c.type + "." + fname, "unknown field");
  return c;
}

}  // namespace brawl::loader
