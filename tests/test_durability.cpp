// Progress survives a crash: what a finished frame wrote is on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/sqlite_prefs.h"
#include "platform/world.h"
#include "state/keys.h"

using namespace brawl;

namespace {
// Writes an int, a float and a string each frame. The two numbers derive from the frame count, so
// the values read back tell which frame was last saved: after three frames, 3 and 2.5 * 3 = 7.5.
struct Saver : Component {
  int frames = 0;
  void onFrame() override {
    frames++;
    keys::write(world().prefs(), keys::Healthads, frames);
    keys::write(world().prefs(), keys::HealthUp, 2.5f * static_cast<float>(frames));
    keys::write(world().prefs(), keys::lastDaliyOpen, std::string_view("638700000000000000"));
  }
};
}  // namespace

TEST(DurabilityTest, ValuesWrittenInAFinishedFrameSurviveSigkill) {
  // Built before the fork, so parent and child use the same path; the process id keeps concurrent
  // runs apart.
  auto dir =
      std::filesystem::temp_directory_path() / ("brawl-durability-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    World w(WorldOptions{
        .seed = 1, .clockStartTicks = 1, .prefs = openSqlitePrefs(dir, [](const std::string&) {})});
    w.create("saver").add<Saver>();
    for (int i = 0; i < 3; ++i) w.frame(1.0 / 60.0);
    raise(SIGKILL);  // no destructor, no quit: only the per-frame commits
    // Reached only if the signal did not end the process; the parent's WIFSIGNALED check then
    // fails.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  // Any line the store reports while reopening fails the test.
  auto prefs = openSqlitePrefs(dir, [](const std::string& line) { ADD_FAILURE() << line; });
  EXPECT_EQ(keys::read(*prefs, keys::Healthads), 3);
  EXPECT_FLOAT_EQ(keys::read(*prefs, keys::HealthUp), 7.5f);
  EXPECT_EQ(keys::read(*prefs, keys::lastDaliyOpen), "638700000000000000");
  // Closes the store before its directory is deleted.
  prefs.reset();
  std::filesystem::remove_all(dir);
}
