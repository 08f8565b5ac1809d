// A fight played on the keyboard through the window's screen, recorded as
// `brawl --record` records it, replays headless (`brawl sim --replay`) to the
// same final state: every object where it was, the shared state, the stored
// values, the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/screen.h"
#include "frontend_fixture.h"
#include "sim/replay.h"
#include "sim/sim.h"

namespace brawl {
namespace {

using nlohmann::json;
constexpr double kStep = 1.0 / 60.0;

double rounded(double v) {
  double r = std::round(v * 1e4) / 1e4;
  return r == 0.0 ? 0.0 : r;
}

// What a dump says of a world, in the dump's own form.
json stateOf(World& w) {
  json objects = json::array();
  for (GameObject* o : w.objects())
    objects.push_back({o->name(), rounded(o->position().x), rounded(o->position().y)});
  json prefs = json::object();
  for (auto& [k, v] : w.prefs().all())
    if (auto* i = std::get_if<std::int32_t>(&v))
      prefs[k] = *i;
    else if (auto* s = std::get_if<std::string>(&v))
      prefs[k] = *s;
    else
      prefs[k] = std::get<float>(v);
  return {{"frame", w.time().frame},
          {"objects", objects},
          {"prefs", prefs},
          {"shared", state::dump([&](ObjectRef r) -> std::optional<std::string> {
             if (GameObject* o = w.get(r)) return o->name();
             return std::nullopt;
           })}};
}

json stateOfDump(const json& d) {
  json objects = json::array();
  for (auto& o : d["objects"]) objects.push_back({o["name"], o["x"], o["y"]});
  json prefs = d["prefs"];
  // The dump writes floats at their shortest; compare them as floats.
  for (auto& [k, v] : prefs.items())
    if (v.is_number_float()) v = static_cast<float>(v.get<double>());
  return {{"frame", d["frame"]}, {"objects", objects}, {"prefs", prefs}, {"shared", d["shared"]}};
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode sc) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

TEST(ReplayOfTheWindow, AFightPlayedOnTheKeyboardReplaysHeadlessToTheSameState) {
  state::resetAll();
  testing::TempFolder dir("brawl-replay-");
  const auto file = dir.path() / "fight.replay";
  GameConfig config;
  config.prefsDir = dir.path() / "store";
  config.firstScene = 1;
  config.seed = 2;
  config.clockStartTicks = 638'000'000'000'000'000;
  ReplayRecorder recorder(file, config.dataDir, 4.0);
  config.beforeFirstScene = [&](World& w) {
    // A player with progress: the replay starts from these stored values.
    w.prefs().setInt("Coin", 250);
    w.prefs().setFloat("MusicVolume", 0.35f);
    recorder.begin(w, config);
  };
  auto world = makeGame(config);
  recorder.attach(*world);
  testing::Canvas canvas(1600, 900);
  fe::Screen screen(*world, canvas.renderer(), testing::fonts());
  screen.setStepObserver([&](World& w, bool frozen) { recorder.beforeStep(w, frozen); },
                         [&](World& w) { recorder.afterStep(w); });
  screen.noticeScene();
  const fe::WindowSize size{1600, 900, 1600, 900};

  // Events that arrive before each step, as the window's loop hands them on.
  std::multimap<int, SDL_Event> events;
  auto key = [&](int step, SDL_Scancode sc, int upAfter) {
    events.emplace(step, keyEvent(SDL_KEYDOWN, sc));
    events.emplace(step + upAfter, keyEvent(SDL_KEYUP, sc));
  };
  key(250, SDL_SCANCODE_RIGHT, 70);
  key(330, SDL_SCANCODE_SPACE, 2);
  key(334, SDL_SCANCODE_SPACE, 2);  // the air jump
  key(345, SDL_SCANCODE_J, 0);      // down and up between two steps
  key(352, SDL_SCANCODE_J, 12);
  key(370, SDL_SCANCODE_LEFT, 40);
  key(380, SDL_SCANCODE_LSHIFT, 1);
  key(420, SDL_SCANCODE_ESCAPE, 1);  // pause
  key(470, SDL_SCANCODE_ESCAPE, 1);  // and on again
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  events.emplace(500, focus);  // pauses the match
  key(540, SDL_SCANCODE_ESCAPE, 1);
  key(560, SDL_SCANCODE_D, 50);
  const int steps = 660;
  for (int step = 1; step <= steps; ++step) {
    auto [from, to] = events.equal_range(step);
    for (auto it = from; it != to; ++it) screen.handle(it->second, size);
    screen.step(kStep);
    if (step % 60 == 0) screen.draw(canvas.w(), canvas.h(), step * kStep);
  }
  recorder.detach(*world);
  const json played = stateOf(*world);
  screen.releaseAll();

  // The recording holds the keyboard's input and the pause button's clicks.
  std::ifstream in(file);
  int clicks = 0, inputLines = 0;
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line);
    clicks += j.contains("click");
    inputLines += j.contains("axis") || j.contains("buttons");
  }
  EXPECT_GE(clicks, 3);
  EXPECT_GE(inputLines, 10);

  std::ostringstream out, err;
  ASSERT_EQ(runSim({"--replay", file.string(), "--dump", "-"}, out, err), 0) << err.str();
  const json replayed = stateOfDump(json::parse(out.str()));
  EXPECT_EQ(replayed["frame"], steps);
  EXPECT_EQ(replayed["prefs"], played["prefs"]);
  EXPECT_EQ(replayed["shared"], played["shared"]);
  EXPECT_EQ(replayed["objects"], played["objects"]);
  // It started from the stored values it was recorded on, not a fresh store's.
  EXPECT_EQ(played["prefs"]["Coin"], 250);
}

}  // namespace
}  // namespace brawl
