// The rate prompt's schedule, its stars and what a submitted rating does; the
// analytics service switched on at start and what it keeps.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/analytics_file.h"
#include "scene_fixture.h"
#include "settings/rate_game.h"
#include "state/keys.h"
#include "test_flow_fixture.h"

namespace brawl {
namespace {

using namespace flowtest;

// Makes an object whose widget is an image with the given picture. The colour stays at the
// widget's default, which the star test uses to tell an emptied star from a filled one.
ObjectSpec image(std::string name, std::string picture) {
  ObjectSpec s = object(std::move(name));
  s.widget = Widget{};
  s.widget->kind = WidgetKind::Image;
  s.widget->picture = std::move(picture);
  return s;
}

// The prompt: five stars, the two pictures, and the manager.
void spawnPrompt(World& w) {
  ObjectSpec rate = object("Settings");
  // The order of the Star list matters: the five stars from the left, then the image for a filled
  // star, then the one for an empty star.
  rate.components.push_back(component(
      "RateGame",
      {{"Star", {"S1", "S2", "S3", "S4", "S5", "Full", "Empty"}}, {"panel", "RatePanel"}}));
  std::vector<ObjectSpec> specs{rate, object("RatePanel"), image("Full", "star"),
                                image("Empty", "starEmpty")};
  // Index 2 is Full, after Settings and RatePanel. Its colour differs from the default so that a
  // star which takes the picture but not the colour is caught.
  specs[2].widget->color = Color{255, 209, 102, 255};
  for (const char* s : {"S1", "S2", "S3", "S4", "S5"}) specs.push_back(image(s, "starEmpty"));
  w.spawnAll(specs);
}

struct RateTest : FlowTest {
  World w;
  // The counter is stored before the scene loads, so that the new manager finds it. By the end of
  // the one frame it has gone up by one: start(14) leaves 15. StopRate is cleared because an
  // earlier case on the same world may have left it at 1.
  void start(int storedCounter) {
    keys::write(w.prefs(), keys::TimeRate, storedCounter);
    keys::write(w.prefs(), keys::StopRate, 0);
    w.setSceneBuilder([](World& world, int) { spawnPrompt(world); });
    w.loadSceneNow(0);
    w.frame(kDt);
  }
  void call(const std::string& op) {
    ASSERT_TRUE(w.callOperation(nullptr, "RateGame." + op)) << op;
  }
  std::string stars() {  // '*' filled, '.' empty, from the left
    std::string out;
    for (const char* s : {"S1", "S2", "S3", "S4", "S5"})
      out += w.findByName(s)->widget()->picture == "star" ? '*' : '.';
    return out;
  }
  int stored(keys::Key<std::int32_t> key) { return keys::read(w.prefs(), key); }
};

TEST_F(RateTest, ThePromptShowsOnceTheCounterHasPassedNine) {
  // The value stored before this start decides: 9 becomes 10 with the panel hidden, 10 becomes 11
  // with the panel shown.
  for (int counter : {0, 9, 10, 40}) {
    SCOPED_TRACE(counter);
    state::resetAll();
    start(counter);
    EXPECT_EQ(isShown(w, "RatePanel"), counter > 9);
    EXPECT_EQ(stored(keys::TimeRate), counter + 1);
  }
}

TEST_F(RateTest, StarsFillFromTheLeftAndTheLastChoiceCounts) {
  start(10);
  EXPECT_EQ(stars(), ".....");
  const std::pair<const char*, const char*> picks[] = {
      {"Star3", "***.."}, {"Star5", "*****"}, {"Star1", "*...."}, {"Star2", "**..."}};
  for (auto [op, shown] : picks) {
    call(op);
    EXPECT_EQ(stars(), shown) << op;
  }
  EXPECT_EQ(w.findByName("S2")->widget()->color, (Color{255, 209, 102, 255}));
  // S3 was filled by the first two picks and emptied by Star1, so its colour must have gone back
  // to the default along with its picture.
  EXPECT_EQ(w.findByName("S3")->widget()->color, (Color{}));
}

TEST_F(RateTest, ASubmittedRatingEndsThePromptAndOnlyFiveStarsOpenTheStorePage) {
  struct Case {
    std::vector<std::string> stars;  // chosen in order
    int numperStar;                  // set from outside before any star
    int opened;
    bool panelStays;
  };
  // Star5 followed by Star2 opens nothing, as the last choice replaces the earlier one. Submitting
  // with no star chosen also ends the prompt, without the store page.
  const Case cases[] = {
      {{}, 0, 0, false},        {{"Star3"}, 0, 0, false},
      {{"Star5"}, 0, 1, false}, {{"Star5", "Star2"}, 0, 0, false},
      {{}, 7, 0, true},  // a value no star gives: only the end is stored, the prompt stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.stars) + " " + std::to_string(c.numperStar));
    state::resetAll();
    w.urls().opened.clear();
    start(12);
    ASSERT_TRUE(isShown(w, "RatePanel"));
    // Set after start(), which loads the scene and so builds a new RateGame.
    w.findComponent<RateGame>()->NumperStar = c.numperStar;
    for (auto& s : c.stars) call(s);
    call("RateNow");
    w.frame(kDt);
    EXPECT_EQ(stored(keys::StopRate), 1);
    EXPECT_EQ(isShown(w, "RatePanel"), c.panelStays);
    ASSERT_EQ(w.urls().opened.size(), static_cast<std::size_t>(c.opened));
    if (c.opened) {
      EXPECT_EQ(w.urls().opened[0], RateGame::storePage());
    }
    // Never again, however often the player comes back.
    w.loadSceneNow(0);
    // This load skips start(), so StopRate still holds the 1 that RateNow stored.
    w.frame(kDt);
    EXPECT_FALSE(isShown(w, "RatePanel"));
    EXPECT_EQ(w.urls().opened.size(), static_cast<std::size_t>(c.opened));
  }
}

TEST_F(RateTest, NotNowStoresZeroInTheSameFrameAndTheCountStartsAgain) {
  start(14);  // 15 once started
  ASSERT_TRUE(isShown(w, "RatePanel"));
  ASSERT_EQ(state::RateGame::TimeRate, 15);
  call("NotNow");
  w.frame(kDt);
  EXPECT_EQ(stored(keys::TimeRate), 0);
  EXPECT_FALSE(isShown(w, "RatePanel"));
  EXPECT_EQ(stored(keys::StopRate), 0);
  // Loading without start() keeps the stored 0. This visit raises it to 1, far below the 10 that
  // must be stored before the panel shows.
  w.loadSceneNow(0);
  w.frame(kDt);
  EXPECT_EQ(stored(keys::TimeRate), 1);
  EXPECT_FALSE(isShown(w, "RatePanel"));
}

TEST_F(RateTest, ThePromptNeedsItsSevenImages) {
  ObjectSpec rate = object("Settings");
  // Both names exist as objects, so the load can't fail for a missing star; the list is simply too
  // short.
  rate.components.push_back(component("RateGame", {{"Star", {"A", "B"}}}));
  try {
    w.spawnAll({rate, object("A"), object("B")});
    ADD_FAILURE() << "loaded";
  } catch (const SpawnError& e) {
    EXPECT_EQ(e.field, "RateGame.Star");
  }
}

// ---- analytics

TEST_F(RateTest, AnalyticsRecordNothingUntilTheStartUpCheckSwitchesCollectionOn) {
  std::vector<std::string> lines;
  w.analytics().setSink([&](const std::string& l) { lines.push_back(l); });
  // Logged while collection is off, this event is dropped and not held back for later: the second
  // line below carries scene 3, not 0.
  w.analytics().logEvent("screen_view", {{"scene", std::int64_t{0}}});
  ObjectSpec manager = object("Analytics");
  manager.components.push_back(component("ManagerAnalytics", nlohmann::json::object()));
  w.spawnAll({manager});
  w.frame(kDt);  // starts, asks for the check
  w.frame(kDt);  // the check completes
  EXPECT_TRUE(w.analytics().collectionEnabled());
  w.analytics().logEvent("screen_view", {{"scene", std::int64_t{3}}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "session_start");
  auto view = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(view["event"], "screen_view");
  EXPECT_EQ(view["scene"], 3);
}

TEST_F(RateTest, TheGameKeepsItsAnalyticsAsJsonLinesInThePlayersDataFolder) {
  testing::TempFolder data;
  GameConfig config;
  config.prefsDir = data.path();
  config.clockStartTicks = 638'000'000'000'000'000;  // 2022-09-28 22:13:20
  auto game = makeGame(config);
  EXPECT_FALSE(std::filesystem::exists(data.path() / kAnalyticsFile));  // nothing yet
  run(*game, 0.5);
  game->loadScene(1);
  run(*game, 0.5);
  std::ifstream in(data.path() / kAnalyticsFile);
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "session_start");
  // The event falls within the first second of the run and its time is written in whole seconds,
  // so it still reads as the start time.
  EXPECT_EQ(events[0]["time"], "2022-09-28T22:13:20");
  EXPECT_EQ(events[1]["event"], "screen_view");
  EXPECT_EQ(events[1]["scene"], 1);
}

// The file stays bounded: past its size it becomes the one old file kept and
// a new one starts, losing no line of the newer ones; a pipe in its place is
// refused in one line instead of holding the game up before its first frame.
TEST_F(RateTest, TheAnalyticsFileIsCappedAndOnlyEverARegularFile) {
  testing::TempFolder data;
  const std::filesystem::path file = data.path() / kAnalyticsFile;
  std::vector<std::string> warnings;
  auto sink = appendLinesTo(
      file, [&](const std::string& l) { warnings.push_back(l); }, 1000);
  // A line is 11 characters and a newline, so 100 lines make about 1200 bytes: past the cap of
  // 1000, yet within two files of that size. Counting from 1000 keeps the lines equally long.
  for (int i = 0; i < 100; ++i) sink("{\"n\": " + std::to_string(1000 + i) + "}");
  const auto linesOf = [](const std::filesystem::path& f) {
    std::ifstream in(f);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  const auto now = linesOf(file), old = linesOf(file.string() + ".1");
  EXPECT_LE(std::filesystem::file_size(file), 1000u);
  EXPECT_LE(std::filesystem::file_size(file.string() + ".1"), 1000u);
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(now.back(), "{\"n\": 1099}");
  ASSERT_FALSE(old.empty());
  // If the new file holds 17 lines, 1083 to 1099, the old one must end with 1082. A line lost or
  // repeated at the change would break this.
  EXPECT_EQ(old.back(), "{\"n\": " + std::to_string(1099 - now.size()) + "}")
      << "the old file ends where the new one starts";
  EXPECT_TRUE(warnings.empty());

  const std::filesystem::path fifo = data.path() / "pipe.jsonl";
  // Opening a pipe for writing normally waits until something opens it for reading, and nothing
  // here does, so a plain open would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto piped = appendLinesTo(fifo, [&](const std::string& l) { warnings.push_back(l); });
  piped("{}");
  piped("{}");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "brawl: cannot write " + fifo.string() +
                             " (a pipe, not a regular file); analytics events are not kept");
}

}  // namespace
}  // namespace brawl
