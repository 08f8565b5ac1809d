// Typed values read from scene data, each fault thrown as a loader::Fault
// naming the object path and the field, for the caller to put the file's name
// in front of.
#pragma once

#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/registry.h"
#include "platform/scene_error.h"
#include "platform/types.h"

namespace brawl::loader {

const std::string& str(const nlohmann::json& v, const std::string& path, const std::string& field);
// A string that is not empty.
std::string name(const nlohmann::json& v, const std::string& path, const std::string& field);
bool boolean(const nlohmann::json& v, const std::string& path, const std::string& field);
// An integer that fits 32 bits.
int integer(const nlohmann::json& v, const std::string& path, const std::string& field);
// A number within bounds::kMaxMagnitude: further out is no sensible position,
// size or force, and the physics engine fails on their squares.
float number(const nlohmann::json& v, const std::string& path, const std::string& field);
float atLeast(float min, const nlohmann::json& v, const std::string& path,
              const std::string& field);
float positive(const nlohmann::json& v, const std::string& path, const std::string& field);
int positiveInt(const nlohmann::json& v, const std::string& path, const std::string& field);
// [x, y].
Vec2 vec(const nlohmann::json& v, const std::string& path, const std::string& field);
// [width, height], both above 0.
Vec2 positiveSize(const nlohmann::json& v, const std::string& path, const std::string& field);
// "#rrggbb" or "#rrggbbaa".
Color colour(const nlohmann::json& v, const std::string& path, const std::string& field);

// One of a table's names, as its value.
template <class E, std::size_t N>
E oneOf(const std::pair<const char*, E> (&table)[N], const nlohmann::json& v,
        const std::string& path, const std::string& field) {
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
void keysOf(const nlohmann::json& v, const std::string& path, const std::string& field, F each) {
  if (!v.is_object()) fail(path, field, "expected object, got " + jsonKindName(v));
  for (auto& [k, x] : v.items()) {
    std::string f = field.empty() ? k : field + "." + k;
    if (!each(k, x, f)) fail(path, f, "unknown key");
  }
}

template <class F>
void elementsOf(const nlohmann::json& v, const std::string& path, const std::string& field, F each,
                std::size_t most = std::numeric_limits<std::size_t>::max()) {
  if (!v.is_array()) fail(path, field, "expected array, got " + jsonKindName(v));
  if (v.size() > most) fail(path, field, "more than " + std::to_string(most) + " entries");
  for (std::size_t i = 0; i < v.size(); ++i) each(v[i], field + "[" + std::to_string(i) + "]", i);
}

}  // namespace brawl::loader
