/*
 * Stores synthesized samples in files and hands them back as a vector or as a read-only mapping.
 * cachedSamples and keptSamples take the same path: build the file name, try to read the file, and
 * on failure call make and store the result. A folder or file that cannot be used costs only the
 * work of making the clip again, because the made samples are returned either way. A file is a
 * tag, a count and the raw samples in the machine's own byte order, and both readers refuse one
 * whose length does not match its count.
 */
#include "frontend/sound_cache.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
// Where this is not defined, KeptSamples::map returns null and keptSamples holds the samples in
// memory.
#define BRAWL_MAP_FILES 1
#endif

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace brawl::fe {

namespace {
// Ahead of the samples: a tag and their count, so a cut-off file is told apart.
constexpr std::uint32_t kTag = 0x53574242;  // "BBWS"
// 4 + 8 = 12 bytes, summed field by field because a struct of the two could be padded to 16.
constexpr std::size_t kHeader = sizeof(std::uint32_t) + sizeof(std::uint64_t);

std::string safeName(const std::string& clip) {
  std::string out;
  for (char c : clip) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-';
    out += plain ? c : '_';
  }
  // Replacing characters can make two names alike, as "a b" and "a_b", so a hash of the untouched
  // name is added to tell them apart.
  return out + "-" + std::to_string(std::hash<std::string>{}(clip) % 100000);
}

template <class Sample>
std::optional<std::vector<Sample>> load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint32_t tag = 0;
  std::uint64_t count = 0;
  // The count is bounded before it sizes the vector, so a damaged header cannot ask for a huge
  // allocation.
  if (!in.read(reinterpret_cast<char*>(&tag), sizeof tag) || tag != kTag ||
      !in.read(reinterpret_cast<char*>(&count), sizeof count) || count > (1u << 28))
    return std::nullopt;
  std::vector<Sample> samples(count);
  if (!in.read(reinterpret_cast<char*>(samples.data()),
               static_cast<std::streamsize>(count * sizeof(Sample))) ||
      in.peek() != std::char_traits<char>::eof())
    return std::nullopt;
  return samples;
}

template <class Sample>
void store(const std::filesystem::path& file, const std::vector<Sample>& samples) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Written aside and renamed, so a reader never sees half a file.
  std::filesystem::path part = file;
  // The path and the address of the samples go into the name, so two threads storing at the same
  // time write to different part files.
  part +=
      ".part" + std::to_string(std::hash<std::string>{}(
                    file.string() + std::to_string(reinterpret_cast<std::uintptr_t>(&samples))));
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    std::uint64_t count = samples.size();
    out.write(reinterpret_cast<const char*>(&kTag), sizeof kTag);
    out.write(reinterpret_cast<const char*>(&count), sizeof count);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(count * sizeof(Sample)));
    if (!out) {
      out.close();
      std::filesystem::remove(part, ec);
      return;
    }
  }
  // The stream was closed at the end of its block, so its buffer is written out before the file
  // gets its final name.
  std::filesystem::rename(part, file, ec);
  if (ec) std::filesystem::remove(part, ec);
}
}  // namespace

std::optional<std::filesystem::path> soundCacheDir() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "brawl";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".cache" / "brawl";
  return std::nullopt;
}

std::filesystem::path soundCacheFile(const std::filesystem::path& dir, const std::string& clip,
                                     int rate, int version, int bytes) {
  // The suffix lets both sample types of a clip lie side by side. "jump@2" at 44100 in 16 bits
  // becomes sound-v1/jump_2-<hash>-44100.s16.
  return dir / ("sound-v" + std::to_string(version)) /
         (safeName(clip) + "-" + std::to_string(rate) + (bytes == 2 ? ".s16" : ".f32"));
}

