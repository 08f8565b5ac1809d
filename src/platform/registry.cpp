/*
 * Converts JSON values from scene data to typed field values, and looks up component types and
 * their members. The fieldValue<V> specialisations share the small converters above them, and the
 * array ones run a converter on each element through arrayOf(). A value that does not fit throws
 * FieldError. In the registry the name table owns each ComponentType while the index by C++ type
 * only points at it, so an entry has to leave both together.
 */
#include "platform/registry.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/bounds.h"

namespace brawl {

using nlohmann::json;

// The wording matches the expected text the converters pass to wrong(), so change both together.
const char* fieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::Bool:
      return "bool";
    case FieldType::Int:
      return "int";
    case FieldType::Float:
      return "float";
    case FieldType::String:
      return "string";
    case FieldType::Vec2:
      return "vector [x, y]";
    case FieldType::Color:
      return "colour \"#rrggbb\"";
    case FieldType::Object:
      return "object name";
    case FieldType::Clip:
      return "clip name";
    case FieldType::Template:
      return "template name";
    case FieldType::Objects:
      return "array of object names";
    case FieldType::Floats:
      return "array of floats";
    case FieldType::Ints:
      return "array of ints";
    case FieldType::Strings:
      return "array of strings";
    case FieldType::Clips:
      return "array of clip names";
    case FieldType::Templates:
      return "array of template names";
  }
  return "?";
}

// The first match wins if a name was added twice. The pointer leads into the fields vector, so
// adding another field may invalidate it.
const FieldInfo* ComponentType::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const std::function<void(Component&)>* ComponentType::op(std::string_view n) const {
  auto it = ops.find(n);
  return it == ops.end() ? nullptr : &it->second;
}

// Built on the first call, so code that runs during static initialisation can use it too.
ComponentRegistry& ComponentRegistry::global() {
  static ComponentRegistry r;
  return r;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

// Matches the exact class: an object of a class derived from a registered one is not found unless
// that class is registered itself.
const ComponentType* ComponentRegistry::findFor(const std::type_info& t) const {
  auto it = byTypeId_.find(std::type_index(t));
  return it == byTypeId_.end() ? nullptr : it->second;
}

// Runs from the TypeBuilder destructor, once the statement's op() calls are done; any earlier, a
// valid timed call could still lack its operation.
void ComponentRegistry::checkTimedCalls(const ComponentType& type) {
  for (std::string_view call : type.timedCalls) {
    if (type.op(call)) continue;
    const std::string message = "component type \"" + type.name + "\": its timed call \"" +
                                std::string(call) + "\" is not one of its operations";
    const std::string name = type.name;  // the type goes with its entry
    // The index entry goes first, while the type it points at still exists. Erasing from types_
    // then destroys the type and the list this loop walks, so the loop must be left at once.
    std::erase_if(byTypeId_, [&](const auto& entry) { return entry.second == &type; });
    types_.erase(name);
    throw std::logic_error(message);
  }
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [n, t] : types_) out.push_back(n);
  return out;
}

// The JSON library keeps signed and unsigned integers as separate kinds; both read as "int" in
// messages.
std::string jsonKindName(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "int";
    case json::value_t::number_float:
      return "float";
    case json::value_t::string:
      return "string";
    case json::value_t::array:
      return "array";
    case json::value_t::object:
      return "object";
    default:
      return "value";
  }
}

namespace {

[[noreturn]] void wrong(const char* expected, const json& v) {
  throw FieldError(std::string("expected ") + expected + ", got " + jsonKindName(v));
}

// Checks the size before reserving memory, and puts the index in front of an element's error: [1,
// "x"] read as ints fails with "element 1: expected int, got string".
template <class V, class F>
std::vector<V> arrayOf(const json& v, const char* expected, F each) {
  if (!v.is_array()) wrong(expected, v);
  if (v.size() > bounds::kMaxFieldElements)
    throw FieldError("more than " + std::to_string(bounds::kMaxFieldElements) + " elements");
  std::vector<V> out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    try {
      out.push_back(each(v[i]));
    } catch (const FieldError& e) {
      throw FieldError("element " + std::to_string(i) + ": " + e.what());
    }
  }
  return out;
}

