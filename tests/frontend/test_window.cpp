// The game in a real window on a virtual display: a screenshot of an arena
// shows the arena and the four fighters in their colours; without any display
// the game says so in one line and exits 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frontend/png.h"
#include "frontend/window.h"
#include "platform/sqlite_prefs.h"
#include "state/keys.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------ processes

std::optional<std::string> onPath(const std::string& exe) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string p = path;
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    fs::path candidate = fs::path(p.substr(start, end - start)) / exe;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

// Under the sanitizers the windowed game runs with leak checks off: the
// display and audio drivers SDL loads at run time keep allocations it never
// frees, which are not ours to fix. Everything else still reports.
std::string windowAsanOptions() {
  const char* own = std::getenv("ASAN_OPTIONS");
  return std::string(own ? own : "") + (own && *own ? ":" : "") + "detect_leaks=0";
}

// The current environment without `drop`, plus `add`.
std::vector<std::string> environment(const std::set<std::string>& drop,
                                     const std::map<std::string, std::string>& add) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    std::string key = kv.substr(0, kv.find('='));
    if (!drop.count(key) && !add.count(key)) out.push_back(kv);
  }
  for (auto& [k, v] : add) out.push_back(k + "=" + v);
  return out;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const fs::path& stdoutFile, const fs::path& stderrFile) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int out = ::open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) dup2(out, 1);
  if (err >= 0) dup2(err, 2);
  int in = ::open("/dev/null", O_RDONLY);
  if (in >= 0) dup2(in, 0);
  std::vector<char*> a, e;
  for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  execve(a[0], a.data(), e.data());
  _exit(127);
}

