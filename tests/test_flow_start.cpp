// The fight countdown and release, the menu's release, and the first-play
// flag with its one-time tutorial overlay.
#include <string>
#include <utility>
#include <vector>

#include "flow/start_game.h"
#include "state/keys.h"
#include "test_flow_fixture.h"

namespace brawl {
namespace {

using namespace flowtest;

// What the health components do when a match starts: every fighter held.
void holdEveryone() {
  // The flags have opposite senses: StopPlayer true holds the player, but false holds an enemy.
  // The two checks below rely on the same rule.
  state::PlayerHealth::StopPlayer = true;
  state::EnemyHealth::StopPlayer = state::EnemyHealth1::StopPlayer =
      state::EnemyHealth2::StopPlayer = false;
}

bool everyoneReleased() {
  return !state::PlayerHealth::StopPlayer && state::EnemyHealth::StopPlayer &&
         state::EnemyHealth1::StopPlayer && state::EnemyHealth2::StopPlayer;
}

// Not the opposite of everyoneReleased: with some fighters free and others held, this is true and
// the other false. Using both lets a test show that all four are freed in the same frame.
bool anyoneReleased() {
  return !state::PlayerHealth::StopPlayer || state::EnemyHealth::StopPlayer ||
         state::EnemyHealth1::StopPlayer || state::EnemyHealth2::StopPlayer;
}

void spawnCountdown(World& w, float fightTime) {
  ObjectSpec manager = object("GameManager");
  manager.audio = AudioSourcePart{};
  manager.components.push_back(component("StartFight", {{"Fight", "Fight"},
                                                        {"FightArabic", "FightArabic"},
                                                        {"FightTime", fightTime},
                                                        {"Sound", "tick"},
                                                        {"SoundFight", "fight"}}));
  // Fight starts hidden and FightArabic does not, so for language 0 the countdown has to show the
  // one and hide the other.
  w.spawnAll({shown(label("Fight"), false), label("FightArabic"), manager});
}

int played(World& w, std::string_view clip) {
  int n = 0;
  for (auto& e : w.audio().played) n += e.clip == clip;
  return n;
}

// Each text the label shows, with the game time it first showed it.
using Shown = std::vector<std::pair<std::string, double>>;

using StartTest = FlowTest;

TEST_F(StartTest, CountdownShowsEachSecondThenFightAndReleasesASecondLater) {
  struct Case {
    int language;
    float fightTime;
    const char* label;
    const char* other;
    std::vector<std::string> texts;  // one second apart from the start
    double release;
  };
  // The count drops by one each second and ends once it is no longer above zero. From 2.5 it shows
  // 2.5, 1.5 and 0.5, then the fight text at 3 s, and releases at 4 s, the same as from 3. From 0
  // the fight text comes at once and the release after 1 s.
  const Case cases[] = {
      {0, 3.0f, "Fight", "FightArabic", {"3", "2", "1", "Fight!"}, 4.0},
      {1, 3.0f, "FightArabic", "Fight", {"3", "2", "1", "قتال!"}, 4.0},
      {0, 2.5f, "Fight", "FightArabic", {"2.5", "1.5", "0.5", "Fight!"}, 4.0},
      {0, 0.0f, "Fight", "FightArabic", {"Fight!"}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " from " + std::to_string(c.fightTime));
    state::resetAll();
    World w;
    keys::write(w.prefs(), keys::Lanugue, c.language);
    spawnCountdown(w, c.fightTime);
    holdEveryone();
    Shown shownTexts;
    double released = -1.0;
    // Runs one second past the release, so a text that changed after the label was hidden would
    // add an entry and fail the size check.
    for (int i = 0; i < framesFor(c.release + 1.0); ++i) {
      w.frame(kDt);
      const std::string t = textOf(w, c.label);
      if (shownTexts.empty() || shownTexts.back().first != t)
        shownTexts.push_back({t, w.time().time});
      if (i == 0) {
        EXPECT_TRUE(isShown(w, c.label));
        EXPECT_FALSE(isShown(w, c.other));
      }
      if (released < 0 && anyoneReleased()) {
        released = w.time().time;
        EXPECT_TRUE(everyoneReleased());
        EXPECT_FALSE(isShown(w, c.label));
      }
    }
    ASSERT_EQ(shownTexts.size(), c.texts.size());
    for (std::size_t k = 0; k < c.texts.size(); ++k) {
      EXPECT_EQ(shownTexts[k].first, c.texts[k]);
      // The first text appears in the first frame, at time kDt, and text k follows k seconds
      // later.
      EXPECT_NEAR(shownTexts[k].second, kDt + static_cast<double>(k), kFrame);
    }
    EXPECT_NEAR(released, kDt + c.release, kFrame);
    EXPECT_EQ(textOf(w, c.other), "");
    // Each number makes one tick and the closing text plays the fight sound instead, so four texts
    // give three ticks and a start from 0 gives none.
    EXPECT_EQ(played(w, "tick"), static_cast<int>(c.texts.size()) - 1);
    EXPECT_EQ(played(w, "fight"), 1);
  }
}

TEST_F(StartTest, UnknownLanguageLeavesTheLabelsButStillReleases) {
  World w;
  // 7 matches neither language, so no label is written or hidden. The count itself goes on: 2.0
  // gives two ticks and the release comes at about 3 s, inside the 4 s run.
  keys::write(w.prefs(), keys::Lanugue, 7);
  spawnCountdown(w, 2.0f);
  holdEveryone();
  run(w, 4.0);
  EXPECT_TRUE(isShown(w, "Fight"));  // shown at the start, never hidden again
  EXPECT_TRUE(isShown(w, "FightArabic"));
  EXPECT_EQ(textOf(w, "Fight"), "");
  EXPECT_EQ(textOf(w, "FightArabic"), "");
  EXPECT_EQ(played(w, "tick"), 2);
  EXPECT_TRUE(everyoneReleased());
}

TEST_F(StartTest, CountdownIsFrozenWhilePaused) {
  World w;
  spawnCountdown(w, 3.0f);
  holdEveryone();
  // At 1.5 s the label has shown 2 for half a second. The pause must keep the half second that
  // remains, which is why 1 is expected only 0.5 s after the time scale returns to 1.
  run(w, 1.5);
  EXPECT_EQ(textOf(w, "Fight"), "2");
  w.setTimeScale(0.0);
  run(w, 10.0);
  EXPECT_EQ(textOf(w, "Fight"), "2");
  EXPECT_FALSE(anyoneReleased());
  w.setTimeScale(1.0);
  run(w, 0.5 + kFrame);
  EXPECT_EQ(textOf(w, "Fight"), "1");
  run(w, 1.0);
  EXPECT_EQ(textOf(w, "Fight"), "Fight!");
  EXPECT_FALSE(anyoneReleased());
  run(w, 1.0);
  EXPECT_TRUE(everyoneReleased());
}

TEST_F(StartTest, MenuReleasesItsFightersAfterTwoSeconds) {
  World w;
  ObjectSpec manager = object("GameManager");
  manager.components.push_back(component("StartFightMenu", nlohmann::json::object()));
  w.spawn(manager);
  holdEveryone();
  state::Winner::StopWin = true;
  state::StopRunToBalllllllls::StopruntoBall = true;
  run(w, kDt);
  EXPECT_FALSE(state::StopRunToBalllllllls::StopruntoBall);
  // Raised again after the first frame cleared it, to tell clearing on every frame from clearing
  // once at the start.
  state::StopRunToBalllllllls::StopruntoBall = true;
  run(w, 1.9);
  EXPECT_FALSE(state::StopRunToBalllllllls::StopruntoBall);  // cleared again every frame
  EXPECT_FALSE(anyoneReleased());
  EXPECT_TRUE(state::Winner::StopWin);
  // Together with the frames before, this takes the total just past two seconds. The fighters and
  // StopWin are let go at that point and not earlier.
  run(w, 0.1 + kFrame);
  EXPECT_TRUE(everyoneReleased());
  EXPECT_FALSE(state::Winner::StopWin);
}

// The menu: the first-play flag keeper and the tutorial overlay, whose
// animator sits on a child of the component's object.
void useMenu(World& w) {
  w.setSceneBuilder([](World& world, int) {
    ObjectSpec manager = object("GameManager");
    manager.components.push_back(component("StartGame", nlohmann::json::object()));
    manager.components.push_back(component("StartGameTut", {{"Canves", "Tutorial"}}));
    manager.children.push_back(withAnimator(object("TutorialArt")));
    world.spawnAll({shown(object("Tutorial"), false), manager});
  });
}

// Counts on the current scene's animator. A load builds a new one, so the count starts again from
// 0.
int switches(World& w) { return w.findByName("TutorialArt")->animator()->triggerCount("Switch"); }

TEST_F(StartTest, FirstPlayFlagRisesOnceAndTheOverlayShowsOnce) {
  World w;
  useMenu(w);
  w.loadSceneNow(0);
  // Longer than the six seconds the overlay needs from start to end, so one that started by
  // mistake would have fired its switch by now.
  run(w, 6.5);
  EXPECT_FALSE(isShown(w, "Tutorial"));  // never played: nothing yet
  EXPECT_EQ(switches(w), 0);

  // Called twice to show that the flag goes from 0 to 1 and no further. Only the end of the
  // overlay takes it to 2.
  w.callOperation(nullptr, "StartGame.StartGamePlaus");
  w.callOperation(nullptr, "StartGame.StartGamePlaus");
  EXPECT_EQ(state::StartGame::startGame, 1);
  run(w, kDt);
  EXPECT_EQ(keys::read(w.prefs(), keys::startGame), 1);

  // Back in the menu after the first match: the overlay, its switch at 5 s, gone at 6 s.
  w.loadSceneNow(0);
  run(w, kDt);
  EXPECT_TRUE(isShown(w, "Tutorial"));
  w.callOperation(nullptr, "StartGame.StartGamePlaus");
  EXPECT_EQ(state::StartGame::startGame, 1);
  run(w, 5.0);
  EXPECT_EQ(switches(w), 1);
  EXPECT_TRUE(isShown(w, "Tutorial"));
  EXPECT_EQ(state::StartGame::startGame, 1);
  run(w, 1.0);
  EXPECT_FALSE(isShown(w, "Tutorial"));
  EXPECT_EQ(state::StartGame::startGame, 2);
  EXPECT_EQ(keys::read(w.prefs(), keys::startGame), 2);

  w.callOperation(nullptr, "StartGame.StartGamePlaus");
  EXPECT_EQ(state::StartGame::startGame, 2);
  w.loadSceneNow(0);
  // Shown by hand before the first frame, so that finding it hidden later proves the component hid
  // it; the object is spawned hidden and would pass otherwise.
  w.findByName("Tutorial")->setActive(true);
  run(w, 7.0);
  EXPECT_FALSE(isShown(w, "Tutorial"));  // hidden at the start and never shown again
  EXPECT_EQ(switches(w), 0);
  EXPECT_EQ(w.findComponent<StartGame>()->_startGame, 2);
}

}  // namespace
}  // namespace brawl
