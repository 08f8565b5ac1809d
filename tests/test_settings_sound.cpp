// The music object that outlives scene changes without ever doubling, and the
// sound switch's opening sequence and its four operations.
#include <string>
#include <vector>

#include "game/game.h"
#include "scene_fixture.h"
#include "test_flow_fixture.h"

namespace brawl {
namespace {

using namespace flowtest;

// Plays the music object's opening and its mute operations, and checks that a single such object
// survives scene loads. soundtrack() builds a parent with both components and the two sources as
// its children. Tests move time on with run and read the sources' playing and mute flags through
// references taken once, which stay usable across loads only because the first object is kept.
// That object is also recorded in shared state, so a loop that spawns a fresh one resets the state
// first.
ObjectSpec source(std::string name, bool playing, bool mute) {
  ObjectSpec s = object(std::move(name));
  s.audio = AudioSourcePart{};
  s.audio->clip = "music";
  s.audio->loop = true;
  s.audio->playing = playing;
  s.audio->mute = mute;
  return s;
}

// The music object as the scenes hold it.
ObjectSpec soundtrack() {
  ObjectSpec s = object("Soundtrack");
  s.components.push_back(component("SoundtrackManager", nlohmann::json::object()));
  s.components.push_back(component("SoundSwitch", {{"AS", "MusicMain"}, {"AS2", "MusicBreak"}}));
  // The break plays from the start but muted, so the later swaps only need to flip mute flags. The
  // main source is silent until the opening starts it.
  s.children = {source("MusicMain", false, false), source("MusicBreak", true, true)};
  return s;
}

// Returns every match, since findByName gives a single object and would hide a double.
std::vector<GameObject*> named(World& w, std::string_view name) {
  std::vector<GameObject*> out;
  for (GameObject* o : w.objects())
    if (o->name() == name) out.push_back(o);
  return out;
}

using SoundTest = FlowTest;

TEST_F(SoundTest, LoadingTheMusicSceneAgainKeepsTheFirstMusicObjectOnly) {
  World w;
  // Every load spawns another music object, so each one brings a copy that has to go.
  w.setSceneBuilder([](World& world, int) { world.spawnAll({object("Floor"), soundtrack()}); });
  w.loadSceneNow(0);
  run(w, 2.0);
  ASSERT_EQ(named(w, "Soundtrack").size(), 1u);
  // The reference identifies the object itself, which tells the first one from a copy of the same
  // name.
  ObjectRef first = named(w, "Soundtrack")[0]->ref();
  AudioSourcePart& main = *w.findByName("MusicMain")->audio();
  ASSERT_TRUE(main.playing);
  for (int load = 0; load < 2; ++load) {
    w.loadScene(0);
    run(w, 0.5);
  }
  auto kept = named(w, "Soundtrack");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->ref(), first);
  EXPECT_EQ(named(w, "MusicMain").size(), 1u);
  EXPECT_TRUE(w.get(state::SoundtrackManager::soundtrackManager));
  // The opening runs once per run: the copies' sequences died with them, so
  // nothing touches the kept sources but the first sequence.
  run(w, 5.0);  // 8 s in: the first sequence has switched to the break
  EXPECT_TRUE(main.mute);
}

TEST_F(SoundTest, TheShippedScenesHoldOneMusicObjectThroughMenuArenaMenu) {
  testing::TempFolder prefs;
  GameConfig config;
  config.prefsDir = prefs.path();
  config.clockStartTicks = 638'000'000'000'000'000;
  auto w = makeGame(config);
  // The second 0 loads the menu while the menu is already open.
  for (int scene : {1, 0, 0}) {
    run(*w, 0.5);
    w->loadScene(scene);
    run(*w, 0.5);
    EXPECT_EQ(named(*w, "Soundtrack").size(), 1u) << "scene " << scene;
    EXPECT_EQ(named(*w, "MusicMain").size(), 1u) << "scene " << scene;
  }
}

TEST_F(SoundTest, TheFirstSourceStartsAfterOneSecondAndTheTwoSwapAt7_7And15Seconds) {
  World w;
  w.spawnAll({soundtrack()});
  AudioSourcePart& as = *w.findByName("MusicMain")->audio();
  AudioSourcePart& as2 = *w.findByName("MusicBreak")->audio();
  struct Moment {
    double at;
    bool playing, asMuted, as2Muted;
  };
  // Just before and just after each step of the opening.
  const Moment moments[] = {{0.95, false, false, true}, {1.05, true, false, true},
                            {7.65, true, false, true},  {7.75, true, true, false},
                            {14.95, true, true, false}, {15.05, true, false, true},
                            {30.0, true, false, true}};
  double now = 0;
  for (const Moment& m : moments) {
    // run takes a duration, so each moment becomes the step from the one before: 1.05 after 0.95
    // runs 0.10 s.
    run(w, m.at - now);
    now = m.at;
    SCOPED_TRACE(m.at);
    EXPECT_EQ(as.playing, m.playing);
    EXPECT_EQ(as.mute, m.asMuted);
    EXPECT_EQ(as2.mute, m.as2Muted);
    EXPECT_TRUE(as2.playing);
  }
}

TEST_F(SoundTest, TheFourOperationsMuteOneAndUnmuteTheOtherOrOnlyUnmute) {
  struct Case {
    const char* op;
    bool asMuted, as2Muted;  // before
    bool asAfter, as2After;
  };
  // SoundMute3 touches only AS2 and SoundMute4 only AS. The rows with both muted show that the
  // other source stays muted, and the last two that nothing becomes muted.
  const Case cases[] = {
      {"SoundMute", false, true, true, false},    {"SoundMute2", true, false, false, true},
      {"SoundMute3", false, true, false, false},  {"SoundMute3", true, true, true, false},
      {"SoundMute4", true, false, false, false},  {"SoundMute4", true, true, false, true},
      {"SoundMute3", false, false, false, false}, {"SoundMute4", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + (c.asMuted ? " AS muted" : "") +
                 (c.as2Muted ? " AS2 muted" : ""));
    state::resetAll();  // a new run: no music object kept yet
    World w;
    w.spawnAll({soundtrack()});
    GameObject& music = *w.findByName("Soundtrack");
    AudioSourcePart& as = *w.findByName("MusicMain")->audio();
    AudioSourcePart& as2 = *w.findByName("MusicBreak")->audio();
    // No frame runs between the spawn and the checks, so the opening cannot change these flags.
    as.mute = c.asMuted;
    as2.mute = c.as2Muted;
    ASSERT_TRUE(w.callOperation(&music, std::string("SoundSwitch.") + c.op));
    EXPECT_EQ(as.mute, c.asAfter);
    EXPECT_EQ(as2.mute, c.as2After);
  }
}

}  // namespace
}  // namespace brawl