// Waits for the child; kills it when it has not finished after `limit`.
std::optional<int> waitFor(pid_t pid, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The process id an X server wrote into its lock file (-1: none yet).
pid_t lockOwner(const fs::path& lock) {
  std::ifstream in(lock);
  long pid = -1;
  if (!(in >> pid)) return -1;
  return static_cast<pid_t>(pid);
}

// A virtual X display of our own, gone with the object.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& xvfb, const fs::path& logDir) {
    for (int n = 91; n < 160 && pid_ <= 0; ++n) {
      fs::path socket = "/tmp/.X11-unix/X" + std::to_string(n);
      fs::path lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (fs::exists(socket) || fs::exists(lock)) continue;
      pid_t pid =
          spawn({xvfb, ":" + std::to_string(n), "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
                environment({}, {}), logDir / "xvfb.out", logDir / "xvfb.err");
      // Ready once its socket appears and its lock names it: another test may
      // have started a server on the same number a moment before, and ours then
      // exits while that one's socket is there.
      for (int i = 0; i < 500; ++i) {
        if (fs::exists(socket) && lockOwner(lock) == pid) {
          pid_ = pid;
          display_ = n;
          break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (pid_ <= 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (!waitFor(pid_, std::chrono::seconds(10))) kill(pid_, SIGKILL);
    }
  }
  bool ok() const { return pid_ > 0; }
  std::string name() const { return ":" + std::to_string(display_); }

 private:
  pid_t pid_ = -1;
  int display_ = -1;
};

// ------------------------------------------------------------------ pictures

struct Rgb {
  int r, g, b;
};

int pixelsNear(const brawl::fe::RgbImage& img, Rgb c, int tolerance) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
    if (std::abs(img.rgb[i] - c.r) <= tolerance && std::abs(img.rgb[i + 1] - c.g) <= tolerance &&
        std::abs(img.rgb[i + 2] - c.b) <= tolerance)
      ++n;
  return n;
}

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() /
           ("brawl-window-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Each test's own folder; a virtual display for those that open a window.
class WindowTest : public ::testing::Test {
 protected:
  TempDir tmp;
  std::unique_ptr<VirtualDisplay> display;
  std::vector<std::string> env;  // a game's on the display

  // False when the test is skipped (no Xvfb) or has failed (Xvfb did not start).
  bool openDisplay() {
    open();
    return display != nullptr;
  }

 private:
  void open() {
    auto xvfb = onPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed: no virtual display to open a window on";
    auto opened = std::make_unique<VirtualDisplay>(*xvfb, tmp.path);
    ASSERT_TRUE(opened->ok()) << "Xvfb did not start: " << readFile(tmp.path / "xvfb.err");
    env = environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ASAN_OPTIONS"},
                      {{"DISPLAY", opened->name()},
                       {"SDL_AUDIODRIVER", "dummy"},
                       {"ASAN_OPTIONS", windowAsanOptions()}});
    display = std::move(opened);
  }
};

}  // namespace

TEST_F(WindowTest, ScreenshotOfAnArenaShowsTheArenaAndTheFourFighters) {
  if (!openDisplay()) return;

  // Before "Fight!" ends the countdown: a fighter caught in a hit flash would
  // show less of its colour.
  fs::path shot = tmp.path / "arena.png";
  pid_t pid = spawn({BRAWL_EXE, "--scene", "1", "--seed", "1", "--screenshot", shot.string(),
                     "--after", "3.5", "--data-dir", (tmp.path / "data").string()},
                    env, tmp.path / "out.txt", tmp.path / "err.txt");
  auto code = waitFor(pid, std::chrono::seconds(240));
  ASSERT_TRUE(code.has_value()) << "the game did not exit after its screenshot";
  ASSERT_EQ(*code, 0) << readFile(tmp.path / "err.txt");

  std::string error;
  auto read = brawl::fe::readPng(shot, &error);
  ASSERT_TRUE(read) << error;
  const brawl::fe::RgbImage& img = *read;
  EXPECT_EQ(img.w, 1280);
  EXPECT_EQ(img.h, 720);
  // Not blank: a drawn scene has many colours and no colour covering most of it.
  std::map<std::uint32_t, int> colours;
  for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
    colours[(img.rgb[i] << 16) | (img.rgb[i + 1] << 8) | img.rgb[i + 2]]++;
  EXPECT_GT(colours.size(), 1000u);
  int commonest = 0;
  for (auto& [c, n] : colours) commonest = std::max(commonest, n);
  EXPECT_LT(commonest, img.w * img.h / 2);

  // Each slot colour fills some of the picture (the fighters' bodies).
  const std::pair<const char*, Rgb> slots[] = {{"player #3d7bff", {0x3d, 0x7b, 0xff}},
                                               {"slot 1 #ff8c1a", {0xff, 0x8c, 0x1a}},
                                               {"slot 2 #2ecc71", {0x2e, 0xcc, 0x71}},
                                               {"slot 3 #e040fb", {0xe0, 0x40, 0xfb}}};
  for (auto& [name, rgb] : slots) EXPECT_GE(pixelsNear(img, rgb, 6), 40) << name;
}

// The real window, driven by xdotool's key presses alone from a first launch:
// Return takes the language panel's OK, then PLAY, and the first arena starts
// (its visit is counted in the store, after the menu's).
TEST_F(WindowTest, KeysAloneTakeAFirstLaunchFromTheMenuToAnArena) {
  auto xdotool = onPath("xdotool");
  if (!xdotool) GTEST_SKIP() << "xdotool is not installed: nothing to press the window's keys";
  if (!openDisplay()) return;
  const fs::path data = tmp.path / "data";
  pid_t game = spawn({BRAWL_EXE, "--data-dir", data.string()}, env, tmp.path / "out.txt",
                     tmp.path / "err.txt");
  auto tool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), *xdotool);
    pid_t pid = spawn(args, env, tmp.path / "xdotool.out", tmp.path / "xdotool.err");
    return waitFor(pid, std::chrono::seconds(60)) == std::optional<int>(0);
  };
  ASSERT_TRUE(tool({"search", "--sync", "--onlyvisible", "--name", "^Brawl$"}))
      << "no game window: " << readFile(tmp.path / "err.txt");
  const std::string window = readFile(tmp.path / "xdotool.out").substr(0, 20);
  auto visits = [&] {
    auto prefs = brawl::openSqlitePrefs(data, [](const std::string&) {});
    return brawl::keys::read(*prefs, brawl::keys::Healthads);
  };
  // Return until the arena counts its visit: presses before the menu has
  // opened do nothing, and Return plays no part in a match.
  int seen = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (seen < 2 && std::chrono::steady_clock::now() < deadline) {
    tool({"windowfocus", window});
    tool({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    seen = visits();
  }
  kill(game, SIGTERM);
  auto code = waitFor(game, std::chrono::seconds(60));
  ASSERT_TRUE(code.has_value()) << "the game did not close";
  EXPECT_EQ(*code, 0) << readFile(tmp.path / "err.txt");
  EXPECT_GE(visits(), 2) << "the first arena never started";
  auto prefs = brawl::openSqlitePrefs(data, [](const std::string&) {});
  EXPECT_EQ(brawl::keys::read(*prefs, brawl::keys::LanugueStart), 1);
  EXPECT_EQ(brawl::keys::read(*prefs, brawl::keys::startGame), 1);
}

TEST(WindowRenderer, AnOpenGlThatDrawsOnTheCpuIsPassedOver) {
  const std::pair<const char*, bool> drivers[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"SWR (LLVM 12.0.0, 256 bits)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},
  };
  for (auto& [name, software] : drivers)
    EXPECT_EQ(brawl::rendererIsSoftware(name), software) << name;
}

// A virtual display has no GPU: whatever OpenGL it offers draws on the CPU,
// so the window draws with the software renderer unless told otherwise.
TEST_F(WindowTest, WithoutAGpuTheWindowDrawsWithTheSoftwareRendererUnlessOneIsNamed) {
  if (!openDisplay()) return;
  for (const char* named : {"", "software"}) {
    std::vector<std::string> runEnv;
    for (const std::string& e : env)
      if (e.rfind("SDL_RENDER_DRIVER=", 0) != 0) runEnv.push_back(e);
    if (*named) runEnv.push_back(std::string("SDL_RENDER_DRIVER=") + named);
    pid_t pid = spawn({BRAWL_EXE, "--screenshot", (tmp.path / "menu.png").string(), "--after",
                       "0.2", "--frame-stats", "--data-dir", (tmp.path / "data").string()},
                      runEnv, tmp.path / "out.txt", tmp.path / "err.txt");
    auto code = waitFor(pid, std::chrono::seconds(120));
    ASSERT_TRUE(code.has_value()) << "the game did not exit after its screenshot";
    ASSERT_EQ(*code, 0) << readFile(tmp.path / "err.txt");
    std::string out = readFile(tmp.path / "out.txt");
    EXPECT_NE(out.find("  renderer: software"), std::string::npos) << named << "\n" << out;
    // Named, the renderer is taken as it is, with nothing passed over.
    if (*named) {
      EXPECT_EQ(out.find("would draw on the CPU"), std::string::npos) << out;
    }
  }
}

TEST_F(WindowTest, WithoutADisplayTheGameSaysSoInOneLineAndExits1) {
  pid_t pid = spawn({BRAWL_EXE, "--data-dir", (tmp.path / "data").string()},
                    environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ASAN_OPTIONS"},
                                {{"ASAN_OPTIONS", windowAsanOptions()}}),
                    tmp.path / "out.txt", tmp.path / "err.txt");
  auto code = waitFor(pid, std::chrono::seconds(120));
  ASSERT_TRUE(code.has_value()) << "the game hung without a display";
  EXPECT_EQ(*code, 1);
  std::string err = readFile(tmp.path / "err.txt");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("no display available"), std::string::npos) << err;
  EXPECT_NE(err.find("`brawl sim`"), std::string::npos) << err;
  EXPECT_EQ(readFile(tmp.path / "out.txt"), "");
}