// Takes integer kinds only, so 3.0 is refused. 3000000000 is held as unsigned and exceeds
// INT32_MAX, so it is out of range, while -1 takes the signed branch and passes.
int toInt(const json& v) {
  if (!v.is_number_integer()) wrong("int", v);
  // Read as unsigned a value above the signed range would wrap to a small one.
  if (v.is_number_unsigned()
          ? v.get<std::uint64_t>() > INT32_MAX
          : v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX)
    throw FieldError("int out of range");
  return static_cast<int>(v.get<std::int64_t>());
}
// A speed or force beyond the bound only makes positions the physics engine
// cannot hold.
float toFloat(const json& v) {
  // Integers pass too: a field written as 3 becomes 3.0f.
  if (!v.is_number()) wrong("float", v);
  const double d = v.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, is refused as well.
  if (!(std::fabs(d) <= bounds::kMaxFieldMagnitude))
    throw FieldError("must be between -1e9 and 1e9");
  return static_cast<float>(d);
}
std::string toString(const json& v) {
  if (!v.is_string()) wrong("string", v);
  return v.get<std::string>();
}
// Null means no object. An unknown name needs no test here, because ctx.object() throws FieldError
// for it.
ObjectRef toObject(const json& v, FieldContext& ctx) {
  if (v.is_null()) return {};
  if (!v.is_string()) wrong("object name", v);
  return ctx.object(v.get<std::string>());
}
// Null gives a clip whose isNone() is true; any string, even an empty one, must name an existing
// clip.
Clip toClip(const json& v, FieldContext& ctx) {
  if (v.is_null()) return {};
  if (!v.is_string()) wrong("clip name", v);
  auto n = v.get<std::string>();
  if (!ctx.clipExists(n)) throw FieldError("no clip named \"" + bounds::shown(n) + "\"");
  return {n};
}
TemplateRef toTemplate(const json& v, FieldContext& ctx) {
  if (v.is_null()) return {};
  if (!v.is_string()) wrong("template name", v);
  auto n = v.get<std::string>();
  if (!ctx.templateExists(n)) throw FieldError("no template named \"" + bounds::shown(n) + "\"");
  return {n};
}

}  // namespace

// Without an alpha pair the colour is opaque: "#ff8000" gives 255, 128, 0, 255.
Color parseColor(const json& v) {
  if (!v.is_string()) wrong("colour \"#rrggbb\"", v);
  auto s = v.get<std::string>();
  // Reads two characters from i, so it may run only after the length check below. The largest
  // pair, "ff", is 15 * 16 + 15 = 255 and just fits the byte.
  auto hex = [&](std::size_t i) -> std::uint8_t {
    auto d = [&](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      throw FieldError("bad colour \"" + bounds::shown(s) + "\" (want #rrggbb or #rrggbbaa)");
    };
    return static_cast<std::uint8_t>(d(s[i]) * 16 + d(s[i + 1]));
  };
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
    throw FieldError("bad colour \"" + bounds::shown(s) + "\" (want #rrggbb or #rrggbbaa)");
  Color c{hex(1), hex(3), hex(5), 255};
  if (s.size() == 9) c.a = hex(7);
  return c;
}

// Strict: 0 and 1 are not taken for false and true.
template <>
bool fieldValue<bool>(const json& v, FieldContext&) {
  if (!v.is_boolean()) wrong("bool", v);
  return v.get<bool>();
}
template <>
int fieldValue<int>(const json& v, FieldContext&) {
  return toInt(v);
}
template <>
float fieldValue<float>(const json& v, FieldContext&) {
  return toFloat(v);
}
template <>
std::string fieldValue<std::string>(const json& v, FieldContext&) {
  return toString(v);
}
template <>
Vec2 fieldValue<Vec2>(const json& v, FieldContext&) {
  // Tests the elements' kinds here so that the error describes the whole vector; toFloat() then
  // still applies the magnitude bound to each.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    wrong("vector [x, y]", v);
  return {toFloat(v[0]), toFloat(v[1])};
}
template <>
Color fieldValue<Color>(const json& v, FieldContext&) {
  return parseColor(v);
}
template <>
ObjectRef fieldValue<ObjectRef>(const json& v, FieldContext& ctx) {
  return toObject(v, ctx);
}
template <>
Clip fieldValue<Clip>(const json& v, FieldContext& ctx) {
  return toClip(v, ctx);
}
template <>
TemplateRef fieldValue<TemplateRef>(const json& v, FieldContext& ctx) {
  return toTemplate(v, ctx);
}
template <>
std::vector<ObjectRef> fieldValue<std::vector<ObjectRef>>(const json& v, FieldContext& ctx) {
  // A null element becomes an empty reference and keeps its place, so later elements keep their
  // indexes.
  return arrayOf<ObjectRef>(v, "array of object names",
                            [&](const json& e) { return toObject(e, ctx); });
}
template <>
std::vector<float> fieldValue<std::vector<float>>(const json& v, FieldContext&) {
  return arrayOf<float>(v, "array of floats", toFloat);
}
template <>
std::vector<int> fieldValue<std::vector<int>>(const json& v, FieldContext&) {
  return arrayOf<int>(v, "array of ints", toInt);
}
template <>
std::vector<std::string> fieldValue<std::vector<std::string>>(const json& v, FieldContext&) {
  // Unlike the arrays of object, clip and template names, this one refuses null elements.
  return arrayOf<std::string>(v, "array of strings", toString);
}
template <>
std::vector<Clip> fieldValue<std::vector<Clip>>(const json& v, FieldContext& ctx) {
  return arrayOf<Clip>(v, "array of clip names", [&](const json& e) { return toClip(e, ctx); });
}
template <>
std::vector<TemplateRef> fieldValue<std::vector<TemplateRef>>(const json& v, FieldContext& ctx) {
  return arrayOf<TemplateRef>(v, "array of template names",
                              [&](const json& e) { return toTemplate(e, ctx); });
}

}  // namespace brawl
