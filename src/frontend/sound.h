// Plays what the world's audio records, through SDL_mixer, with clips
// synthesized at start-up. Music is the clips of the looping, playing audio
// sources, on the music bus. Without a sound device everything still runs,
// silently.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/sound_cache.h"
#include "platform/services.h"

namespace brawl {
class World;
}

namespace brawl::fe {

// A clip's samples in the device's format: for a 16-bit device (the
// window's) kept in the sound cache and mapped from it, else held.
struct DevicePcm {
  std::shared_ptr<const KeptSamples> kept;
  std::vector<std::uint8_t> held;
  const std::uint8_t* data() const {
    return kept ? reinterpret_cast<const std::uint8_t*>(kept->data()) : held.data();
  }
  std::size_t bytes() const { return kept ? kept->size() * sizeof(std::int16_t) : held.size(); }
};

// The clip `name` made (or read from the sound cache) for the device.
DevicePcm devicePcm(const std::string& name, int freq, Uint16 format, int channels);

// The synthesized clips in the device's own format.
class ClipBank {
 public:
  ClipBank() = default;
  ~ClipBank();
  ClipBank(const ClipBank&) = delete;
  ClipBank& operator=(const ClipBank&) = delete;
  // Starts making every clip named on a worker thread; needs the mixer open.
  void prepare(const std::set<std::string>& names);
  // Made on first use when not prepared; none while the worker is still
  // making it (the sound is skipped rather than waited for).
  Mix_Chunk* get(const std::string& name);

 private:
  struct Clip {
    DevicePcm data;
    Mix_Chunk* chunk = nullptr;
  };
  using Made = std::map<std::string, DevicePcm>;
  static Mix_Chunk* chunkOf(const DevicePcm& pcm);
  void takeMade();
  std::map<std::string, Clip> clips_;
  std::future<Made> making_;
  std::set<std::string> beingMade_;
};

class MusicBus;

class MixerAudio : public Audio {
 public:
  // `open`: the mixer has a device; otherwise nothing is played.
  MixerAudio(World& world, bool open);
  ~MixerAudio() override;

  void play(const SoundEvent& e) override;
  void setPausedAll(bool paused) override;

  // Starts delayed sounds that are due and follows the music source.
  void update(double realDt);
  // Where the listener is, for panning.
  void setListener(float centerX, float halfWidth) {
    listenerX_ = centerX;
    halfWidth_ = halfWidth;
  }
  // Adverts silence the game while they show.
  void setSuspended(bool on);
  // The player's volumes, 0 to 1: the music, and every other sound.
  void setVolumes(float music, float effects) {
    musicVolume_ = music;
    effectsVolume_ = effects;
  }

 private:
  void start(const std::string& clip, float volume, float x, bool positioned);
  void applyPause();

  World& world_;
  bool open_;
  ClipBank bank_;
  struct Delayed {
    double due;
    std::string clip;
    float volume, x;
    bool positioned;
  };
  std::vector<Delayed> delayed_;
  std::map<std::string, double> lastStart_;
  double now_ = 0;
  std::unique_ptr<MusicBus> music_;
  float listenerX_ = 0, halfWidth_ = 20;
  bool suspended_ = false;
  float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace brawl::fe
