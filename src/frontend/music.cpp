/*
 * Mixes looping or layered music clips into SDL_mixer's output on one shared sample clock.
 * setLayers() names the clips wanted and their target gains; mix(), run from the audio callback,
 * moves each gain toward its target and adds the decoded samples. The layers, the clock and the
 * pause flag are shared between the two under mutex_. The track table is used without that lock,
 * so prepare(), ready() and setLayers() belong on one thread.
 */
#include "frontend/music.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <utility>

namespace brawl::fe {

namespace {
// A layer's fade in or out, seconds.
constexpr float kFadeSeconds = 0.35f;
// Music sits under the effects.
constexpr float kBusGain = 0.5f;
// Frames decoded at a time, on the audio thread's stack.
constexpr int kBlock = 512;
}  // namespace

MusicBus::MusicBus(int rate, int channels, bool hook, std::optional<std::filesystem::path> dir,
                   SoundWarning warn)
    : rate_(rate), channels_(channels), dir_(std::move(dir)), warn_(std::move(warn)) {
  if (hook) {
    Mix_HookMusic(&MusicBus::hook, this);
    hooked_ = true;
  }
}

MusicBus::~MusicBus() {
  // Unhooking holds SDL_mixer's audio lock, so no callback is still running when the members are
  // destroyed.
  if (hooked_) Mix_HookMusic(nullptr, nullptr);
}

// A failed load is kept too, as a track without sound, so its warning comes once and the file is
// not tried again.
MusicBus::Track& MusicBus::trackFor(const std::string& clip) {
  auto it = tracks_.find(clip);
  if (it != tracks_.end()) return *it->second;
  auto track = std::make_unique<Track>();
  if (dir_ && plainClipName(clip)) {
    const std::filesystem::path file = soundFile(*dir_, clip);
    std::string why;
    if (auto bytes = readSoundFile(file, &why))
      track->sound = SoundStream::open(std::move(*bytes), &why);
    // Nothing here resamples: a 48000 Hz clip played at 44100 would run about 8% slow and low.
    if (track->sound && track->sound->rate() != rate_) {
      why = "made at " + std::to_string(track->sound->rate()) + " Hz, played at " +
            std::to_string(rate_);
      track->sound.reset();
    }
    if (!track->sound) warn_(unplayedWarning(file, why));
  } else if (dir_) {
    warn_("brawl: no sound file can be named \"" + clip + "\"; playing on without it");
  }
  return *tracks_.emplace(clip, std::move(track)).first->second;
}

void MusicBus::prepare(const std::string& clip) { trackFor(clip); }

bool MusicBus::ready(const std::string& clip) {
  const Track& t = trackFor(clip);
  return t.sound && !t.sound->damaged();
}

void MusicBus::setLayers(const std::map<std::string, float>& gains) {
  // Files are read before the lock is taken, or the audio callback would wait on the disk.
  for (auto& [clip, g] : gains) trackFor(clip);
  for (auto& [clip, track] : tracks_)
    if (track->sound && track->sound->damaged() && !track->said) {
      track->said = true;
      warn_(unplayedWarning(soundFile(*dir_, clip), "damaged (a page does not decode)"));
    }
  std::lock_guard lock(mutex_);
  // Layers not named in this call keep playing with target 0, so they fade out instead of being
  // cut.
  for (auto& [clip, layer] : layers_) layer.wanted = false;
  for (auto& [clip, g] : gains) {
    auto it = layers_.find(clip);
    if (it == layers_.end()) {
      Track& track = *tracks_.at(clip);
      if (!track.sound) continue;  // missing or damaged: silence
      it = layers_.emplace(clip, Layer{}).first;
      it->second.track = &track;
    }
    it->second.target = std::clamp(g, 0.0f, 1.0f);
    it->second.wanted = true;
  }
  for (auto& [clip, layer] : layers_)
    if (!layer.wanted) layer.target = 0.0f;
}

void MusicBus::setPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

std::uint64_t MusicBus::position() const {
  std::lock_guard lock(mutex_);
  return position_;
}

void MusicBus::mix(std::int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  // The clock stands still while paused, so music resumes at the same sample.
  if (paused_ || layers_.empty()) return;
  // At 44100 Hz a full fade takes 15435 frames; a change of 0.5 takes half that.
  const float step = 1.0f / (kFadeSeconds * static_cast<float>(rate_));
  float left[kBlock], right[kBlock], decodedL[kBlock], decodedR[kBlock];
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlock, frames - done);
    std::fill(left, left + n, 0.0f);
    std::fill(right, right + n, 0.0f);
    for (auto& [clip, layer] : layers_) {
      SoundStream& sound = *layer.track->sound;
      // A silent layer that stays silent is not decoded; it picks the clock
      // up again where it is when it comes back.
      if ((layer.gain <= 0.0f && layer.target <= 0.0f) || sound.damaged()) {
        layer.gain = std::min(layer.gain, layer.target);
        continue;
      }
      float* planes[2] = {decodedL, sound.channels() == 2 ? decodedR : decodedL};
      // Each layer reads at the same position_, which advances only after the whole block, keeping
      // layers in step.
      if (!sound.read(position_, planes, n)) continue;
      for (int f = 0; f < n; ++f) {
        if (layer.gain < layer.target)
          layer.gain = std::min(layer.target, layer.gain + step);
        else if (layer.gain > layer.target)
          layer.gain = std::max(layer.target, layer.gain - step);
        left[f] += decodedL[f] * layer.gain;
        right[f] += planes[1][f] * layer.gain;
      }
    }
    position_ += static_cast<std::uint64_t>(n);
    for (int f = 0; f < n; ++f)
      for (int c = 0; c < channels_; ++c) {
        float v = channels_ == 1 ? (left[f] + right[f]) * 0.5f
                                 : (c == 0   ? left[f]
                                    : c == 1 ? right[f]
                                             : 0.0f);
        std::int16_t& o = out[(done + f) * channels_ + c];
        // Adds to what the buffer holds: 20000 plus a full-scale 16383 gives 36383, clamped to
        // 32767.
        int mixed = o + static_cast<int>(v * kBusGain * 32767.0f);
        o = static_cast<std::int16_t>(std::clamp(mixed, -32768, 32767));
      }
    done += n;
  }
  // Layers that have faded out (or broke) and are no longer asked for go.
  for (auto it = layers_.begin(); it != layers_.end();) {
    const bool silent = it->second.gain <= 0.0f || it->second.track->sound->damaged();
    if (!it->second.wanted && silent)
      it = layers_.erase(it);
    else
      ++it;
  }
  // With no layer left the next music starts from its beginning; otherwise a new layer joins at
  // the current position.
  if (layers_.empty()) position_ = 0;
}

void MusicBus::hook(void* self, std::uint8_t* stream, int len) {
  auto* bus = static_cast<MusicBus*>(self);
  // len is in bytes: 4096 in stereo is 1024 frames, mixed as two blocks.
  int frames = len / static_cast<int>(sizeof(std::int16_t)) / bus->channels_;
  bus->mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace brawl::fe
