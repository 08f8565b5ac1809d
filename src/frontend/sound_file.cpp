/*
 * Reads sound files into memory and decodes Ogg Vorbis from there. readSoundFile() fetches the
 * bytes, SoundStream::open() takes them over and accepts them only if their length matches the
 * file's own comment, and read() then delivers frames, looping at the end. libvorbisfile reaches
 * the bytes through callbacks that hold the stream's address, so a stream lives on the heap and is
 * not copied. Failures are written through `error`, which must not be null, as phrases that fit
 * unplayedWarning().
 */
#include "frontend/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace brawl::fe {

namespace {

// Far above the largest file the build makes (the soundtrack, under a
// megabyte an arrangement), far below what would hurt to read.
constexpr std::uint64_t kMaxFileBytes = 16u << 20;

// Closes the descriptor on each return from readSoundFile(); a failed open leaves -1, which is
// skipped.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// Dots and slashes are refused, so "../x" cannot pass.
bool plainClipName(const std::string& clip) {
  return !clip.empty() && std::all_of(clip.begin(), clip.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

// Expects a name that passed plainClipName(): joining an absolute path would discard `dir`.
std::filesystem::path soundFile(const std::filesystem::path& dir, const std::string& clip) {
  return dir / (clip + kSoundExtension);
}

std::string unplayedWarning(const std::filesystem::path& file, const std::string& why) {
  return "brawl: sound file " + file.string() + ": " + why + "; playing on without it";
}

std::optional<std::vector<std::uint8_t>> readSoundFile(const std::filesystem::path& file,
                                                       std::string* error) {
  // Opened without blocking and looked at before reading: a FIFO or a device
  // in the file's place must not hold the game up.
  Fd f{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  struct stat st {};
  if (f.fd < 0) {
    *error = errno == ENOENT ? "missing" : std::strerror(errno);
    return std::nullopt;
  }
  // Asks the open descriptor, not the path, so the file examined is the one read even if the path
  // is replaced meanwhile.
  if (::fstat(f.fd, &st) != 0) {
    *error = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    return std::nullopt;
  }
  // The limit is 16777216 bytes, and a file of exactly that size is accepted.
  if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
    *error = "too large for a sound file (" + std::to_string(st.st_size) + " bytes)";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // read() may return less than asked or be interrupted by a signal, so it is repeated until the
  // size seen by fstat is reached. Bytes added to the file since then are left out.
  while (got < bytes.size()) {
    ssize_t n = ::read(f.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) break;  // cut short while it was read: the decoder will say so
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// ------------------------------------------------------------------ decoding

struct SoundStream::Decoder {
  OggVorbis_File vf{};
  // Set once ov_open_callbacks() succeeds; before that there is nothing for ov_clear() to free.
  bool opened = false;
  ~Decoder() {
    if (opened) ov_clear(&vf);
  }
};

std::unique_ptr<SoundStream> SoundStream::open(std::vector<std::uint8_t> bytes,
                                               std::string* error) {
  std::unique_ptr<SoundStream> s(new SoundStream());
  s->bytes_ = std::move(bytes);
  s->decoder_ = std::make_unique<Decoder>();
  // libvorbisfile reads the stream's own bytes, through its cursor.
  ov_callbacks io{};
  io.read_func = [](void* into, std::size_t size, std::size_t count, void* source) {
    auto* self = static_cast<SoundStream*>(source);
    std::size_t left = self->bytes_.size() - self->cursor_;
    // Counts whole items as fread does: with size 1, count 8500 and 300 bytes left it gives 300.
    // Zero tells the decoder the data has ended.
    std::size_t n = size == 0 ? 0 : std::min(count, left / size);
    if (n == 0) return std::size_t{0};
    std::memcpy(into, self->bytes_.data() + self->cursor_, n * size);
    self->cursor_ += n * size;
    return n;
  };
  io.seek_func = [](void* source, ogg_int64_t offset, int whence) {
    auto* self = static_cast<SoundStream*>(source);
    const auto size = static_cast<ogg_int64_t>(self->bytes_.size());
    ogg_int64_t to = whence == SEEK_SET   ? offset
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(self->cursor_) + offset
                     : whence == SEEK_END ? size + offset
                                          : -1;
    // An unknown `whence` ends here as well. Keeping the cursor within 0 to size stops `left` in
    // the read callback from wrapping round; size itself is allowed, since the decoder seeks to
    // the end to find the length.
    if (to < 0 || to > size) return -1;
    self->cursor_ = static_cast<std::size_t>(to);
    return 0;
  };
  // There is no file to close: the bytes belong to the stream.
  io.close_func = nullptr;
  io.tell_func = [](void* source) {
    return static_cast<long>(static_cast<SoundStream*>(source)->cursor_);
  };
  OggVorbis_File& vf = s->decoder_->vf;
  if (ov_open_callbacks(s.get(), &vf, nullptr, 0, io) != 0) {
    *error = "not an Ogg Vorbis file";
    return nullptr;
  }
  s->decoder_->opened = true;
  const vorbis_info* info = ov_info(&vf, -1);
  // A chained file could change rate or channel count midway, while read() relies on one channels_
  // throughout.
  if (ov_streams(&vf) != 1 || !info || info->channels < 1 || info->channels > 2 ||
      info->rate <= 0) {
    *error = "not one stream of one or two channels";
    return nullptr;
  }
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  std::uint64_t made = 0;
  const char* comment = vorbis_comment_query(ov_comment(&vf, -1), kFramesComment, 0);
  const char* end = comment ? comment + std::strlen(comment) : nullptr;
  // The whole comment must be digits, so "12x" is refused. Empty text or a number too large for 64
  // bits leaves `made` at 0, refused too because read() divides by the length.
  if (!comment || std::from_chars(comment, end, made).ptr != end || made == 0) {
    *error = "no length comment (not made by brawl_sounds)";
    return nullptr;
  }
  // A comment of 44100 with 30000 frames found is reported as "holds 30000 of its 44100 frames".
  // The total comes from page positions, so a page lost in the middle shows up later, in read().
  if (total < 0 || static_cast<std::uint64_t>(total) != made) {
    *error = "holds " + std::to_string(std::max<ogg_int64_t>(total, 0)) + " of its " +
             std::to_string(made) + " frames (cut short or spoilt)";
    return nullptr;
  }
  s->channels_ = info->channels;
  s->rate_ = static_cast<int>(info->rate);
  s->frames_ = made;
  return s;
}

// Defined here, where Decoder is a complete type, as its unique_ptr needs.
SoundStream::~SoundStream() = default;

// Damage is permanent: every later read() returns false at once.
bool SoundStream::fail() {
  damaged_ = true;
  return false;
}

bool SoundStream::read(std::uint64_t at, float* const* out, int count) {
  if (damaged_) return false;
  OggVorbis_File& vf = decoder_->vf;
  const std::uint64_t from = at % frames_;
  // Reads that follow on need no seek. After one that stopped exactly at the end, next_ equals
  // frames_, which `from` cannot, so the next call seeks to the start.
  if (from != next_) {
    if (ov_pcm_seek(&vf, static_cast<ogg_int64_t>(from)) != 0) return fail();
    next_ = from;
  }
  int done = 0;
  while (done < count) {
    float** pcm = nullptr;
    int link = 0;
    // May give fewer frames than asked, in buffers the decoder owns, so they are copied out before
    // the next call.
    long got = ov_read_float(&vf, &pcm, count - done, &link);
    if (got < 0) return fail();  // a hole: a page that did not decode
    // With 100 frames, next_ at 90 and count 30, 10 frames come, then this 0, then 20 from the
    // start.
    if (got == 0) {
      // The end: round to the start, unless the file ended early.
      if (next_ != frames_ || ov_pcm_seek(&vf, 0) != 0) return fail();
      next_ = 0;
      continue;
    }
    for (int c = 0; c < channels_; ++c) std::copy(pcm[c], pcm[c] + got, out[c] + done);
    done += static_cast<int>(got);
    next_ += static_cast<std::uint64_t>(got);
    // More frames than the checked length also count as damage.
    if (next_ > frames_) return fail();
  }
  return true;
}

}  // namespace brawl::fe
