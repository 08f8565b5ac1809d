// The language: a new player's English and first-run panel, the toggle and
// its store, a stored value the game never writes, the three ways a screen
// gives its words in both languages, and scene data that cannot work.
#include <string>
#include <vector>

#include "state/keys.h"
#include "test_flow_fixture.h"

namespace brawl {
namespace {

using namespace flowtest;

// A menu: the language manager with its two panels and toggle button, and a
// screen whose words come as object pairs, as strings, and as a phrase a
// behaviour writes.
void spawnMenu(World& w) {
  ObjectSpec manager = object("Settings");
  manager.components.push_back(
      component("LanugueManager", {{"panel", "Panel"}, {"panelStart", "PanelStart"}}));
  manager.components.push_back(component(
      "SwitchLanugue", {{"text", {"TitleEn", "TitleAr", "HintEn", "HintAr", "NameEn", "NameAr"}},
                        {"Texts", {"PlayButton"}},
                        {"Arabic", {"العب"}},
                        {"Phrases", {"RespownLabel"}}}));
  ObjectSpec play = button("PlayButton", "Pasue.NextLevel");
  play.widget->text = "PLAY";
  w.spawnAll({manager, shown(object("Panel"), true), shown(object("PanelStart"), false),
              label("TitleEn", "Choose your language"), label("TitleAr", "اختر لغتك"),
              label("HintEn"), label("HintAr"), label("NameEn"), label("NameAr"), play,
              label("RespownLabel", "10"), button("Toggle", "LanugueManager.LanugueArbic"),
              button("Confirm", "LanugueManager.PanelStart")});
}

struct LanguageTest : FlowTest {
  World w;
  void SetUp() override {
    FlowTest::SetUp();
    w.setSceneBuilder([](World& world, int) { spawnMenu(world); });
  }
  void start(int stored = -1) {
    if (stored >= 0) keys::write(w.prefs(), keys::Lanugue, stored);
    w.loadSceneNow(0);
    w.frame(kDt);
  }
  void press(const char* name) {
    ASSERT_TRUE(w.click(*w.findByName(name))) << name;
    w.frame(kDt);
  }
  bool english() {
    return isShown(w, "TitleEn") && isShown(w, "HintEn") && isShown(w, "NameEn") &&
           !isShown(w, "TitleAr") && !isShown(w, "HintAr") && !isShown(w, "NameAr") &&
           textOf(w, "PlayButton") == "PLAY" && !w.findByName("PlayButton")->widget()->rightToLeft;
  }
  bool arabic() {
    return !isShown(w, "TitleEn") && !isShown(w, "HintEn") && !isShown(w, "NameEn") &&
           isShown(w, "TitleAr") && isShown(w, "HintAr") && isShown(w, "NameAr") &&
           textOf(w, "PlayButton") == "العب" && w.findByName("PlayButton")->widget()->rightToLeft;
  }
};

TEST_F(LanguageTest, ANewPlayerSeesEnglishAndTheFirstRunPanelUntilConfirmingIt) {
  start();
  EXPECT_EQ(state::LanugueManager::Lanugue, 0);
  EXPECT_TRUE(english());
  EXPECT_TRUE(isShown(w, "PanelStart"));
  EXPECT_FALSE(isShown(w, "Panel"));
  EXPECT_EQ(keys::read(w.prefs(), keys::LanugueStart), 0);

  press("Confirm");
  EXPECT_FALSE(isShown(w, "PanelStart"));
  EXPECT_EQ(keys::read(w.prefs(), keys::LanugueStart), 1);
  // Coming back to the menu: the panel stays away for good.
  w.loadSceneNow(0);
  w.frame(kDt);
  EXPECT_FALSE(isShown(w, "PanelStart"));
}

TEST_F(LanguageTest, EachPressSwitchesEveryTextAndTwoPressesComeBack) {
  for (int first : {0, 1}) {
    SCOPED_TRACE(first);
    state::resetAll();
    start(first);
    EXPECT_TRUE(first == 0 ? english() : arabic());
    press("Toggle");
    EXPECT_EQ(state::LanugueManager::Lanugue, 1 - first);
    EXPECT_EQ(keys::read(w.prefs(), keys::Lanugue), 1 - first);
    EXPECT_TRUE(first == 0 ? arabic() : english());
    press("Toggle");
    EXPECT_EQ(keys::read(w.prefs(), keys::Lanugue), first);
    EXPECT_TRUE(first == 0 ? english() : arabic());
  }
}

TEST_F(LanguageTest, AStoredValueOfTwoSwitchesNothingAndStaysTwo) {
  start(2);
  press("Toggle");
  press("Toggle");
  EXPECT_EQ(state::LanugueManager::Lanugue, 2);
  EXPECT_EQ(keys::read(w.prefs(), keys::Lanugue), 2);
  // Every object keeps what the scene gave it.
  for (const char* name : {"TitleEn", "TitleAr", "HintEn", "HintAr", "NameEn", "NameAr"})
    EXPECT_TRUE(isShown(w, name)) << name;
  EXPECT_EQ(textOf(w, "PlayButton"), "PLAY");
  w.findByName("RespownLabel")->widget()->text = "Respown!";
  w.frame(kDt);
  EXPECT_EQ(textOf(w, "RespownLabel"), "Respown!");
}

TEST_F(LanguageTest, AWordABehaviourWritesShowsInTheCurrentLanguage) {
  start(1);
  Widget& label = *w.findByName("RespownLabel")->widget();
  EXPECT_EQ(label.text, "10");  // digits are the same in both
  // What the respawn countdown writes in a frame, the screen shows in Arabic.
  label.text = "Respown!";
  w.frame(kDt);
  EXPECT_EQ(label.text, "عودة!");
  EXPECT_TRUE(label.rightToLeft);
  press("Toggle");
  EXPECT_EQ(label.text, "Respown!");
  EXPECT_FALSE(label.rightToLeft);
}

TEST_F(LanguageTest, ScenesWhoseWordsCannotPairUpDoNotLoad) {
  struct Case {
    nlohmann::json fields;
    const char* field;
  };
  const Case cases[] = {
      {{{"text", {"A", "B", "C"}}}, "SwitchLanugue.text"},
      {{{"Texts", {"A", "B"}}, {"Arabic", {"أ"}}}, "SwitchLanugue.Arabic"},
      {{{"Texts", {"A"}}, {"Arabic", {"أ"}}, {"English", {"a", "b"}}}, "SwitchLanugue.English"},
      {{{"Arabic", {"أ"}}}, "SwitchLanugue.Arabic"},  // its own object has no widget
      {{{"Texts", {"Plain"}}, {"Arabic", {"أ"}}}, "SwitchLanugue.Texts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    World world;
    ObjectSpec screen = object("Screen");
    screen.components.push_back(component("SwitchLanugue", c.fields));
    try {
      world.spawnAll({screen, label("A"), label("B"), label("C"), object("Plain")});
      ADD_FAILURE() << "loaded";
    } catch (const SpawnError& e) {
      EXPECT_EQ(e.object, "Screen");
      EXPECT_EQ(e.field, c.field);
    }
  }
}

}  // namespace
}  // namespace brawl
