// The soundtrack, made in code: one 16-bar loop at 100 beats a minute in two
// arrangements of the same length and harmony ("music_main", the full band,
// and "music_break", pad, arpeggio and a soft pulse), so that switching
// between them is a crossfade within the same music.
//
// Music plays on its own bus, fed to SDL_mixer as its music hook: every
// looping source that plays is a layer, all layers follow one clock (so two
// arrangements started seconds apart still line up), and a layer's mute or
// volume is a short fade rather than a cut.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontend/sound_cache.h"

namespace brawl::fe {

// Interleaved stereo (left, right) in [-1, 1] at `rate` Hz; the end runs
// seamlessly into the start. Unknown music names get the main arrangement.
std::vector<float> composeMusic(const std::string& clip, int rate);
// The same as 16-bit samples, as the bus plays them.
std::vector<std::int16_t> composeMusic16(const std::string& clip, int rate);

class MusicBus {
 public:
  // `hook`: installs itself as SDL_mixer's music hook (the mixer must be open
  // with 16-bit samples); without it, mix() is only called by hand (tests).
  MusicBus(int rate, int channels, bool hook);
  ~MusicBus();
  MusicBus(const MusicBus&) = delete;
  MusicBus& operator=(const MusicBus&) = delete;

  // Starts composing a clip ahead of its first use (on a worker thread).
  void prepare(const std::string& clip);
  // Whether a clip is composed; a layer of a clip still being composed
  // joins once it is.
  bool ready(const std::string& clip);
  // The layers wanted now: clip -> gain (0 for a muted source). A layer not
  // named fades out and is dropped.
  void setLayers(const std::map<std::string, float>& gains);
  // While paused the bus is silent and its clock stands still.
  void setPaused(bool paused);
  // Adds `frames` frames of music to 16-bit interleaved samples.
  void mix(std::int16_t* out, int frames);
  std::uint64_t position() const;  // frames played since the first layer came

 private:
  // Kept as 16-bit samples (half the memory of the composed floats), mapped
  // from the sound cache where there is one.
  using Samples = std::shared_ptr<const KeptSamples>;
  struct Layer {
    Samples samples;
    float gain = 0.0f;    // now
    float target = 0.0f;  // where the fade goes
    bool wanted = true;
  };
  static void hook(void* self, std::uint8_t* stream, int len);
  Samples samplesFor(const std::string& clip);  // none until composed

  int rate_, channels_;
  bool hooked_ = false;
  std::map<std::string, std::shared_future<Samples>> made_;
  mutable std::mutex mutex_;  // what the audio thread reads
  std::map<std::string, Layer> layers_;
  std::uint64_t position_ = 0;
  bool paused_ = false;
};

}  // namespace brawl::fe
