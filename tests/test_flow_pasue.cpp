// Scene exits, pause, game audio and advert pacing of the scene controller,
// run through real scene loads of small scenes built in code.
#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flow/pasue.h"
#include "state/keys.h"
#include "test_flow_fixture.h"

namespace brawl {
namespace {

using namespace flowtest;

// Every scene holds the controller, its overlay pieces, the pause panel, the
// mute indicator and the double-reward button.
std::vector<ObjectSpec> pasueScene(int index) {
  // The controller finds its overlay pieces by object name, so the strings in these fields must
  // match the names of the objects in the list returned below. The field names are data keys and
  // keep their spelling.
  ObjectSpec manager = object("GameManager");
  manager.audio = AudioSourcePart{};
  manager.components.push_back(component("Pasue", {{"transtion", "Transition"},
                                                   {"transtion1", "T1"},
                                                   {"transtion2", "T2"},
                                                   {"Icon", "Icon"},
                                                   {"Panel", "Panel"},
                                                   {"Mute", "Mute"},
                                                   {"DubalXPCoin", "DubalXPCoin"},
                                                   {"soundButton", "click"},
                                                   {"AndroidGameID", "1234567"},
                                                   {"Numperscecnes", index}}));
  // Transition is the one piece spawned hidden, so a test that later sees it shown knows the
  // controller did it. The double-reward button carries its operation as a binding, which lets a
  // test press it with a real click as well as call the operation directly.
  return {shown(withAnimator(object("Transition")), false),
          object("T1"),
          object("T2"),
          object("Icon"),
          object("Panel"),
          object("Mute"),
          button("DubalXPCoin", "Pasue.ShowRewardedVideoDubalXPCoin"),
          manager};
}

// The builder runs on every load, including the loads the controller itself asks for, and hands
// the index on as Numperscecnes. Each scene therefore has the same object names and a fresh
// controller that knows which scene it is in.
void usePasueScenes(World& w) {
  w.setSceneBuilder([](World& world, int index) { world.spawnAll(pasueScene(index)); });
}

// Loads scene `index` and lets it run a moment.
void enterScene(World& w, int index) {
  usePasueScenes(w);
  w.loadSceneNow(index);
  // 0.2 s is 12 frames: enough for the controller to start, yet well short of the 1.2 s after
  // which it hides the T1, T2 and Icon pieces.
  run(w, 0.2);
}

// The wallet and the payout of the match just won.
void setPurse(int coin, int coinDubal, int xp, int xpDubal) {
  // CoinDubal and XpDubal are what the double reward adds to Coin and XP. With 1000, 250, 40 and
  // 30 a paid advert ends at 1250 coins and 70 XP.
  state::CoinLevels::Coin = coin;
  state::CoinLevels::CoinDubal = coinDubal;
  state::LEVELS::XP = xp;
  state::LEVELS::XpDubal = xpDubal;
}

// Throws when the scene has no controller, so the test fails with a message instead of following a
// null pointer. The reference belongs to the current scene; look it up again after a load instead
// of keeping it.
Pasue& pasue(World& w) {
  auto* p = w.findComponent<Pasue>();
  if (!p) throw std::runtime_error("no Pasue in the scene");
  return *p;
}

// Counts over the whole life of the world, not since the last check, so the expected numbers in
// the tests are running totals that include every earlier press.
int clicks(World& w) {
  return static_cast<int>(std::count_if(w.audio().played.begin(), w.audio().played.end(),
                                        [](const SoundEvent& e) { return e.clip == "click"; }));
}

int logged(World& w, std::string_view line) {
  return static_cast<int>(std::count(w.logLines().begin(), w.logLines().end(), line));
}

using PasueTest = FlowTest;

TEST_F(PasueTest, FirstLaunchKeepsAudioPausedUntilTheAudioButtonIsPressed) {
  World w;
  usePasueScenes(w);
  w.loadSceneNow(0);
  EXPECT_TRUE(w.audio().pausedAll());  // already at creation, before any start
  run(w, 0.1);
  EXPECT_TRUE(isShown(w, "Mute"));
  // Reading the setting must not create it. Note the sense of the value: 1 and Ismute() true mean
  // that audio runs, while 0 or no stored value means it is paused and the Mute object is shown.
  EXPECT_FALSE(w.prefs().has(keys::MUTED.name));
  EXPECT_FALSE(pasue(w).Ismute());

  w.callOperation(nullptr, "Pasue.SoundMute");
  EXPECT_FALSE(w.audio().pausedAll());
  EXPECT_EQ(keys::read(w.prefs(), keys::MUTED), 1);
  EXPECT_TRUE(pasue(w).Ismute());
  EXPECT_EQ(clicks(w), 1);
  run(w, kDt);
  EXPECT_FALSE(isShown(w, "Mute"));

  // The next scene's controller reads the stored choice when it is created.
  w.audio().setPausedAll(true);
  // Audio was paused by hand just before this load. Without that it would still be running from
  // the earlier press, and the check could not tell whether the new controller had applied the
  // stored 1.
  w.loadSceneNow(4);
  EXPECT_FALSE(w.audio().pausedAll());
  run(w, 0.1);
  EXPECT_FALSE(isShown(w, "Mute"));

  w.callOperation(nullptr, "Pasue.SoundMute");
  EXPECT_TRUE(w.audio().pausedAll());
  EXPECT_EQ(keys::read(w.prefs(), keys::MUTED), 0);
}

TEST_F(PasueTest, ArenaDrawBeforeAndAfterTheFirstPlay) {
  struct Case {
    int startGame;
    int scene;
    bool onlyFirstArena;  // before the first play
    bool firstDrawStands;
  };
  const Case cases[] = {
      {0, 0, true, true},    // menu before the first play
      {0, 1, true, false},   // arena 1 before the first play: 1 is all there is
      {1, 0, false, true},   // menu: outside the arenas, the first draw stands
      {2, 7, false, false},  // arena 7: never 7 again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("startGame " + std::to_string(c.startGame) + ", scene " + std::to_string(c.scene));
    std::set<int> seen;
    bool repeatRedrawn = false;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
      // A new world for each seed keeps the draws independent and repeatable. The drawn value is
      // read ten frames after the load, once a redraw has had time to settle.
      World w(WorldOptions{.seed = seed});
      keys::write(w.prefs(), keys::startGame, c.startGame);
      usePasueScenes(w);
      w.loadSceneNow(c.scene);
      run(w, 10 * kDt);
      int drawn = pasue(w).scecnes;
      // The controller's start makes the world's first draw.
      World shadow(WorldOptions{.seed = seed});
      // The upper bound is exclusive: (1, 11) gives 1 to 10 and (1, 1) can only give 1. The shadow
      // world has the same seed and has drawn nothing yet, so its first number equals the
      // controller's first draw.
      int first = shadow.randomRange(1, c.startGame != 0 ? 11 : 1);
      seen.insert(drawn);
      if (c.firstDrawStands) {
        EXPECT_EQ(drawn, first);
      }
      // Before the first play arena 1 is the only possible value, so a repeat cannot be avoided
      // and the check is skipped. Otherwise the flag records that some seed really drew the
      // current arena first and had to draw again.
      if (c.scene >= 1 && c.scene <= 10 && !c.onlyFirstArena) {
        EXPECT_NE(drawn, c.scene);
        repeatRedrawn |= first == c.scene;
      }
      EXPECT_EQ(pasue(w).Minscecnes, 1);
      EXPECT_EQ(pasue(w).Maxscecnes, c.startGame != 0 ? 11 : 1);
    }
    if (c.onlyFirstArena) {
      EXPECT_EQ(seen, std::set<int>{1});
    } else {
      EXPECT_EQ(*seen.begin(), 1);
      EXPECT_EQ(*seen.rbegin(), 10);
      // In arena 7 the 7 itself is excluded, which leaves nine values; from the menu all ten must
      // turn up within the 200 seeds.
      EXPECT_EQ(seen.size(), c.scene == 7 ? 9u : 10u);
    }
    if (c.scene == 7) {
      EXPECT_TRUE(repeatRedrawn) << "no seed drew 7 first; the test shows nothing";
    }
  }
}

TEST_F(PasueTest, NegativeStoredCounterIsRaisedToZeroWithinOneFrame) {
  World w;
  // A scene start adds one to this counter, so -5 would become -4. The expected 0, not 1, shows
  // that the raise to zero comes after that step. Shared state, store and component field must all
  // agree.
  keys::write(w.prefs(), keys::Healthads, -5);
  usePasueScenes(w);
  w.loadSceneNow(2);
  w.frame(kDt);
  EXPECT_EQ(state::Pasue::HealthAds, 0);
  EXPECT_EQ(keys::read(w.prefs(), keys::Healthads), 0);
  EXPECT_EQ(pasue(w)._HealthAds, 0);
}

TEST_F(PasueTest, EachSceneExitPlaysTheTransitionAndLoadsAfterItsDelay) {
  struct Case {
    const char* name;
    std::function<void(World&)> leave;
    double delay;
    int loads;
    int clickSounds;
  };
  // On a fresh store the arena draw can only give 1, so NextLevel and the loss exit both lead to
  // scene 1, while Menu leads to scene 0. The loss exit is 0.1 s quicker and makes no click.
  const Case cases[] = {
      {"NextLevel", [](World& w) { w.callOperation(nullptr, "Pasue.NextLevel"); }, 1.7, 1, 0},
      {"Menu", [](World& w) { w.callOperation(nullptr, "Pasue.Menu"); }, 1.7, 0, 1},
      {"loss", [](World&) { state::Pasue::Lossit = true; }, 1.6, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not once per case, so shared flags and counters left by the
    // previous case have to be cleared here.
    state::resetAll();
    World w;
    usePasueScenes(w);
    std::vector<std::pair<int, double>> loads;
    w.onSceneLoaded([&](int index, std::uint64_t) { loads.push_back({index, w.time().time}); });
    w.loadSceneNow(3);
    run(w, kDt);
    EXPECT_TRUE(isShown(w, "Transition"));  // shown when the controller starts
    EXPECT_TRUE(isShown(w, "T1"));
    run(w, 1.3);
    EXPECT_FALSE(isShown(w, "T1"));  // hidden 1.2 s after the start
    EXPECT_FALSE(isShown(w, "T2"));
    EXPECT_FALSE(isShown(w, "Icon"));
    EXPECT_TRUE(isShown(w, "Transition"));

    c.leave(w);
    const double left = w.time().time;
    if (std::string(c.name) == "loss") run(w, kDt);  // the loss exit runs in the frame step
    EXPECT_TRUE(isShown(w, "T1"));
    EXPECT_TRUE(isShown(w, "T2"));
    EXPECT_TRUE(isShown(w, "Icon"));
    EXPECT_FALSE(isShown(w, "Panel"));
    // At least one, not exactly one: the loss flag stays up until the next scene starts, so its
    // exit can ask for the transition in more than one frame.
    EXPECT_GE(w.findByName("Transition")->animator()->triggerCount("Start"), 1);
    EXPECT_EQ(clicks(w), c.clickSounds);
    // The first entry is the test's own load of scene 3 and the second is the exit. The assert
    // ends the test if the exit never came, before loads[1] is read.
    ASSERT_TRUE(runUntil(w, 3.0, [&] { return loads.size() == 2; }));
    EXPECT_EQ(loads[1].first, c.loads);
    EXPECT_NEAR(loads[1].second - left, c.delay, kFrame);
    run(w, kDt);
    EXPECT_FALSE(state::Pasue::Lossit);  // cleared by the next scene's start
    EXPECT_EQ(loads.size(), 2u);         // the loss exit's many requests loaded once
  }
}

TEST_F(PasueTest, PauseStopsTheGameAndASceneExitRestoresTimeScale) {
  World w;
  usePasueScenes(w);
  w.loadSceneNow(0);
  run(w, 0.2);
  w.callOperation(nullptr, "Pasue.Panel_");
  EXPECT_TRUE(isShown(w, "Panel"));
  EXPECT_EQ(w.timeScale(), 0.0);
  run(w, 3.0);
  EXPECT_TRUE(isShown(w, "T1"));  // its 1.2 s hide is frozen with the game
  w.callOperation(nullptr, "Pasue.Resume");
  EXPECT_FALSE(isShown(w, "Panel"));
  EXPECT_EQ(w.timeScale(), 1.0);
  EXPECT_EQ(clicks(w), 2);

  w.callOperation(nullptr, "Pasue.Panel_");
  // Leaving with the panel still open must close it and set the time scale back to 1 at once, with
  // no Resume in between.
  w.callOperation(nullptr, "Pasue.NextLevel");
  EXPECT_FALSE(isShown(w, "Panel"));
  EXPECT_EQ(w.timeScale(), 1.0);
  ASSERT_TRUE(runUntil(w, 2.0, [&] { return w.sceneIndex() == 1; }));
  run(w, 0.5);
  EXPECT_EQ(w.timeScale(), 1.0);
}

TEST_F(PasueTest, AdPacingThroughSceneExits) {
  World w;
  usePasueScenes(w);
  w.adverts().setDuration(0.5);
  state::CoinLevels::Coin = 7;
  state::CoinLevels::CoinDubal = 3;
  w.loadSceneNow(0);
  std::vector<std::pair<int, std::string>> shown;
  for (int exit = 1; exit <= 17; ++exit) {
    SCOPED_TRACE("exit " + std::to_string(exit));
    run(w, 0.2);
    const int counter = state::Pasue::HealthAds;
    // The fifteenth exit sets the counter back to 0 and the next scene start adds one, so exit 16
    // sees 1 and exit 17 sees 2.
    EXPECT_EQ(counter, exit <= 15 ? exit : exit - 15);  // one per scene start
    const auto before = w.adverts().shown.size();
    w.callOperation(nullptr, exit % 2 ? "Pasue.NextLevel" : "Pasue.Menu");
    if (w.adverts().shown.size() > before)
      shown.push_back({counter, w.adverts().shown.back().placement});
    EXPECT_LE(w.adverts().shown.size(), before + 1);
    if (exit == 15) {
      run(w, kDt);
      EXPECT_EQ(keys::read(w.prefs(), keys::Healthads), 0);
    }
    // Odd exits go to arena 1 and even ones to the menu, so the scene index changes on every exit
    // and the wait cannot be satisfied by the scene being left.
    ASSERT_TRUE(runUntil(w, 2.0, [&] { return w.sceneIndex() == (exit % 2 ? 1 : 0); }));
    if (exit == 15) {
      run(w, kDt);
      EXPECT_EQ(keys::read(w.prefs(), keys::Healthads), 1);
    }
  }
  const std::vector<std::pair<int, std::string>> expected{
      {5, "video"}, {10, "rewardedVideo"}, {15, "video"}};
  EXPECT_EQ(shown, expected);
  // The rewarded advert of the tenth exit pays nothing.
  EXPECT_EQ(logged(w, "Give The player his reward!"), 1);
  // A payout would have made this 7 + 3 = 10.
  EXPECT_EQ(state::CoinLevels::Coin, 7);
}

TEST_F(PasueTest, LossExitShowsAtMostOneAdvert) {
  struct Case {
    int counter;
    AdResult result;
    int shown;
    const char* line;
  };
  const Case cases[] = {
      {5, AdResult::Finished, 1, nullptr},
      {10, AdResult::Finished, 1, "Give The player his reward!"},
      {15, AdResult::Finished, 1, nullptr},
      {10, AdResult::Failed, 0, "Ad failed!"},
      {7, AdResult::Finished, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("counter " + std::to_string(c.counter));
    state::resetAll();
    World w;
    // Short adverts: each ends well inside the 1.6 s, so a second request would show.
    w.adverts().setDuration(0.1);
    w.adverts().setScriptedResult(c.result);
    // Stored one lower than the case says because the start of scene 2 adds one: a case of 10
    // stores 9 and leaves the scene with 10.
    keys::write(w.prefs(), keys::Healthads, c.counter - 1);
    usePasueScenes(w);
    w.loadSceneNow(2);
    run(w, 0.3);
    state::Pasue::Lossit = true;
    ASSERT_TRUE(runUntil(w, 2.0, [&] { return w.sceneLoads() == 2; }));
    // The extra half second gives a late second advert or a second load time to show up before the
    // counts are checked.
    run(w, 0.5);
    EXPECT_EQ(w.adverts().shown.size(), static_cast<std::size_t>(c.shown));
    if (c.line) {
      EXPECT_EQ(logged(w, c.line), 1);
    }
    EXPECT_EQ(w.sceneLoads(), 2u);
  }
}

TEST_F(PasueTest, RewardedAdvertsPayOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* op;
    AdResult result;
    int coin, xp;  // before: Coin 1000, XP 40, payout 250 coins and 30 XP
    bool buttonStays;
    const char* line;
    int lines;  // a failed request reports at once, so each press logs
  };
  const Case cases[] = {
      {"DubalXPCoin", AdResult::Finished, 1250, 70, false, "Give The player his reward!", 1},
      {"DubalXPCoin", AdResult::Skipped, 1000, 40, true, "Ad skipped!", 1},
      {"DubalXPCoin", AdResult::Failed, 1000, 40, true, "Ad failed!", 2},
      {"Pasue.ShowRewardedVideoDubalCoin100000", AdResult::Finished, 101000, 40, true,
       "Give The player his reward!", 1},
      {"Pasue.ShowRewardedVideoDubalCoin100000", AdResult::Skipped, 1000, 40, true, "Ad skipped!",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + adResultName(c.result));
    state::resetAll();
    World w;
    w.adverts().setScriptedResult(c.result);
    w.adverts().setDuration(1.0);
    enterScene(w, 3);
    // Set after the scene is running and before the presses, so the sums below start from known
    // amounts.
    setPurse(1000, 250, 40, 30);
    // Pressed twice while the advert shows: still one reward.
    for (int press = 0; press < 2; ++press) {
      if (std::string(c.op) == "DubalXPCoin")
        EXPECT_TRUE(w.click(*w.findByName("DubalXPCoin")));
      else
        w.callOperation(nullptr, c.op);
    }
    run(w, 1.5);
    EXPECT_EQ(state::CoinLevels::Coin, c.coin);
    EXPECT_EQ(state::LEVELS::XP, c.xp);
    EXPECT_EQ(w.findByName("DubalXPCoin") != nullptr, c.buttonStays);
    EXPECT_EQ(logged(w, c.line), c.lines);
    // The total is checked next to the count of the expected line, so an advert that reported a
    // second, different result would fail here.
    EXPECT_EQ(w.logLines().size(), static_cast<std::size_t>(c.lines));
    EXPECT_EQ(clicks(w), 2);
  }
}

TEST_F(PasueTest, DoubleRewardThatEndsAfterTheSceneChangedStillPays) {
  World w;
  w.adverts().setDuration(4.0);
  enterScene(w, 3);
  // Adding 5 to INT_MAX - 1 would pass the largest int by 4; the expected result is INT_MAX
  // itself, so the sum stops at the limit.
  setPurse(10, 5, INT_MAX - 1, 5);  // sums stay 32-bit without wrapping
  w.callOperation(nullptr, "Pasue.ShowRewardedVideoDubalXPCoin");
  w.callOperation(nullptr, "Pasue.Menu");
  ASSERT_TRUE(runUntil(w, 2.0, [&] { return w.sceneIndex() == 0; }));
  EXPECT_EQ(state::CoinLevels::Coin, 10);  // still showing
  // The menu came up about 1.7 s after the press. Three more seconds bring the total to about 4.7
  // s, past the end of the 4 s advert.
  run(w, 3.0);
  EXPECT_EQ(state::CoinLevels::Coin, 15);
  EXPECT_EQ(state::LEVELS::XP, INT_MAX);
  // The new scene's own button is not the one that was watched.
  EXPECT_NE(w.findByName("DubalXPCoin"), nullptr);
}

TEST_F(PasueTest, QuitLogsAndClosesAndSoundOnlyClicks) {
  World w;
  usePasueScenes(w);
  w.loadSceneNow(0);
  run(w, 0.1);
  w.callOperation(nullptr, "Pasue.Sound");
  EXPECT_EQ(clicks(w), 1);
  EXPECT_FALSE(w.quitRequested());
  w.callOperation(nullptr, "Pasue.QuitGame");
  EXPECT_EQ(clicks(w), 2);
  EXPECT_TRUE(w.quitRequested());
  EXPECT_EQ(w.logLines(), std::vector<std::string>{"Quitting game..."});
  EXPECT_EQ(w.adverts().gameId(), "1234567");
}

}  // namespace
}  // namespace brawl