template <class Sample>
std::vector<Sample> cachedSamples(const std::optional<std::filesystem::path>& dir,
                                  const std::string& clip, int rate,
                                  const std::function<std::vector<Sample>()>& make) {
  if (!dir) return make();
  std::filesystem::path file =
      soundCacheFile(*dir, clip, rate, kSoundGeneratorVersion, sizeof(Sample));
  if (auto kept = load<Sample>(file)) return *kept;
  std::vector<Sample> made = make();
  store(file, made);
  return made;
}

// The template's body is in this source file, so each sample type used elsewhere needs an
// instantiation here or it will not link.
template std::vector<float> cachedSamples(const std::optional<std::filesystem::path>&,
                                          const std::string&, int,
                                          const std::function<std::vector<float>()>&);
template std::vector<std::int16_t> cachedSamples(const std::optional<std::filesystem::path>&,
                                                 const std::string&, int,
                                                 const std::function<std::vector<std::int16_t>()>&);

// held_ is declared before data_ and size_, so it has already taken over the buffer when they read
// it.
KeptSamples::KeptSamples(std::vector<std::int16_t> samples)
    : held_(std::move(samples)), data_(held_.data()), size_(held_.size()) {}

KeptSamples::~KeptSamples() {
#if BRAWL_MAP_FILES
  if (mapping_) munmap(mapping_, mappedBytes_);
#endif
}

std::unique_ptr<KeptSamples> KeptSamples::map(const std::filesystem::path& file) {
#if BRAWL_MAP_FILES
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* at = MAP_FAILED;
  const auto bytes = fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
  // A failed fstat counts as 0 bytes. Anything shorter than the header is not mapped, which keeps
  // the two reads below inside the mapping.
  if (bytes >= kHeader) at = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
  // The mapping outlives the descriptor, so it can be closed at once on every path.
  close(fd);
  if (at == MAP_FAILED) return nullptr;
  std::uint32_t tag = 0;
  std::uint64_t count = 0;
  // Copied out because the count sits at offset 4, which is not aligned for 8 bytes.
  std::memcpy(&tag, at, sizeof tag);
  std::memcpy(&count, static_cast<const char*>(at) + sizeof tag, sizeof count);
  // The bound on count comes before the multiplication, which therefore cannot overflow. 1000
  // samples need exactly 12 + 2000 = 2012 bytes.
  if (tag != kTag || count > (1u << 28) || kHeader + count * sizeof(std::int16_t) != bytes) {
    munmap(at, bytes);
    return nullptr;
  }
  // Read ahead now, so that the audio thread finds the pages there.
  madvise(at, bytes, MADV_WILLNEED);
  std::unique_ptr<KeptSamples> kept(new KeptSamples());
  kept->mapping_ = at;
  kept->mappedBytes_ = bytes;
  kept->data_ = reinterpret_cast<const std::int16_t*>(static_cast<const char*>(at) + kHeader);
  kept->size_ = count;
  return kept;
#else
  (void)file;
  return nullptr;
#endif
}

std::shared_ptr<const KeptSamples> keptSamples(
    const std::optional<std::filesystem::path>& dir, const std::string& clip, int rate,
    const std::function<std::vector<std::int16_t>()>& make) {
  if (!dir) return std::make_shared<const KeptSamples>(make());
  // Cache files are replaced by renaming a new one over them, never
  // rewritten in place, so a mapped file never changes under the player.
  const std::filesystem::path file =
      soundCacheFile(*dir, clip, rate, kSoundGeneratorVersion, sizeof(std::int16_t));
  if (auto kept = KeptSamples::map(file)) return kept;
  std::vector<std::int16_t> made = make();
  store(file, made);
  // Mapping the file just written lets the vector be freed on return. If storing or mapping
  // failed, the vector itself is kept.
  if (auto kept = KeptSamples::map(file)) return kept;
  return std::make_shared<const KeptSamples>(std::move(made));
}

// Must be called on the worker itself, as it changes the calling thread only. Elsewhere than on
// Linux it does nothing.
void yieldToGame() {
#if defined(__linux__)
  // Linux gives each thread its own niceness.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

}  // namespace brawl::fe
