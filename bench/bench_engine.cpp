// Engine costs that every frame pays.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bounds.h"
#include "platform/object_spec.h"
#include "platform/prefs.h"
#include "platform/sqlite_prefs.h"
#include "platform/world.h"
#include "state/keys.h"

using namespace brawl;

namespace {

// The same value for every stored key of its type, as the owners write each
// frame: through the key table (by each key's number), or by text alone.
enum class Through { Keys, Text };
template <Through How>
void writeEveryKey(Prefs& prefs) {
  for (auto& k : keys::allKeys()) {
    const PrefKey key = How == Through::Keys ? k.pref() : PrefKey(k.name);
    switch (k.type) {
      case keys::KeyType::Int:
        prefs.setInt(key, 1);
        break;
      case keys::KeyType::Float:
        prefs.setFloat(key, 1.5f);
        break;
      case keys::KeyType::String:
        prefs.setString(key, "2026-12-23");
        break;
    }
  }
}

// Writes every stored key once with the value it already holds, as the owners
// do every frame, then runs the end-of-frame commit check.
template <Through How>
void PrefsUnchangedFrame(benchmark::State& st) {
  auto dir = std::filesystem::temp_directory_path() / ("brawl-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto prefs = openSqlitePrefs(dir, [](const std::string&) {});
  writeEveryKey<How>(*prefs);
  prefs->commit();
  auto db = dir / "prefs.sqlite";
  auto before = std::filesystem::last_write_time(db);
  for (auto _ : st) {
    writeEveryKey<How>(*prefs);
    if (prefs->dirty()) prefs->commit();
  }
  if (prefs->dirty() || std::filesystem::last_write_time(db) != before)
    st.SkipWithError("an unchanged write reached the disk");
  st.counters["keys"] = static_cast<double>(keys::allKeys().size());
  prefs.reset();
  std::filesystem::remove_all(dir);
}
// The game's owners write through the key table.
BENCHMARK(PrefsUnchangedFrame<Through::Keys>)
    ->Name("PrefsUnchangedFrame")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PrefsUnchangedFrame<Through::Text>)
    ->Name("PrefsUnchangedFrameByText")
    ->Unit(benchmark::kMicrosecond);

// Keeps one delayed call outstanding: asks again each time it fires.
struct Asker : Component {
  static constexpr TimedCalls kTimedCalls{"Tick"};
  void onStart() override { invoke(kTimedCalls("Tick"), 0.25); }
  void Tick() { invoke(kTimedCalls("Tick"), 0.25); }
};
// Asks for the same delayed call in every frame (the timed-removal pattern).
struct EveryFrameAsker : Component {
  static constexpr TimedCalls kTimedCalls{"Tick"};
  void onFrame() override { invoke(kTimedCalls("Tick"), 0.5); }
  void Tick() {}
};
const bool registered = [] {
  ComponentRegistry::global().add<Asker>("BenchAsker").op("Tick", &Asker::Tick);
  ComponentRegistry::global()
      .add<EveryFrameAsker>("BenchEveryFrameAsker")
      .op("Tick", &EveryFrameAsker::Tick);
  return true;
}();

template <class C>
void FrameWith200(benchmark::State& st) {
  World w(WorldOptions{.clockStartTicks = 1});
  for (int i = 0; i < 200; ++i) w.create("c" + std::to_string(i)).add<C>();
  for (int i = 0; i < 120; ++i) w.frame(1.0 / 60.0);  // reach the steady state
  for (auto _ : st) w.frame(1.0 / 60.0);
  st.counters["pending"] = static_cast<double>(w.pendingTimerCount());
}
// A frame of 200 small components, each with one delayed call.
BENCHMARK(FrameWith200<Asker>)->Name("FrameWith200DelayedCalls")->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWith200<EveryFrameAsker>)
    ->Name("FrameWith200AskingEveryFrame")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The most moving shapes a scene may hold (bounds.h), all dropped at one point
// onto a floor: every pair touches, the worst case of the physics step. A
// second of game (60 frames) must take well under a second.
void PileAtTheBodyLimit(benchmark::State& st) {
  World w;
  std::vector<ObjectSpec> specs;
  ObjectSpec floor;
  floor.name = "Floor";
  floor.position = {0.0f, -3.0f};
  floor.colliders.push_back(ColliderDef{.size = {30.0f, 1.0f}});
  specs.push_back(floor);
  for (std::size_t i = 0; i < bounds::kMaxDynamicShapes; ++i) {
    ObjectSpec box;
    box.name = "Box" + std::to_string(i);
    box.position = {0.0f, 2.0f};
    box.body = BodyDef{};
    box.colliders.push_back(ColliderDef{});
    specs.push_back(box);
  }
  w.spawnAll(specs);
  for (auto _ : st)
    for (int f = 0; f < 60; ++f) w.frame(1.0 / 60.0);
  st.counters["shapes"] = static_cast<double>(bounds::kMaxDynamicShapes);
}
BENCHMARK(PileAtTheBodyLimit)->Unit(benchmark::kMillisecond)->Iterations(10);
