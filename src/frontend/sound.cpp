/*
 * Turns the game's sound events into SDL_mixer playback. play() records an event, settles its clip
 * and volume, then starts it at once or queues it; update() moves the clock, loads a few wanted
 * clips, starts queued sounds that are due and passes the current layers to the music bus. Effects
 * come from ClipBank, which has SoundStream check a file before SDL_mixer decodes it. With open_
 * false, events are still recorded and the clock still runs, but nothing touches the mixer.
 */
#include "frontend/sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "frontend/sound_file.h"
#include "platform/world.h"

namespace brawl::fe {

namespace {
constexpr std::size_t kRecordLimit = 256;
// Clip loading shares a frame with the game: this much of it at most.
constexpr double kLoadSecondsPerFrame = 0.002;
}  // namespace

ClipBank::ClipBank(std::optional<std::filesystem::path> dir, SoundWarning warn, int maxSeconds)
    : dir_(std::move(dir)), warn_(std::move(warn)), maxSeconds_(maxSeconds) {}

// The bank owns the chunks, so pointers handed out by get() end with it. Clips that could not be
// loaded are stored as null and skipped.
ClipBank::~ClipBank() {
  for (auto& [name, chunk] : clips_)
    if (chunk) Mix_FreeChunk(chunk);
}

void ClipBank::want(const std::set<std::string>& names) {
  // A name queued by two calls does no harm: by its second turn get() finds it in clips_.
  for (const std::string& n : names)
    if (!clips_.count(n)) wanted_.push_back(n);
}

void ClipBank::loadSome(double seconds) {
  const auto start = std::chrono::steady_clock::now();
  while (!wanted_.empty()) {
    get(wanted_.front());
    // Popped after get(), which works on a reference to this very string.
    wanted_.pop_front();
    // The clock is read between clips, so a single slow decode can overrun the budget.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
      break;
  }
}

Mix_Chunk* ClipBank::get(const std::string& name) {
  auto it = clips_.find(name);
  // A null result is stored too, so a bad file is tried and warned about once, not at each play.
  if (it == clips_.end()) it = clips_.emplace(name, load(name)).first;
  return it->second;
}

Mix_Chunk* ClipBank::load(const std::string& name) {
  if (!dir_) return nullptr;
  if (!plainClipName(name)) {
    warn_("brawl: no sound file can be named \"" + name + "\"; playing on without it");
    return nullptr;
  }
  const std::filesystem::path file = soundFile(*dir_, name);
  std::string why;
  auto bytes = readSoundFile(file, &why);
  // Checked whole first: SDL_mixer plays what decodes of a file cut short.
  std::unique_ptr<SoundStream> checked =
      bytes ? SoundStream::open(std::move(*bytes), &why) : nullptr;
  // With the default 60 s and a 44100 Hz file, 2646000 frames still pass and one more is refused.
  if (checked && checked->frames() > static_cast<std::uint64_t>(maxSeconds_) * checked->rate()) {
    why = "too long for a clip (" + std::to_string(checked->frames() / checked->rate()) + " s)";
    checked.reset();
  }
  Mix_Chunk* chunk = nullptr;
  if (checked) {
    const std::vector<std::uint8_t>& b = checked->bytes();
    // SDL_mixer decodes from the bytes `checked` owns, so `checked` must outlive this call. The
    // final 1 makes it close the SDL_RWops itself.
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(b.data(), static_cast<int>(b.size())), 1);
    if (!chunk) why = Mix_GetError();
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // At another device rate the clip is resampled and its frame count changes, so the length is
  // compared just when the rates agree.
  if (chunk && Mix_QuerySpec(&freq, &format, &channels) && freq == checked->rate()) {
    // At the file's own rate every frame comes out as one frame of the device.
    const auto frameBytes = static_cast<std::uint64_t>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    // For 16-bit stereo a frame is 4 bytes, so one second at 44100 Hz must give 176400 bytes.
    if (chunk->alen != checked->frames() * frameBytes) {
      why = "decodes to " + std::to_string(chunk->alen / frameBytes) + " of its " +
            std::to_string(checked->frames()) + " frames";
      Mix_FreeChunk(chunk);
      chunk = nullptr;
    }
  }
  if (!chunk) warn_(unplayedWarning(file, why));
  return chunk;
}

MixerAudio::MixerAudio(World& world, bool open, const std::filesystem::path& sounds,
                       SoundWarning warn)
    : world_(world), open_(open) {
  // bank_ and music_ stay null from here on; the other methods test open_ before they use them.
  if (!open_) return;
  if (!warn) warn = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  std::optional<std::filesystem::path> dir = sounds;
  std::error_code ec;
  if (!std::filesystem::is_directory(sounds, ec)) {
    // One line for the folder, not one for each of its files.
    warn("brawl: no sound files: " + sounds.string() + " is not a folder; playing on silent");
    dir.reset();
  }
  Mix_AllocateChannels(32);
  std::set<std::string> names = world.clipCatalogue();
  if (names.empty())
    names = {"punch", "hit",  "jump",  "land",   "dash",      "tick",  "fight",
             "win",   "lose", "click", "pickup", "explosion", "death", "coin"};
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // The music bus mixes 16-bit samples, the format the window opens.
  if (Mix_QuerySpec(&freq, &format, &channels) && format == AUDIO_S16SYS)
    music_ = std::make_unique<MusicBus>(freq, channels, true, dir, warn);
  std::set<std::string> effects;
  for (auto& n : names) {
    if (!isMusic(n))
      effects.insert(n);
    else if (music_)
      music_->prepare(n);
  }
  bank_ = std::make_unique<ClipBank>(dir, warn);
  bank_->want(effects);
}

MixerAudio::~MixerAudio() {
  if (open_) Mix_HaltChannel(-1);
  // The music hook goes first, then the chunks the channels played.
  music_.reset();
  bank_.reset();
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
  // Recorded ahead of the tests below, so events that make no sound are kept as well.
  played.push_back(e);
  // The 257th event drops the oldest 128 and leaves 129, so the shifting is paid once in 128
  // events.
  if (played.size() > kRecordLimit) played.erase(played.begin(), played.begin() + kRecordLimit / 2);
  if (!open_ || pausedAll() || e.clip.empty()) return;
  const std::string clip = e.source.isNone() ? impactOf(e.clip) : e.clip;
  // Stays at full volume when no object, or no audio part, is found for the source.
  float volume = 1.0f;
  if (GameObject* src = world_.get(e.source))
    if (const AudioSourcePart* a = src->audio()) {
      if (a->mute) return;
      volume = a->volume;
    }
  if (e.delay > 0) {
    // Volume and position are fixed now, but panning uses the listener as it is when the sound
    // starts.
    delayed_.push_back({now_ + e.delay, clip, volume, e.position.x, true});
    return;
  }
  start(clip, volume, e.position.x, true);
}

void MixerAudio::start(const std::string& clip, float volume, float x, bool positioned) {
  // The same clip started a moment ago (a minigun burst) is not stacked.
  auto last = lastStart_.find(clip);
  // After a start at 1.000 s, one at 1.020 is dropped without moving the mark, so one at 1.040
  // plays.
  if (last != lastStart_.end() && now_ - last->second < 0.035) return;
  lastStart_[clip] = now_;
  // The soundtrack plays on the music bus only.
  if (isMusic(clip)) return;
  // A clip not loaded ahead is read and decoded here, within the frame.
  Mix_Chunk* chunk = bank_->get(clip);
  if (!chunk) return;
  int ch = Mix_PlayChannel(-1, chunk, 0);
  // With all 32 channels busy the new sound is dropped; none that is playing is cut off.
  if (ch < 0) return;
  // A channel keeps its last volume, so it is set for each sound. Full volume gives 102 of 128,
  // and 0.5 gives 51.
  Mix_Volume(ch, static_cast<int>(std::clamp(volume * effectsVolume_, 0.0f, 1.0f) * MIX_MAX_VOLUME *
                                  0.8f));
  if (positioned) {
    // With the listener at 0 and a half width of 20, x = 10 gives pan 0.5: left 178, right 255.
    // The nearer side stays full and the farther one drops to about 40% at most; the floor of 1
    // avoids dividing by zero.
    float pan = std::clamp((x - listenerX_) / std::max(1.0f, halfWidth_), -1.0f, 1.0f);
    auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - pan * 0.6f));
    auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + pan * 0.6f));
    Mix_SetPanning(ch, left, right);
  } else {
    Mix_SetPanning(ch, 255, 255);
  }
}

