// Plays what the world's audio records, through SDL_mixer, from the sound
// files the build made (sound_file.h). Music is the clips of the looping,
// playing audio sources, on the music bus. Without a sound device, or without
// the files, everything still runs, silently; a missing or damaged file is one
// line on standard error.
#pragma once

#include <SDL_mixer.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontend/music.h"
#include "platform/services.h"

namespace brawl {
class World;
}

namespace brawl::fe {

// The sound effects' files, loaded with SDL_mixer a few at a time.
class ClipBank {
 public:
  // Loads from `dir` (none: every clip silent, without a word). Needs the
  // mixer open. SDL_mixer decodes a clip whole: a file longer than
  // `maxSeconds` is not one of ours (the longest effect is a second and a
  // half) and is not loaded.
  ClipBank(std::optional<std::filesystem::path> dir, SoundWarning warn, int maxSeconds = 60);
  ~ClipBank();
  ClipBank(const ClipBank&) = delete;
  ClipBank& operator=(const ClipBank&) = delete;
  // Clips to load ahead of their first use.
  void want(const std::set<std::string>& names);
  // Loads wanted clips until `seconds` have passed (at least one).
  void loadSome(double seconds);
  bool loading() const { return !wanted_.empty(); }
  // Loaded now when it was not yet; none for a clip whose file is missing or
  // damaged (said once).
  Mix_Chunk* get(const std::string& name);

 private:
  Mix_Chunk* load(const std::string& name);
  std::optional<std::filesystem::path> dir_;
  SoundWarning warn_;
  int maxSeconds_;
  std::map<std::string, Mix_Chunk*> clips_;  // null: not played
  std::deque<std::string> wanted_;
};

class MixerAudio : public Audio {
 public:
  // `open`: the mixer has a device; otherwise nothing is played. `sounds`:
  // the folder of sound files; `warn` gets a line for each that cannot be
  // played (by default standard error).
  MixerAudio(World& world, bool open, const std::filesystem::path& sounds,
             SoundWarning warn = nullptr);
  ~MixerAudio() override;

  void play(const SoundEvent& e) override;
  void setPausedAll(bool paused) override;

  // Starts delayed sounds that are due, loads a few more clips and follows
  // the music source.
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
  std::unique_ptr<ClipBank> bank_;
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
