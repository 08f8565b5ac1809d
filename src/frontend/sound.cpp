/*
 * Turns clip names into mixer chunks, plays them as panned one-shots and keeps the looping music
 * layers in step with the world. The constructor sends the effects to a worker through
 * ClipBank::prepare; the worker holds copies and touches no member, and a later get moves its
 * finished clips into the bank. play records the event, then starts the sound or queues it, and
 * update advances the clock that both the queue and the repeat check compare against. A chunk
 * points into the samples of its own Clip, so those must stay put for as long as it can play.
 */
#include "frontend/sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "frontend/music.h"
#include "frontend/sound_cache.h"
#include "frontend/synth.h"
#include "platform/world.h"

namespace brawl::fe {

namespace {
constexpr std::size_t kRecordLimit = 256;
}  // namespace

namespace {

// A clip's samples converted to the device's format; empty when they cannot be.
std::vector<std::uint8_t> converted(const std::string& name, int freq, Uint16 format,
                                    int channels) {
  std::vector<float> mono =
      cachedSamples<float>(soundCacheDir(), name, freq, [&] { return synthesize(name, freq); });
  // Scaling by 32000 after the clamp keeps every value inside 16 bits: 1.0 becomes 32000, and so
  // does 1.5.
  std::vector<Sint16> pcm(mono.size());
  for (std::size_t i = 0; i < mono.size(); ++i)
    pcm[i] = static_cast<Sint16>(std::clamp(mono[i], -1.0f, 1.0f) * 32000.0f);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, freq, format, static_cast<Uint8>(channels), freq) <
      0)
    return {};
  cvt.len = static_cast<int>(pcm.size() * sizeof(Sint16));
  // SDL converts in place, so the buffer must start out len_mult times the input. For 1000 mono
  // samples going to stereo, 2000 bytes grow to 4000.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(cvt.len) * std::max(1, cvt.len_mult));
  std::memcpy(data.data(), pcm.data(), static_cast<std::size_t>(cvt.len));
  cvt.buf = data.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return {};
  data.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  return data;
}

}  // namespace

DevicePcm devicePcm(const std::string& name, int freq, Uint16 format, int channels) {
  if (format != AUDIO_S16SYS) return {nullptr, converted(name, freq, format, channels)};
  // Kept per channel count too: the same clip for a stereo device is another file.
  return {keptSamples(soundCacheDir(), name + "@" + std::to_string(channels), freq,
                      [&] {
                        // Runs only when the cache has no usable file. With a cache folder a new
                        // clip thus leaves two files, the mono floats from converted and these
                        // device samples.
                        std::vector<std::uint8_t> bytes = converted(name, freq, format, channels);
                        std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
                        std::memcpy(samples.data(), bytes.data(),
                                    samples.size() * sizeof(std::int16_t));
                        return samples;
                      }),
          {}};
}

Mix_Chunk* ClipBank::chunkOf(const DevicePcm& pcm) {
  if (pcm.bytes() == 0) return nullptr;
  // SDL_mixer only reads a chunk it did not allocate (effects work on a
  // copy), so it may play the read-only mapped samples.
  return Mix_QuickLoad_RAW(const_cast<Uint8*>(pcm.data()), static_cast<Uint32>(pcm.bytes()));
}

// The chunks go first, while the samples they point to still exist: members are destroyed after
// this body.
ClipBank::~ClipBank() {
  if (making_.valid()) making_.wait();
  for (auto& [name, c] : clips_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
}

void ClipBank::prepare(const std::set<std::string>& names) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // A second call before the first batch is collected does nothing; get then makes those names on
  // demand.
  if (making_.valid() || !Mix_QuerySpec(&freq, &format, &channels)) return;
  for (auto& n : names)
    if (!clips_.count(n)) beingMade_.insert(n);
  // The first frame does not wait for the sounds: they are made beside it.
  making_ = std::async(std::launch::async, [names = beingMade_, freq, format, channels] {
    yieldToGame();
    Made made;
    for (auto& n : names) made[n] = devicePcm(n, freq, format, channels);
    return made;
  });
}

void ClipBank::takeMade() {
  if (!making_.valid() || making_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return;
  for (auto& [name, data] : making_.get()) {
    // Names being made are not in clips_, and get adds none of them meanwhile, so this never
    // replaces a chunk that may be playing. The samples are moved in before the chunk takes their
    // address.
    Clip& c = clips_[name];
    c.data = std::move(data);
    c.chunk = chunkOf(c.data);
  }
  beingMade_.clear();
}

Mix_Chunk* ClipBank::get(const std::string& name) {
  takeMade();
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second.chunk;
  if (beingMade_.count(name)) return nullptr;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &channels)) return nullptr;
  // From here the clip is made on the calling thread. A failed one stays in the map with a null
  // chunk, so it is not tried again.
  Clip& c = clips_[name];
  c.data = devicePcm(name, freq, format, channels);
  c.chunk = chunkOf(c.data);
  return c.chunk;
}

