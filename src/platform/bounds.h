// What the game accepts from files a player or a modder can edit (scene data,
// input scripts, preference files), and the arithmetic that keeps stored and
// scripted numbers in range. The limits are listed in docs/scene-format.md;
// each sits well above what the game's own data needs and well below what
// would exhaust the stack, the memory or the physics engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace brawl::bounds {

// ---- every JSON file the game reads
inline constexpr std::size_t kMaxFileBytes = 8u << 20;  // 8 MiB
inline constexpr std::size_t kMaxJsonDepth = 64;        // arrays and objects inside each other

// ---- scene data
// Any number of an object or a part: at most this far from 0, and finite once
// it is a float.
inline constexpr double kMaxMagnitude = 1e6;
// A component field's number: wider, since timers count milliseconds (a day is
// 8.64e7); what reaches the physics engine is clamped there.
inline constexpr double kMaxFieldMagnitude = 1e9;
inline constexpr int kMaxChildDepth = 16;          // an object inside its parent, and so on
inline constexpr std::size_t kMaxObjects = 10000;  // objects of one scene or template, all made
inline constexpr int kMaxTemplateChain = 16;       // templates standing on templates
inline constexpr std::size_t kMaxColliders = 64;   // per object
// Colliders on dynamic bodies (a body with none counts one) in one scene or
// template: the physics runs a scene of this many piled at one point faster
// than real time.
inline constexpr std::size_t kMaxDynamicShapes = 256;
inline constexpr std::size_t kMaxComponents = 64;        // per object
inline constexpr std::size_t kMaxBindings = 16;          // onClick operations per object
inline constexpr std::size_t kMaxFieldElements = 1024;   // a list-valued component field
inline constexpr std::size_t kMaxTableTemplates = 1024;  // templates one table makes
inline constexpr std::size_t kMaxTableText = 64u << 10;  // a text a table's cells fill in
// Templates made from the whole templates/ folder, each counted with every
// object it holds.
inline constexpr std::size_t kMaxTemplateObjects = 100000;

// ---- messages
// Values echoed in a message are cut to this many bytes; a message never
// holds a line break.
inline constexpr std::size_t kMaxShown = 80;

// `s` as a message may show it: control characters escaped, cut to `max`
// bytes at a character boundary with "..." and the full length after.
std::string shown(std::string_view s, std::size_t max = kMaxShown);
// A whole message on one line: control characters escaped, and cut (at the
// end) to a length a terminal shows whole.
std::string oneLine(std::string_view s);

// ---- arithmetic on stored and scripted values: saturates at the type's ends
template <class T>
constexpr T addSaturated(T a, T b) {
  T out{};
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
template <class T>
constexpr T subSaturated(T a, T b) {
  T out{};
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
template <class T>
constexpr T mulSaturated(T a, T b) {
  T out{};
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  return (a < 0) == (b < 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
// A double converted to T, clamped to T's range (NaN: 0).
template <class T>
constexpr T clampedTo(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  return static_cast<T>(v);
}

}  // namespace brawl::bounds