// The scene data is read while the window opens: a fault in it still ends the
// game with the one line that names the file, and the window's own start
// (with or without a display) does not hide it.
TEST_F(WindowTest, BrokenSceneDataEndsTheGameWithTheFileNamedInOneLine) {
  const fs::path data = tmp.path / "scenes";
  fs::copy(BRAWL_DATA_DIR, data, fs::copy_options::recursive);
  std::ofstream(data / "templates" / "Ball.json", std::ios::trunc) << "{\"name\": ";
  const bool shown = openDisplay();
  if (::testing::Test::HasFatalFailure()) return;
  std::vector<std::vector<std::string>> envs;
  envs.push_back(
      environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ASAN_OPTIONS"},
                  {{"ASAN_OPTIONS", windowAsanOptions()}, {"BRAWL_DATA", data.string()}}));
  if (shown) {
    envs.push_back(env);
    envs.back().push_back("BRAWL_DATA=" + data.string());
  }
  for (std::size_t i = 0; i < envs.size(); ++i) {
    const fs::path err = tmp.path / ("err" + std::to_string(i) + ".txt");
    pid_t pid = spawn({BRAWL_EXE, "--data-dir", (tmp.path / "prefs").string()}, envs[i],
                      tmp.path / "out.txt", err);
    auto code = waitFor(pid, std::chrono::seconds(120));
    ASSERT_TRUE(code.has_value()) << "the game hung on broken scene data";
    EXPECT_EQ(*code, 1);
    const std::string said = readFile(err);
    EXPECT_NE(said.find("Ball.json"), std::string::npos) << said;
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), i == 0 ? 2 : 1) << said;
  }
}

