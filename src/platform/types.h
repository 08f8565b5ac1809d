// Small value types shared by the engine layer, the shared state and the behaviours.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brawl {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  float length() const { return std::sqrt(x * x + y * y); }
};

inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color&) const = default;
};

// A generational handle to a scene object. It reads as none once the object it
// named is destroyed, because the slot's generation moves on. Index 0 is never
// used, so a default handle is none.
struct ObjectRef {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  constexpr bool isNone() const { return index == 0; }
  constexpr bool operator==(const ObjectRef&) const = default;
};

// A reference to a component: the object that carries it and the component's
// type name. Resolved through the world like an object reference.
struct ComponentRef {
  ObjectRef object;
  const char* type = nullptr;
  constexpr bool isNone() const { return object.isNone(); }
  constexpr bool operator==(const ComponentRef&) const = default;
};

// The same float to the bit: a NaN equals itself, -0 differs from +0.
inline bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Hashes a std::string key by its characters, so that a hash map keyed by
// names is looked up by a string_view without making a string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace brawl
