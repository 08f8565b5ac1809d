// The sound files the build makes: every clip of the catalogue, decoding to
// what the synthesis makes at its length, made again to the same bytes; and
// a file that is missing or not whole is one warning and silence, for the
// clips SDL_mixer loads and for the soundtrack the music bus streams.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frontend/music.h"
#include "frontend/sound.h"
#include "frontend/sound_file.h"
#include "frontend/soundtrack.h"
#include "frontend/synth.h"
#include "scene_fixture.h"

namespace brawl {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> catalogue() {
  std::ifstream in(BRAWL_CLIPS_FILE);
  return nlohmann::json::parse(in).at("clips").get<std::vector<std::string>>();
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<fe::SoundStream> openFile(const fs::path& file) {
  std::string why;
  auto bytes = fe::readSoundFile(file, &why);
  EXPECT_TRUE(bytes) << file << ": " << why;
  if (!bytes) return nullptr;
  auto stream = fe::SoundStream::open(std::move(*bytes), &why);
  EXPECT_TRUE(stream) << file << ": " << why;
  return stream;
}

// Every frame of a stream, interleaved.
std::vector<float> decodeAll(fe::SoundStream& s) {
  const int n = static_cast<int>(s.frames());
  std::vector<float> l(n), r(n);
  float* planes[2] = {l.data(), r.data()};
  EXPECT_TRUE(s.read(0, planes, n));
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(l[i]);
    if (s.channels() == 2) out.push_back(r[i]);
  }
  return out;
}

TEST(SoundFiles, EveryClipIsTheSynthesisAtItsLengthAndChannels) {
  for (const std::string& clip : catalogue()) {
    SCOPED_TRACE(clip);
    auto stream = openFile(fe::soundFile(BRAWL_SOUNDS_DIR, clip));
    if (!stream) continue;
    const bool music = fe::isMusic(clip);
    std::vector<float> made =
        music ? fe::composeMusic(clip, fe::kSoundRate) : fe::synthesize(clip, fe::kSoundRate);
    EXPECT_EQ(stream->rate(), fe::kSoundRate);
    ASSERT_EQ(stream->channels(), music ? 2 : 1);
    ASSERT_EQ(stream->frames() * stream->channels(), made.size());
    // Within what the encoding loses. It keeps what is heard, not each sample
    // of a hiss: its error is 9 dB under the dash's and burn's noise, 13 to
    // 38 dB under every other sound. Another clip, or this one shifted, would
    // be no better than 0 dB.
    const float level = music ? 1.0f : 32000.0f / 32768.0f;
    const std::vector<float> decoded = decodeAll(*stream);
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const double want = std::clamp(made[i], -1.0f, 1.0f) * level;
      signal += want * want;
      noise += (decoded[i] - want) * (decoded[i] - want);
    }
    EXPECT_GT(10 * std::log10(signal / std::max(noise, 1e-12)), 6.0) << "dB";
  }
}

// The build's files made again, all in one run of the tool: the same bytes.
TEST(SoundFiles, TheToolMakesTheSameBytesAgain) {
  testing::TempFolder dir("brawl-sounds-");
  std::vector<std::string> argv = {BRAWL_SOUND_TOOL, dir.path().string()};
  for (const std::string& clip : catalogue()) argv.push_back(clip);
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    execv(a[0], a.data());
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (const std::string& clip : catalogue()) {
    const std::string made = bytesOf(fe::soundFile(dir.path(), clip));
    EXPECT_FALSE(made.empty()) << clip;
    EXPECT_TRUE(made == bytesOf(fe::soundFile(BRAWL_SOUNDS_DIR, clip))) << clip;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(catalogue().size()))
      << "one file a clip, nothing left aside";
}