// The sound files are read once the window is up: without their folder the
// game says so in one line, and each file that is damaged is one line naming
// it; either way the match plays on, sound on, to its screenshot.
TEST_F(WindowTest, MissingOrDamagedSoundFilesAreOneLineEachAndTheGamePlaysOn) {
  if (!openDisplay()) return;
  {  // Sound on, as SOUND leaves it.
    auto prefs = brawl::openSqlitePrefs(tmp.path / "data", [](const std::string&) {});
    brawl::keys::write(*prefs, brawl::keys::MUTED, 1);
    prefs->commit();
  }
  const fs::path damaged = tmp.path / "sounds";
  fs::copy(BRAWL_SOUNDS_DIR, damaged);
  std::ofstream(damaged / "tick.ogg", std::ios::trunc) << "not a sound";
  fs::resize_file(damaged / "music_main.ogg", fs::file_size(damaged / "music_main.ogg") / 3);
  const struct {
    const char* what;
    fs::path sounds;
    std::vector<std::string> named;  // one line each
  } cases[] = {
      {"as built", BRAWL_SOUNDS_DIR, {}},
      {"no folder", tmp.path / "none", {(tmp.path / "none").string()}},
      {"two damaged",
       damaged,
       {(damaged / "tick.ogg").string(), (damaged / "music_main.ogg").string()}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> runEnv = env;
    runEnv.push_back("BRAWL_SOUNDS=" + c.sounds.string());
    const fs::path shot = tmp.path / "arena.png";
    fs::remove(shot);
    // The countdown ticks and "Fight!" plays: past both.
    pid_t pid = spawn({BRAWL_EXE, "--scene", "1", "--seed", "1", "--screenshot", shot.string(),
                       "--after", "4.5", "--data-dir", (tmp.path / "data").string()},
                      runEnv, tmp.path / "out.txt", tmp.path / "err.txt");
    auto code = waitFor(pid, std::chrono::seconds(240));
    ASSERT_TRUE(code.has_value()) << c.what << ": the game did not exit after its screenshot";
    const std::string err = readFile(tmp.path / "err.txt");
    EXPECT_EQ(*code, 0) << c.what << "\n" << err;
    EXPECT_TRUE(fs::exists(shot)) << c.what;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), static_cast<std::ptrdiff_t>(c.named.size()))
        << c.what << "\n"
        << err;
    for (const std::string& name : c.named)
      EXPECT_NE(err.find(name + (c.named.size() == 1 ? " " : ":")), std::string::npos)
          << c.what << ": " << name << "\n"
          << err;
  }
}

