// The notice that progress is not being saved: along the bottom of the
// picture while the store cannot write, in the game's language, and nowhere
// while it saves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/save_notice.h"
#include "frontend/screen.h"
#include "frontend_fixture.h"
#include "platform/sqlite_prefs.h"
#include "state/keys.h"

namespace brawl {
namespace {

using testing::Canvas;
using testing::Rgb;
using testing::TempFolder;

// The notice's fill; nothing else on the menu is this red.
constexpr Rgb kNoticeRed{178, 34, 52};

// Pixels of the notice's colour along the bottom of the menu, drawn on a
// store in `dir` as the game finds it.
int noticePixels(const TempFolder& dir, int language) {
  state::resetAll();
  GameConfig config;
  config.prefsDir = dir.path();
  config.clockStartTicks = 638'000'000'000'000'000;
  config.warn = [](const std::string&) {};
  config.beforeFirstScene = [&](World& w) {
    keys::write(w.prefs(), keys::LanugueStart, 1);
    keys::write(w.prefs(), keys::Lanugue, language);
  };
  auto world = makeGame(config);
  Canvas canvas(1600, 900);
  fe::Screen screen(*world, canvas.renderer(), testing::fonts());
  screen.noticeScene();
  for (int i = 0; i < 90; ++i) screen.step(1.0 / 60.0);
  canvas.clear();
  screen.draw(canvas.w(), canvas.h(), 0);
  return canvas.count(kNoticeRed, 300, 820, 1300, 900, 12);
}

TEST(SaveNotice, ShowsWhileAnotherCopyHasTheFolderAndNotWhileTheGameSaves) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language ? "Arabic" : "English");
    TempFolder alone("brawl-notice-");
    EXPECT_EQ(noticePixels(alone, language), 0);

    TempFolder shared("brawl-notice-");
    auto other = openSqlitePrefs(shared.path(), [](const std::string&) {});
    EXPECT_GT(noticePixels(shared, language), 10000);
  }
}

TEST(SaveNotice, SaysWhatStopsTheSaving) {
  struct Case {
    SaveStatus status;
    const char* english;
  };
  const Case cases[] = {
      {{.problem = SaveProblem::None}, nullptr},
      {{.problem = SaveProblem::DiskFull, .unsaved = 3}, "progress can't be saved: disk full"},
      {{.problem = SaveProblem::InUse, .never = true},
       "another copy of the game is running: progress here isn't saved"},
      {{.problem = SaveProblem::Locked, .never = true},
       "progress can't be read: this game isn't saved"},
      {{.problem = SaveProblem::ReadOnly}, "progress can't be saved: the folder is read-only"},
  };
  for (const Case& c : cases) {
    const fe::SaveNotice* n = fe::saveNotice(c.status);
    if (!c.english) {
      EXPECT_EQ(n, nullptr);
      continue;
    }
    ASSERT_NE(n, nullptr) << c.english;
    EXPECT_EQ(n->english, c.english);
    EXPECT_FALSE(n->arabic.empty()) << c.english;
  }
}

}  // namespace
}  // namespace brawl