// SDL_mixer with a device that plays nothing, for the clips.
class Mixer {
 public:
  Mixer() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
          Mix_OpenAudioDevice(fe::kSoundRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
  }
  ~Mixer() {
    if (ok_) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// What is done to a clip's file in a copy of the sounds folder.
struct Damage {
  const char* what;
  std::function<void(const fs::path& file)> make;
  const char* said;  // in the one warning
  bool opensWhole;   // looks whole until it is played (a page inside spoilt)
};

const Damage kDamages[] = {
    {"missing", [](const fs::path& f) { fs::remove(f); }, "missing", false},
    {"empty", [](const fs::path& f) { fs::resize_file(f, 0); }, "not an Ogg Vorbis file", false},
    {"not a sound",
     [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "<html>not found</html>"; },
     "not an Ogg Vorbis file", false},
    {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, "cut short",
     false},
    {"a page spoilt inside",
     [](const fs::path& f) {
       std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
       io.seekp(static_cast<std::streamoff>(fs::file_size(f) / 2));
       io << std::string(64, '\x5a');
     },
     "", true},  // what SDL_mixer makes of it is too short
    {"a FIFO",
     [](const fs::path& f) {
       fs::remove(f);
       ASSERT_EQ(mkfifo(f.c_str(), 0644), 0);
     },
     "not a regular file", false},
    {"a folder",
     [](const fs::path& f) {
       fs::remove(f);
       fs::create_directory(f);
     },
     "not a regular file", false},
    {"far too large", [](const fs::path& f) { fs::resize_file(f, std::uintmax_t{1} << 30); },
     "too large", false},
};

// A copy of the build's file of `clip`, damaged, alone in a folder.
void damaged(const testing::TempFolder& dir, const std::string& clip, const Damage& d) {
  const fs::path file = fe::soundFile(dir.path(), clip);
  fs::copy_file(fe::soundFile(BRAWL_SOUNDS_DIR, clip), file, fs::copy_options::overwrite_existing);
  d.make(file);
}

void expectOneLine(const std::vector<std::string>& said, const Damage& d, const fs::path& file) {
  ASSERT_EQ(said.size(), 1u) << d.what;
  EXPECT_NE(said[0].find(file.string()), std::string::npos) << said[0];
  EXPECT_NE(said[0].find(d.said), std::string::npos) << said[0];
  EXPECT_EQ(said[0].find('\n'), std::string::npos) << said[0];
}

TEST(SoundFiles, AClipWhoseFileIsNotWholeIsOneWarningAndSilence) {
  Mixer mixer;
  if (!mixer.ok()) GTEST_SKIP() << "SDL's dummy audio driver did not open: " << SDL_GetError();
  // A long file too, whose spoilt page only the decoding finds.
  for (const char* clip : {"explosion", "music_break"})
    for (const Damage& d : kDamages) {
      SCOPED_TRACE(clip);
      testing::TempFolder dir("brawl-sounds-");
      damaged(dir, clip, d);
      fs::copy_file(fe::soundFile(BRAWL_SOUNDS_DIR, "punch"), fe::soundFile(dir.path(), "punch"));
      std::vector<std::string> said;
      fe::ClipBank bank(dir.path(), [&](const std::string& line) { said.push_back(line); });
      const auto start = std::chrono::steady_clock::now();
      bank.want({clip, "punch"});
      bank.loadSome(10.0);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << d.what;
      EXPECT_FALSE(bank.loading());
      EXPECT_EQ(bank.get(clip), nullptr) << d.what;
      EXPECT_EQ(bank.get(clip), nullptr) << d.what;
      ASSERT_NE(bank.get("punch"), nullptr) << d.what << ": the whole file beside it plays";
      expectOneLine(said, d, fe::soundFile(dir.path(), clip));
    }
  // A name from the scene data never leaves the folder, and a file longer
  // than a clip can be is not decoded.
  std::vector<std::string> said;
  fe::ClipBank bank(
      std::filesystem::path(BRAWL_SOUNDS_DIR),
      [&](const std::string& line) { said.push_back(line); }, 30);
  EXPECT_EQ(bank.get("../sounds/punch"), nullptr);
  EXPECT_EQ(bank.get("music_break"), nullptr);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[1].find("too long for a clip (38 s)"), std::string::npos) << said[1];
  EXPECT_NE(bank.get("punch"), nullptr);
}

// The soundtrack streams: a file spoilt inside is found as it plays, said
// once, and that layer goes silent while the other plays on.
TEST(SoundFiles, AnArrangementWhoseFileIsNotWholeIsOneWarningAndSilence) {
  for (const Damage& d : kDamages) {
    testing::TempFolder dir("brawl-sounds-");
    damaged(dir, "music_break", d);
    fs::copy_file(fe::soundFile(BRAWL_SOUNDS_DIR, "music_main"),
                  fe::soundFile(dir.path(), "music_main"));
    std::vector<std::string> said;
    fe::MusicBus bus(fe::kSoundRate, 2, false, dir.path(),
                     [&](const std::string& line) { said.push_back(line); });
    const auto start = std::chrono::steady_clock::now();
    bus.prepare("music_break");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << d.what;
    EXPECT_EQ(bus.ready("music_break"), d.opensWhole) << d.what;
    EXPECT_EQ(said.size(), d.opensWhole ? 0u : 1u) << d.what;
    // The whole loop, both arrangements asked for: only the break breaks.
    std::vector<std::int16_t> out(2 * 4096);
    bus.setLayers({{"music_main", 0.5f}, {"music_break", 1.0f}});
    for (int i = 0; i < 440; ++i) {
      std::fill(out.begin(), out.end(), 0);
      bus.mix(out.data(), 4096);
      if (i % 20 == 0) bus.setLayers({{"music_main", 0.5f}, {"music_break", 1.0f}});
    }
    EXPECT_FALSE(bus.ready("music_break")) << d.what;
    EXPECT_TRUE(bus.ready("music_main")) << d.what;
    double energy = 0;
    for (auto v : out) energy += std::abs(v);
    EXPECT_GT(energy / out.size(), 100.0) << d.what << ": the main arrangement plays on";
    expectOneLine(said, d, fe::soundFile(dir.path(), "music_break"));
  }
}

}  // namespace
}  // namespace brawl