// Recorded in a real window at the display's own pace (several steps in some
// pictures, none in others) and stopped as a player would close it, the run
// replays headless to the very dump `brawl sim` gives for the same input and
// start; `brawl replay` shows it in the window.
TEST_F(WindowTest, ARunRecordedInTheWindowReplaysHeadlessToTheSameDump) {
  if (!openDisplay()) return;
  const fs::path input = tmp.path / "input.json";
  std::ofstream(input) << R"([{"at": 4.0, "axis": "Horizontal", "value": 1},
    {"at": 4.3, "press": "Jump"}, {"at": 4.5, "axis": "Horizontal", "value": 0},
    {"at": 4.5, "hold": "AttckHand", "for": 2}])";
  const fs::path replay = tmp.path / "run.replay";
  pid_t pid = spawn({BRAWL_EXE, "--scene", "3", "--seed", "4", "--input", input.string(),
                     "--record", replay.string(), "--data-dir", (tmp.path / "data").string()},
                    env, tmp.path / "out.txt", tmp.path / "err.txt");
  // Closed once the hold has begun (the window takes SIGTERM as a close).
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  while (readFile(replay).find("\"AttckHand\":\"pressed\"") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGTERM);
  auto code = waitFor(pid, std::chrono::seconds(60));
  ASSERT_TRUE(code.has_value()) << "the game did not close";
  ASSERT_EQ(*code, 0) << readFile(tmp.path / "err.txt");

  std::ifstream in(replay);
  std::string first, last;
  std::getline(in, first);
  for (std::string line; std::getline(in, line);) last = line;
  ASSERT_EQ(last.rfind("{\"end\":", 0), 0u) << last;
  const std::string steps = last.substr(7, last.size() - 8);
  auto nowAt = first.find("\"now\":");
  ASSERT_NE(nowAt, std::string::npos) << first;
  const std::string now = first.substr(nowAt + 6, first.find(',', nowAt) - nowAt - 6);

  auto sim = [&](std::vector<std::string> args, const std::string& name) {
    args.insert(args.begin(), {BRAWL_EXE, "sim"});
    args.insert(args.end(), {"--dump", (tmp.path / name).string()});
    pid_t p = spawn(args, env, tmp.path / (name + ".out"), tmp.path / (name + ".err"));
    auto rc = waitFor(p, std::chrono::seconds(120));
    EXPECT_EQ(rc, std::optional<int>(0)) << readFile(tmp.path / (name + ".err"));
    return readFile(tmp.path / name);
  };
  std::string replayed = sim({"--replay", replay.string()}, "replayed.json");
  std::string headless = sim({"--scene", "3", "--seed", "4", "--now", now, "--input",
                              input.string(), "--seconds", std::to_string(std::stod(steps) / 60.0)},
                             "headless.json");
  EXPECT_FALSE(replayed.empty());
  EXPECT_TRUE(replayed == headless)
      << "the replay's dump differs from the run's (" << steps << " steps)";

  // In the window: played to its end and shown as it ended.
  const fs::path shot = tmp.path / "replay.png";
  pid =
      spawn({BRAWL_EXE, "replay", replay.string(), "--screenshot", shot.string(), "--after", "600"},
            env, tmp.path / "replay.out", tmp.path / "replay.err");
  code = waitFor(pid, std::chrono::seconds(240));
  ASSERT_TRUE(code.has_value()) << "the replay did not end";
  EXPECT_EQ(*code, 0) << readFile(tmp.path / "replay.err");
  EXPECT_TRUE(fs::exists(shot));
}
