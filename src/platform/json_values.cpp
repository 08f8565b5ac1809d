/*
 * Turns JSON values into C++ types, checking type and range before handing anything back. str,
 * integer, number and vec do the base checks; the stricter readers call them first and then test
 * the result. A value that does not fit ends in fail(), which throws with the object path and
 * field, so a caller that gets a result can use it unchecked.
 */
#include "platform/json_values.h"

#include <cmath>
#include <cstdint>

#include "platform/bounds.h"

namespace brawl::loader {

using nlohmann::json;

// The reference points into `v`, so it must not outlive that JSON value; name() returns a copy
// instead.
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
// A number written as 1.0 is a float to the parser and is refused here.
int integer(const json& v, const std::string& path, const std::string& field) {
  if (!v.is_number_integer()) fail(path, field, "expected int, got " + jsonKindName(v));
  // Unsigned values are compared as unsigned: read as int64 first, 18446744073709551615 would turn
  // into -1 and pass.
  if (v.is_number_unsigned()
          ? v.get<std::uint64_t>() > INT32_MAX
          : (v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX))
    fail(path, field, "int out of range");
  return static_cast<int>(v.get<std::int64_t>());
}
float number(const json& v, const std::string& path, const std::string& field) {
  if (!v.is_number()) fail(path, field, "expected number, got " + jsonKindName(v));
  const double d = v.get<double>();
  // Written as a negated <= so that NaN, which fails each comparison, is refused too.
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
  // Tests the narrowed float: 1e-60 is above 0 as a double but becomes 0.0f and is refused.
  if (!(f > 0.0f)) fail(path, field, "must be above 0");
  return f;
}
int positiveInt(const json& v, const std::string& path, const std::string& field) {
  int i = integer(v, path, field);
  if (i <= 0) fail(path, field, "must be above 0");
  return i;
}
Vec2 vec(const json& v, const std::string& path, const std::string& field) {
  // The size is tested before v[0] and v[1] are touched, as indexing a const array past its end is
  // undefined.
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
  // parseColor knows neither path nor field, so its message is thrown again with both.
  try {
    return parseColor(v);
  } catch (const FieldError& e) {
    fail(path, field, e.what());
  }
}

}  // namespace brawl::loader
