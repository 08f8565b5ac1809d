// The preferences store on a disk that fills up or cannot be written, and two
// copies of the game on one data folder. The disk is a small tmpfs mounted for
// the test (root only: skipped with a message otherwise) and unmounted however
// the test ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "platform/prefs.h"
#include "platform/sqlite_prefs.h"
#include "platform/world.h"
#include "scene_fixture.h"
#include "sim/replay.h"
#include "sim/sim.h"
#include "state/shared.h"

namespace brawl {
namespace {

namespace fs = std::filesystem;
using brawl::testing::TempFolder;

struct Warnings {
  std::vector<std::string> lines;
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
  bool any(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// A tmpfs of `kBytes` at a fresh folder.
class TinyDisk : public ::testing::Test {
 protected:
  static constexpr const char* kBytes = "1m";

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small filesystem";
    if (::mount("tmpfs", mnt_.path().c_str(), "tmpfs", 0,
                (std::string("size=") + kBytes + ",mode=0755").c_str()) != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
    store_ = mnt_.path() / "brawl";
  }

  void TearDown() override {
    if (!mounted_) return;
    if (readOnly_) remount(false);
    ::umount2(mnt_.path().c_str(), MNT_DETACH);
  }

  // Takes every free byte with a file of its own.
  void fill() {
    std::FILE* f = std::fopen((mnt_.path() / "filler").c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    // A last few bytes, below a block.
    std::FILE* g = std::fopen((mnt_.path() / "filler2").c_str(), "ab");
    if (g) {
      while (std::fputc('x', g) != EOF && std::fflush(g) == 0) {
      }
      std::fclose(g);
    }
  }
  void free() {
    fs::remove(mnt_.path() / "filler");
    fs::remove(mnt_.path() / "filler2");
  }
  void remount(bool readOnly) {
    ASSERT_EQ(::mount("tmpfs", mnt_.path().c_str(), "tmpfs",
                      MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr),
              0)
        << std::strerror(errno);
    readOnly_ = readOnly;
  }

  std::unique_ptr<Prefs> open() { return openSqlitePrefs(store_, warnings_.sink()); }

  TempFolder mnt_{"brawl-disk-"};
  fs::path store_;
  Warnings warnings_;
  bool mounted_ = false, readOnly_ = false;
};

// Fill the disk, play on, free it: every value written in between is stored,
// and the one line while it was full says so.
TEST_F(TinyDisk, AFullDiskKeepsEveryValueUntilThereIsRoom) {
  auto prefs = open();
  prefs->setInt("Coin", 99999);
  prefs->commit();
  ASSERT_EQ(prefs->saveStatus().problem, SaveProblem::None);

  fill();
  // A game's worth of frames, each changing a few values; new keys need new
  // pages, which a full disk does not have.
  bool sawFull = false;
  for (int frame = 1; frame <= 400; ++frame) {
    prefs->setInt("TimeRate", frame);
    prefs->setString("key-" + std::to_string(frame),
                     std::string(120, static_cast<char>('a' + frame % 26)));
    prefs->commit();
    sawFull = sawFull || prefs->saveStatus().problem == SaveProblem::DiskFull;
  }
  EXPECT_TRUE(sawFull) << joined(warnings_.lines);
  EXPECT_GT(prefs->saveStatus().unsaved, 0u);
  ASSERT_EQ(warnings_.lines.size(), 1u) << joined(warnings_.lines);
  EXPECT_NE(warnings_.lines[0].find("disk full"), std::string::npos) << warnings_.lines[0];
  EXPECT_EQ(prefs->getInt("TimeRate"), 400);

  free();
  prefs->commit();
  EXPECT_EQ(prefs->saveStatus().problem, SaveProblem::None);
  EXPECT_EQ(prefs->saveStatus().unsaved, 0u);
  prefs.reset();

  auto reopened = open();
  EXPECT_EQ(reopened->getInt("Coin"), 99999);
  EXPECT_EQ(reopened->getInt("TimeRate"), 400);
  for (int frame = 1; frame <= 400; ++frame)
    ASSERT_EQ(reopened->getString("key-" + std::to_string(frame)),
              std::string(120, static_cast<char>('a' + frame % 26)))
        << "frame " << frame;
  EXPECT_EQ(warnings_.lines.size(), 1u) << joined(warnings_.lines);
}

// The log stays small: a long run of saves on a roomy disk never grows it
// past a few dozen pages.
TEST_F(TinyDisk, TheLogStaysSmall) {
  auto prefs = open();
  for (int frame = 1; frame <= 3000; ++frame) {
    prefs->setInt("TimeRate", frame);
    prefs->setString("lastDaliyOpen", std::to_string(638700000000000000 + frame));
    prefs->commit();
  }
  EXPECT_LE(fs::file_size(store_ / "prefs.sqlite-wal"), 256u << 10);
  EXPECT_TRUE(warnings_.lines.empty()) << joined(warnings_.lines);
}

// A disk that is full or read-only when the game starts: the real progress
// is read, the run plays on it, and saves once it can.
TEST_F(TinyDisk, AStoreThatCannotBeWrittenAtStartIsStillRead) {
  struct Case {
    const char* label;
    SaveProblem problem;
    const char* words;
  };
  const Case cases[] = {{"full disk", SaveProblem::DiskFull, "disk full"},
                        {"read-only folder", SaveProblem::ReadOnly, "read-only"}};
  int coin = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    warnings_.lines.clear();
    {
      auto prefs = open();
      prefs->setInt("Coin", ++coin);
      prefs->setString("Lanugue", "1");
    }
    if (c.problem == SaveProblem::DiskFull)
      fill();
    else
      remount(true);
    auto prefs = open();
    EXPECT_EQ(prefs->getInt("Coin"), coin) << joined(warnings_.lines);
    EXPECT_EQ(prefs->getString("Lanugue"), "1");
    EXPECT_EQ(prefs->saveStatus().problem, c.problem);
    EXPECT_FALSE(prefs->saveStatus().never);
    ASSERT_EQ(warnings_.lines.size(), 1u) << joined(warnings_.lines);
    EXPECT_NE(warnings_.lines[0].find(c.words), std::string::npos) << warnings_.lines[0];

    prefs->setInt("Levels", coin);
    prefs->commit();
    EXPECT_EQ(prefs->saveStatus().unsaved, 1u);

    if (c.problem == SaveProblem::DiskFull)
      free();
    else
      remount(false);
    prefs->commit();
    EXPECT_EQ(prefs->saveStatus().problem, SaveProblem::None);
    prefs.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("Coin"), coin);
    EXPECT_EQ(reopened->getInt("Levels"), coin);
  }
}

// `brawl sim` on a full disk: it plays on the stored progress, says so in
// one line, and its exit status tells that the run's progress was not saved.
TEST_F(TinyDisk, AHeadlessRunWhoseLastSaveFailedExitsNonZero) {
  {
    auto prefs = open();
    prefs->setInt("Coin", 99999);
    prefs->setInt("TimeRate", 25);
    prefs->setInt("LanugueStart", 1);
  }
  fill();
  const fs::path err = mnt_.path().parent_path() / ("brawl-disk-err-" + std::to_string(getpid()));
  const std::string cmd = std::string(BRAWL_EXE) + " sim --scene 0 --seconds 1 --data-dir " +
                          store_.string() + " --dump - 2>" + err.string();
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  std::ifstream in(err);
  std::string errText{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(err);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << errText;
  EXPECT_NE(errText.find("disk full"), std::string::npos) << errText;
  const auto dump = nlohmann::json::parse(out);
  EXPECT_EQ(dump["prefs"]["Coin"], 99999) << "the run plays on the stored progress";
  EXPECT_GT(dump["prefs"]["TimeRate"].get<int>(), 25);

  free();
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("TimeRate"), 25) << "what the failed run did is not on disk";
}

// `--record` onto a full disk: the recording says it stopped, and the game's
// exit status follows it (main.cpp).
TEST_F(TinyDisk, ARecordingOntoAFullDiskSaysSoInOneLine) {
  fill();
  TempFolder prefs;
  state::resetAll();
  GameConfig config;
  config.prefsDir = prefs.path();
  config.clockStartTicks = 638'000'000'000'000'000;
  const fs::path file = mnt_.path() / "run.replay";
  ReplayRecorder recorder(file, config.dataDir, 4.0);
  config.beforeFirstScene = [&](World& w) { recorder.begin(w, config); };
  ::testing::internal::CaptureStderr();
  auto world = makeGame(config);
  recorder.attach(*world);
  for (int i = 0; i < 30; ++i) {
    recorder.beforeStep(*world, false);
    world->frame(kReplayStep);
    recorder.afterStep(*world);
  }
  recorder.detach(*world);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(recorder.failed());
  EXPECT_EQ(err, "brawl: cannot write the replay " + file.string() +
                     " (No space left on device); the recording stops at step 0\n");

  // A headless recording's exit status follows it.
  world.reset();
  std::ostringstream out, said;
  ::testing::internal::CaptureStderr();
  const int code = runSim({"--record", file.string(), "--seconds", "1"}, out, said);
  const std::string simErr = ::testing::internal::GetCapturedStderr() + said.str();
  EXPECT_EQ(code, 1) << simErr;
  EXPECT_EQ(std::count(simErr.begin(), simErr.end(), '\n'), 1) << simErr;
}

// ---- Two copies of the game on one data folder.

TEST(TwoCopies, TheSecondStoreOnAFolderNeverWritesIt) {
  TempFolder dir;
  Warnings first, second;
  auto a = openSqlitePrefs(dir.path(), first.sink());
  a->setInt("Coin", 99999);
  a->commit();
  auto b = openSqlitePrefs(dir.path(), second.sink());
  EXPECT_EQ(b->getInt("Coin"), 99999) << "it still reads the progress";
  EXPECT_EQ(b->saveStatus().problem, SaveProblem::InUse);
  EXPECT_TRUE(b->saveStatus().never);
  ASSERT_EQ(second.lines.size(), 1u) << joined(second.lines);
  EXPECT_NE(second.lines[0].find("another copy of the game"), std::string::npos);
  b->setInt("Coin", 4910);
  b->commit();
  b.reset();
  a->setInt("Levels", 3);
  a.reset();
  EXPECT_TRUE(first.lines.empty()) << joined(first.lines);
  auto c = openSqlitePrefs(dir.path(), first.sink());
  EXPECT_EQ(c->getInt("Coin"), 99999);
  EXPECT_EQ(c->getInt("Levels"), 3);
  EXPECT_EQ(c->saveStatus().problem, SaveProblem::None) << "the lock went with its holder";
}

// A game whose folder another copy has writes nothing there: its analytics
// events neither.
TEST(TwoCopies, TheSecondGameWritesNoAnalyticsEither) {
  TempFolder dir;
  auto first = openSqlitePrefs(dir.path(), [](const std::string&) {});
  state::resetAll();
  GameConfig config;
  config.prefsDir = dir.path();
  config.clockStartTicks = 638'000'000'000'000'000;
  config.warn = [](const std::string&) {};
  auto world = makeGame(config);
  for (int i = 0; i < 60; ++i) world->frame(1.0 / 60.0);
  EXPECT_TRUE(world->analytics().collectionEnabled());
  world->loadSceneNow(1);
  EXPECT_FALSE(fs::exists(dir.path() / "analytics.jsonl"));
}

// Two game processes: the second refuses in one line and exits 1; the
// first's values are intact; a killed first leaves no lock behind.
TEST(TwoCopies, ASecondGameProcessRefusesTheFolder) {
  TempFolder dir;
  const fs::path store = dir.path() / "store";
  const auto first = dir.write("first.json", R"({"Coin": 99999, "LanugueStart": 1})");
  const auto second = dir.write("second.json", R"({"Coin": 4910})");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(BRAWL_EXE, BRAWL_EXE, "sim", "--data-dir", store.c_str(), "--prefs", first.c_str(),
            "--seconds", "100000", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Until the first has its store and is playing on it.
  std::string stored;
  for (int i = 0; i < 500 && stored.find("99999") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    FILE* p = popen(("sqlite3 -readonly " + (store / "prefs.sqlite").string() +
                     " \"SELECT value FROM prefs WHERE key = 'Coin'\" 2>/dev/null")
                        .c_str(),
                    "r");
    char buf[64] = {};
    if (p) {
      stored = fgets(buf, sizeof buf, p) ? buf : "";
      pclose(p);
    }
  }
  int code = -1;
  std::string err;
  {
    const std::string cmd = std::string(BRAWL_EXE) + " sim --data-dir " + store.string() +
                            " --prefs " + second.string() + " --seconds 1 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) err.append(buf, n);
    const int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_NE(stored.find("99999"), std::string::npos) << "the first game never saved";
  EXPECT_EQ(code, 1) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("another copy of the game is using " + store.string()), std::string::npos)
      << err;

  Warnings w;
  auto prefs = openSqlitePrefs(store, w.sink());
  EXPECT_EQ(prefs->getInt("Coin"), 99999);
  EXPECT_EQ(prefs->saveStatus().problem, SaveProblem::None) << joined(w.lines);
  EXPECT_TRUE(w.lines.empty()) << joined(w.lines);
}

}  // namespace
}  // namespace brawl
