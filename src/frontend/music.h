// The music bus: the soundtrack's files (soundtrack.h says what they hold)
// played as SDL_mixer's music hook, each decoded as it plays from the file
// held in memory. Every looping source that plays is a layer, all layers
// follow one clock (so two arrangements started seconds apart still line
// up), and a layer's mute or volume is a short fade rather than a cut.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "frontend/sound_file.h"

namespace brawl::fe {

// Where a warning about a sound file goes: one line each.
using SoundWarning = std::function<void(const std::string&)>;

class MusicBus {
 public:
  // Plays the files of `dir` (none: silence without a word, the caller has
  // said the folder is missing). `hook`: installs itself as SDL_mixer's music
  // hook (the mixer must be open with 16-bit samples at `rate`); without it,
  // mix() is only called by hand (tests).
  MusicBus(int rate, int channels, bool hook, std::optional<std::filesystem::path> dir,
           SoundWarning warn);
  ~MusicBus();
  MusicBus(const MusicBus&) = delete;
  MusicBus& operator=(const MusicBus&) = delete;

  // Reads and checks a clip's file ahead of its first use.
  void prepare(const std::string& clip);
  // Whether a clip's file is read and whole (so far as it has played).
  bool ready(const std::string& clip);
  // The layers wanted now: clip -> gain (0 for a muted source). A layer not
  // named fades out and is dropped. Also says, once, which file turned out
  // damaged while it played.
  void setLayers(const std::map<std::string, float>& gains);
  // While paused the bus is silent and its clock stands still.
  void setPaused(bool paused);
  // Adds `frames` frames of music to 16-bit interleaved samples.
  void mix(std::int16_t* out, int frames);
  std::uint64_t position() const;  // frames played since the first layer came

 private:
  struct Track {
    std::unique_ptr<SoundStream> sound;  // none: missing or damaged (said)
    bool said = false;                   // its damage while playing said
  };
  struct Layer {
    Track* track = nullptr;
    float gain = 0.0f;    // now
    float target = 0.0f;  // where the fade goes
    bool wanted = true;
  };
  static void hook(void* self, std::uint8_t* stream, int len);
  Track& trackFor(const std::string& clip);

  int rate_, channels_;
  bool hooked_ = false;
  std::optional<std::filesystem::path> dir_;
  SoundWarning warn_;
  // Read by the main thread only; the tracks themselves stay where they are
  // while the audio thread plays them.
  std::map<std::string, std::unique_ptr<Track>> tracks_;
  mutable std::mutex mutex_;  // what the audio thread reads
  std::map<std::string, Layer> layers_;
  std::uint64_t position_ = 0;
  bool paused_ = false;
};

}  // namespace brawl::fe