MixerAudio::MixerAudio(World& world, bool open) : world_(world), open_(open) {
  if (!open_) return;
  Mix_AllocateChannels(32);
  std::set<std::string> names = world.clipCatalogue();
  if (names.empty())
    names = {"punch", "hit",  "jump",  "land",   "dash",      "tick",  "fight",
             "win",   "lose", "click", "pickup", "explosion", "death", "coin"};
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // The music bus mixes 16-bit samples, the format the window opens.
  if (Mix_QuerySpec(&freq, &format, &channels) && format == AUDIO_S16SYS)
    music_ = std::make_unique<MusicBus>(freq, channels, true);
  std::set<std::string> effects;
  for (auto& n : names) {
    if (!isMusic(n))
      effects.insert(n);
    else if (music_)
      music_->prepare(n);
  }
  bank_.prepare(effects);
}

MixerAudio::~MixerAudio() {
  // Channels must stop before bank_ is destroyed, since they read its samples.
  if (open_) Mix_HaltChannel(-1);
}

namespace {
// A shot's own clip played where the shot ended, with no source, is its impact.
std::string impactOf(const std::string& clip) {
  if (clip == "rpg_launch") return "explosion";
  if (clip.rfind("shot_", 0) == 0) return "hit";
  return clip;
}
}  // namespace

void MixerAudio::play(const SoundEvent& e) {
  played.push_back(e);
  // The 257th event drops the oldest 128 in one erase, leaving 129, rather than shifting the
  // vector on each call.
  if (played.size() > kRecordLimit) played.erase(played.begin(), played.begin() + kRecordLimit / 2);
  if (!open_ || pausedAll() || e.clip.empty()) return;
  const std::string clip = e.source.isNone() ? impactOf(e.clip) : e.clip;
  float volume = 1.0f;
  if (GameObject* src = world_.get(e.source))
    if (const AudioSourcePart* a = src->audio()) {
      if (a->mute) return;
      volume = a->volume;
    }
  if (e.delay > 0) {
    // Clip, volume and position are fixed now; a source that is muted or moves during the delay
    // changes nothing.
    delayed_.push_back({now_ + e.delay, clip, volume, e.position.x, true});
    return;
  }
  start(clip, volume, e.position.x, true);
}

void MixerAudio::start(const std::string& clip, float volume, float x, bool positioned) {
  // The same clip started a moment ago (a minigun burst) is not stacked.
  auto last = lastStart_.find(clip);
  // Only a sound that passes this check renews the time: after one at 1.000 s, 1.030 is skipped
  // and 1.040 plays. The clock moves only in update, so repeats between two updates collapse into
  // one.
  if (last != lastStart_.end() && now_ - last->second < 0.035) return;
  lastStart_[clip] = now_;
  Mix_Chunk* chunk = bank_.get(clip);
  if (!chunk) return;
  int ch = Mix_PlayChannel(-1, chunk, 0);
  if (ch < 0) return;
  Mix_Volume(ch, static_cast<int>(std::clamp(volume * effectsVolume_, 0.0f, 1.0f) * MIX_MAX_VOLUME *
                                  0.8f));
  if (positioned) {
    // With halfWidth_ 20, a sound 10 units to the right gives pan 0.5, so left is 178 and right
    // stays 255. The far side is lowered and the near side is never raised.
    float pan = std::clamp((x - listenerX_) / std::max(1.0f, halfWidth_), -1.0f, 1.0f);
    auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - pan * 0.6f));
    auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + pan * 0.6f));
    Mix_SetPanning(ch, left, right);
  } else {
    Mix_SetPanning(ch, 255, 255);
  }
}

void MixerAudio::setPausedAll(bool paused) {
  Audio::setPausedAll(paused);
  applyPause();
}

void MixerAudio::setSuspended(bool on) {
  suspended_ = on;
  applyPause();
}

// Pause and suspension are separate reasons for silence, so an advert that ends during a paused
// game does not resume the channels.
void MixerAudio::applyPause() {
  if (!open_) return;
  if (pausedAll() || suspended_) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void MixerAudio::update(double realDt) {
  // The clock runs on through a pause, so a delayed sound that falls due meanwhile starts at the
  // first update afterwards.
  now_ += realDt;
  if (!open_) return;
  if (!suspended_ && !pausedAll()) {
    auto due = std::partition(delayed_.begin(), delayed_.end(),
                              [&](const Delayed& d) { return d.due > now_; });
    std::vector<Delayed> run(due, delayed_.end());
    delayed_.erase(due, delayed_.end());
    for (auto& d : run) start(d.clip, d.volume, d.x, d.positioned);
  }
  // Music: every shown source that loops and plays its own clip is a layer.
  if (!music_) return;
  std::map<std::string, float> layers;
  for (GameObject* o : world_.objects()) {
    const AudioSourcePart* a = o->audio();
    if (!a || !a->loop || !a->playing || a->clip.empty() || !o->activeInHierarchy()) continue;
    float& gain = layers[a->clip];
    // Sources sharing a clip share one layer at the loudest gain: 0.5 at music volume 0.4 gives
    // 0.2, and a muted twin adds 0. A muted source still keeps its layer listed.
    gain = std::max(gain, a->mute ? 0.0f : a->volume * std::clamp(musicVolume_, 0.0f, 1.0f));
  }
  music_->setLayers(layers);
  music_->setPaused(pausedAll() || suspended_);
}

}  // namespace brawl::fe
