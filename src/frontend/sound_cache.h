// Made sounds kept on disk, so that a later start does not make them again:
// one file of samples per clip, sample rate and generator version in the
// player's cache folder ($XDG_CACHE_HOME/brawl, else ~/.cache/brawl).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brawl::fe {

// Bumped whenever a change to the synthesizer or the soundtrack changes what
// they make, so that no sound made by an older version is played.
inline constexpr int kSoundGeneratorVersion = 1;

// The player's cache folder for sounds; none when neither XDG_CACHE_HOME nor
// HOME is set.
std::optional<std::filesystem::path> soundCacheDir();

// The file that holds a clip's samples at `rate` Hz made by generator
// `version`, as floats or as 16-bit samples (`bytes` a sample).
std::filesystem::path soundCacheFile(const std::filesystem::path& dir, const std::string& clip,
                                     int rate, int version = kSoundGeneratorVersion,
                                     int bytes = sizeof(float));

// The clip's samples from the cache, or made by `make` and then stored (a
// file that cannot be read back whole is made again). Without a folder the
// samples are only made. Safe to call from several threads for different
// clips. For float and std::int16_t samples.
template <class Sample>
std::vector<Sample> cachedSamples(const std::optional<std::filesystem::path>& dir,
                                  const std::string& clip, int rate,
                                  const std::function<std::vector<Sample>()>& make);

// 16-bit samples kept for playing: the cache file mapped read-only where it
// can be (its pages are the file's, which the system may drop and read again,
// not the heap's), else held in memory.
class KeptSamples {
 public:
  explicit KeptSamples(std::vector<std::int16_t> samples);
  ~KeptSamples();
  KeptSamples(const KeptSamples&) = delete;
  KeptSamples& operator=(const KeptSamples&) = delete;
  // The samples of a whole cache file, mapped; none for a file cut short or
  // not one of ours, or where files cannot be mapped.
  static std::unique_ptr<KeptSamples> map(const std::filesystem::path& file);
  const std::int16_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool mapped() const { return mapping_ != nullptr; }

 private:
  KeptSamples() = default;
  std::vector<std::int16_t> held_;
  void* mapping_ = nullptr;
  std::size_t mappedBytes_ = 0;
  const std::int16_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// As cachedSamples, kept for playing: mapped from the cache file, made and
// stored first if it is not there.
std::shared_ptr<const KeptSamples> keptSamples(
    const std::optional<std::filesystem::path>& dir, const std::string& clip, int rate,
    const std::function<std::vector<std::int16_t>()>& make);

// Lets the calling worker thread give way to the game's own thread.
void yieldToGame();

}  // namespace brawl::fe
