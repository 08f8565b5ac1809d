// The sound files the build makes (brawl_sounds): one Ogg Vorbis file a clip,
// named for it, in the sounds folder. Each carries its length in frames as a
// comment, so that a file cut short or with a page missing is told apart from
// a whole one. Files are read whole into memory and checked before anything
// plays them; nothing here waits on a file that is not a regular one.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brawl::fe {

// The rate every file is made at and the window's mixer plays at.
inline constexpr int kSoundRate = 44100;
inline constexpr const char* kSoundExtension = ".ogg";
// The comment that holds a file's length in frames.
inline constexpr const char* kFramesComment = "FRAMES";

// Clips named "music..." are the soundtrack: looped on the music bus, in stereo.
inline bool isMusic(const std::string& clip) { return clip.rfind("music", 0) == 0; }

// Whether a clip's name is a plain file name ([A-Za-z0-9_-], not empty), so
// that no name from the scene data reaches outside the sounds folder.
bool plainClipName(const std::string& clip);
// The file of a clip with a plain name.
std::filesystem::path soundFile(const std::filesystem::path& dir, const std::string& clip);

// The bytes of a regular file no larger than a sound file can be; none, with
// `error` saying why, for anything else (missing, a folder, a FIFO, too big).
std::optional<std::vector<std::uint8_t>> readSoundFile(const std::filesystem::path& file,
                                                       std::string* error);

// The one line that says a sound file is not played, and why.
std::string unplayedWarning(const std::filesystem::path& file, const std::string& why);

// A sound file in memory, decoded as it is read: the music bus plays the
// soundtrack from it, and clips are checked with it before SDL_mixer loads
// them.
class SoundStream {
 public:
  // None, with `error` saying why, for bytes that are not one whole Vorbis
  // stream of one or two channels whose length is the one it was made with.
  static std::unique_ptr<SoundStream> open(std::vector<std::uint8_t> bytes, std::string* error);
  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  int channels() const { return channels_; }
  int rate() const { return rate_; }
  std::uint64_t frames() const { return frames_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  // `count` frames from frame `at` (modulo the length: the file loops), one
  // array a channel. False once the stream turns out damaged (a page that
  // does not decode); it stays so, and what `out` holds then is no sound.
  bool read(std::uint64_t at, float* const* out, int count);
  bool damaged() const { return damaged_; }

 private:
  struct Decoder;
  SoundStream() = default;
  bool fail();

  std::vector<std::uint8_t> bytes_;
  std::size_t cursor_ = 0;  // where the decoder reads in bytes_
  std::unique_ptr<Decoder> decoder_;
  int channels_ = 0, rate_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t next_ = 0;  // the frame the decoder gives next
  std::atomic<bool> damaged_{false};
};

}  // namespace brawl::fe