void MixerAudio::setPausedAll(bool paused) {
  // Goes first, because applyPause() reads pausedAll().
  Audio::setPausedAll(paused);
  applyPause();
}

void MixerAudio::setSuspended(bool on) {
  suspended_ = on;
  applyPause();
}

// Either reason alone holds the channels, so an advert that ends while the game is paused does not
// bring the sound back.
void MixerAudio::applyPause() {
  if (!open_) return;
  if (pausedAll() || suspended_) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void MixerAudio::update(double realDt) {
  now_ += realDt;
  if (!open_) return;
  // Comes before the pause test, so loading goes on while the sound is held.
  if (bank_->loading()) bank_->loadSome(kLoadSecondsPerFrame);
  if (!suspended_ && !pausedAll()) {
    // Moves the sounds still waiting to the front and the due ones to the tail. As now_ also runs
    // during a pause, those that fell due meanwhile start together at the first update after it,
    // where start() lets a repeated clip through once at most.
    auto due = std::partition(delayed_.begin(), delayed_.end(),
                              [&](const Delayed& d) { return d.due > now_; });
    std::vector<Delayed> run(due, delayed_.end());
    delayed_.erase(due, delayed_.end());
    for (auto& d : run) start(d.clip, d.volume, d.x, d.positioned);
  }
  // Music: every shown source that loops and plays its own clip is a layer.
  if (!music_) return;
  // Sources that share a clip make one layer at the loudest gain: volumes 0.3 and 0.8 at music
  // volume 0.5 give 0.4. A muted source keeps its layer, at gain 0.
  std::map<std::string, float> layers;
  for (GameObject* o : world_.objects()) {
    const AudioSourcePart* a = o->audio();
    if (!a || !a->loop || !a->playing || a->clip.empty() || !o->activeInHierarchy()) continue;
    float& gain = layers[a->clip];
    gain = std::max(gain, a->mute ? 0.0f : a->volume * std::clamp(musicVolume_, 0.0f, 1.0f));
  }
  music_->setLayers(layers);
  music_->setPaused(pausedAll() || suspended_);
}

}  // namespace brawl::fe
