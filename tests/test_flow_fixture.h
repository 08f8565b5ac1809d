// Helpers shared by the match-flow tests: worlds built in code, frames run by
// game seconds, and the small object specs the scenes are made of.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/components.h"
#include "platform/object_spec.h"
#include "platform/world.h"
#include "state/shared.h"

namespace brawl::flowtest {

constexpr double kDt = 1.0 / 60.0;
// One frame of slack when a test asks when something happened.
constexpr double kFrame = 1.5 / 60.0;

inline int framesFor(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }

inline void run(World& w, double seconds) {
  for (int i = 0, n = framesFor(seconds); i < n; ++i) w.frame(kDt);
}

// Runs frames until `done` holds (checked after each frame) or `limit` seconds
// have passed; true when it held.
inline bool runUntil(World& w, double limit, const std::function<bool()>& done) {
  for (int i = 0, n = framesFor(limit); i < n; ++i) {
    w.frame(kDt);
    if (done()) return true;
  }
  return false;
}

inline ObjectSpec object(std::string name, Vec2 position = {}) {
  ObjectSpec s;
  s.name = std::move(name);
  s.position = position;
  return s;
}

inline ObjectSpec label(std::string name, std::string text = {}) {
  ObjectSpec s = object(std::move(name));
  s.widget = Widget{};
  s.widget->text = std::move(text);
  return s;
}

inline ObjectSpec button(std::string name, std::string op) {
  ObjectSpec s = object(std::move(name));
  s.widget = Widget{};
  s.widget->kind = WidgetKind::Button;
  s.bindings.push_back({"", std::move(op)});
  return s;
}

inline ObjectSpec withAnimator(ObjectSpec s) {
  s.animator = true;
  return s;
}

inline ComponentSpec component(std::string type, nlohmann::json fields) {
  return ComponentSpec{std::move(type), std::move(fields)};
}

inline ObjectSpec shown(ObjectSpec s, bool on) {
  s.shown = on;
  return s;
}

// Every test starts from a fresh shared state; worlds use a memory store.
struct FlowTest : ::testing::Test {
  void SetUp() override {
    registerAllComponents();
    state::resetAll();
  }
  void TearDown() override { state::resetAll(); }
};

inline bool isShown(World& w, std::string_view name) {
  auto* o = w.findByName(name);
  return o && o->activeSelf();
}

inline std::string textOf(World& w, std::string_view name) {
  auto* o = w.findByName(name);
  return o && o->widget() ? o->widget()->text : std::string("<none>");
}

}  // namespace brawl::flowtest
