// The game in a real window on a virtual display: a screenshot of an arena
// shows the arena and the four fighters in their colours; without any display
// the game says so in one line and exits 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Runs the built game as a child process and judges it from outside, by exit code, captured output
// and screenshot. The screenshot test finds Xvfb on the PATH, starts a private display, spawns the
// game with an adjusted environment and waits for it under a time limit. It then decodes the PNG
// with the small inflater below and counts pixels by colour. The other test takes the display
// variables away and reads the error output. Files go into a temporary directory that must outlive
// the processes writing there.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------ processes

std::optional<std::string> onPath(const std::string& exe) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string p = path;
  std::size_t start = 0;
  // The bound is inclusive so that an empty entry after a trailing colon is looked at too. An
  // empty entry yields the bare name, which means the current directory. After the last entry,
  // start becomes size + 1 and the loop ends.
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    fs::path candidate = fs::path(p.substr(start, end - start)) / exe;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

// Under the sanitizers the windowed game runs with leak checks off: the
// display and audio drivers SDL loads at run time keep allocations it never
// frees, which are not ours to fix. Everything else still reports.
std::string windowAsanOptions() {
  const char* own = std::getenv("ASAN_OPTIONS");
  // Added after the caller's own options, which are kept: "a=1" becomes "a=1:detect_leaks=0".
  // Unset or empty gives no leading colon.
  return std::string(own ? own : "") + (own && *own ? ":" : "") + "detect_leaks=0";
}

// The current environment without `drop`, plus `add`.
std::vector<std::string> environment(const std::set<std::string>& drop,
                                     const std::map<std::string, std::string>& add) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    std::string key = kv.substr(0, kv.find('='));
    // Keys in `add` are left out of the copy as well, so no variable appears twice with two
    // values. A key in both sets ends up with the value from `add`.
    if (!drop.count(key) && !add.count(key)) out.push_back(kv);
  }
  for (auto& [k, v] : add) out.push_back(k + "=" + v);
  return out;
}

// Returns in the parent at once, without waiting; the caller must reap the child through waitFor
// or waitpid. The first argument has to be a path, because execve does not search the PATH.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const fs::path& stdoutFile, const fs::path& stderrFile) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int out = ::open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) dup2(out, 1);
  if (err >= 0) dup2(err, 2);
  // Standard input reads as empty, so the child can never wait for the terminal of the test run.
  int in = ::open("/dev/null", O_RDONLY);
  if (in >= 0) dup2(in, 0);
  // These arrays only borrow the strings' memory, and execve needs a null pointer at the end of
  // each. On success the whole image is replaced, so nothing has to be released.
  std::vector<char*> a, e;
  for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  execve(a[0], a.data(), e.data());
  // Reached only when execve failed. _exit skips the exit handlers and the buffered output copied
  // from the test process, which would otherwise be written twice. The parent sees 127 as the exit
  // code.
  _exit(127);
}

// Waits for the child; kills it when it has not finished after `limit`.
std::optional<int> waitFor(pid_t pid, std::chrono::seconds limit) {
  // A steady clock, so that setting the system time neither shortens nor stretches the limit.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // Death by signal is folded into the code as a shell does it: signal 11 gives 139, which
    // cannot pass for an expected 0 or 1.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // This wait blocks, but SIGKILL cannot be ignored; it reaps the child so that no zombie is
      // left. The empty result means "ran out of time".
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A file that cannot be opened reads as an empty string, so this can be used in failure messages
// without a check.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A virtual X display of our own, gone with the object.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& xvfb, const fs::path& logDir) {
    // Tries numbers 91 to 159 and stops at the first server that comes up. If none does, pid_
    // stays -1 and ok() is false.
    for (int n = 91; n < 160 && pid_ <= 0; ++n) {
      fs::path socket = "/tmp/.X11-unix/X" + std::to_string(n);
      fs::path lock = "/tmp/.X" + std::to_string(n) + "-lock";
      // Either file marks the number as in use, perhaps by another test run.
      if (fs::exists(socket) || fs::exists(lock)) continue;
      pid_t pid =
          spawn({xvfb, ":" + std::to_string(n), "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
                environment({}, {}), logDir / "xvfb.out", logDir / "xvfb.err");
      // Ready once its socket appears; gone at once when the number was taken.
      for (int i = 0; i < 500; ++i) {
        if (fs::exists(socket)) {
          pid_ = pid;
          display_ = n;
          break;
        }
        int status = 0;
        // The server has ended and is reaped here; the outer loop goes on to the next number.
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      // A return of 0 means the child is still running without having made its socket, so it is
      // stopped before another is tried. One reaped above gives -1 and is not signalled again.
      if (pid_ <= 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  ~VirtualDisplay() {
    // The guard matters: kill with a pid of -1 would signal every process this user may signal.
    if (pid_ > 0) {
      // SIGTERM first, which lets the server remove its socket and lock file and so frees the
      // number.
      kill(pid_, SIGTERM);
      if (!waitFor(pid_, std::chrono::seconds(10))) kill(pid_, SIGKILL);
    }
  }
  bool ok() const { return pid_ > 0; }
  std::string name() const { return ":" + std::to_string(display_); }

 private:
  pid_t pid_ = -1;
  int display_ = -1;
};

// ------------------------------------------------------------------ PNG reading

struct Image {
  int w = 0, h = 0;
  // Three bytes a pixel, rows from the top without padding: pixel (x, y) starts at (y * w + x) *
  // 3.
  std::vector<std::uint8_t> rgb;
};

// Inflate (RFC 1951): stored, fixed and dynamic Huffman blocks.
class Inflater {
 public:
  explicit Inflater(const std::vector<std::uint8_t>& in) : in_(in) {}
  std::vector<std::uint8_t> run() {
    pos_ = 2;  // zlib header
    bool last = false;
    while (!last) {
      last = bits(1);
      int type = static_cast<int>(bits(2));
      if (type == 0) {
        // A stored block starts on a byte boundary. bits() loads a byte only when it runs short,
        // so at most 7 bits are left over, and dropping them loses only padding.
        bitCount_ = 0;
        bitBuf_ = 0;
        need(4);
        // The length is little-endian: bytes 05 01 give 261. The step of 4 also passes its
        // complement, which is not compared.
        unsigned len = in_[pos_] | (in_[pos_ + 1] << 8);
        pos_ += 4;
        need(len);
        out_.insert(out_.end(), in_.begin() + pos_, in_.begin() + pos_ + len);
        pos_ += len;
      } else if (type == 1) {
        std::vector<int> lit(288), dist(30, 5);
        // These lengths are set by the format, so the block carries no table. Symbols 286 and 287
        // are needed to build the code correctly, though codes() rejects them as lengths.
        for (int i = 0; i < 288; ++i) lit[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        codes(Huffman(lit), Huffman(dist));
      } else if (type == 2) {
        dynamicBlock();
      } else {
        throw std::runtime_error("bad deflate block");
      }
    }
    return out_;
  }

 private:
  struct Huffman {
    std::vector<int> counts, symbols;
    // Builds a canonical code from lengths alone: symbols are sorted by code length, then by
    // value. Lengths {2, 1, 0, 2} give one code of length 1 and two of length 2, and the symbols
    // in the order 1, 0, 3.
    explicit Huffman(const std::vector<int>& lengths) : counts(16, 0) {
      for (int l : lengths) counts[l]++;
      // Length 0 means the symbol is unused. Counting those would shift every offset below.
      counts[0] = 0;
      std::vector<int> offs(16, 0);
      for (int i = 1; i < 16; ++i) offs[i] = offs[i - 1] + counts[i - 1];
      symbols.resize(lengths.size());
      for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) symbols[offs[lengths[s]]++] = static_cast<int>(s);
    }
  };
  void need(std::size_t n) const {
    if (pos_ + n > in_.size()) throw std::runtime_error("truncated deflate stream");
  }
  // Takes bits from the low end of each byte: from 0xB5, bits(3) gives 5 and bits(5) then gives
  // 22. bits(0) reads nothing and returns 0, which the table entries without extra bits rely on.
  unsigned bits(int n) {
    while (bitCount_ < n) {
      need(1);
      bitBuf_ |= static_cast<unsigned>(in_[pos_++]) << bitCount_;
      bitCount_ += 8;
    }
    unsigned v = bitBuf_ & ((1u << n) - 1);
    bitBuf_ >>= n;
    bitCount_ -= n;
    return v;
  }
  // Codes arrive highest bit first, so they are read a bit at a time. `first` is the lowest code
  // of the current length and `index` its place in symbols. With the lengths {2, 1, 0, 2}, the
  // bits 1, 1 miss at length 1, leaving first = 2 and index = 1; at length 2 code is 3, so the
  // result is symbols[1 + 1] = 3.
  int decode(const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
      code |= static_cast<int>(bits(1));
      int count = h.counts[len];
      if (code - count < first) return h.symbols[index + (code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    throw std::runtime_error("bad Huffman code");
  }
  void codes(const Huffman& lit, const Huffman& dist) {
    static const int lbase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lext[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int dbase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int dext[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    while (true) {
      int sym = decode(lit);
      if (sym < 256) {
        out_.push_back(static_cast<std::uint8_t>(sym));
      } else if (sym == 256) {
        return;
      } else {
        sym -= 257;
        if (sym >= 29) throw std::runtime_error("bad length");
        // Base plus extra bits: symbol 265 becomes index 8, base 11 with one extra bit, so 11 or
        // 12. The length's extra bits must be read before the distance code, as the stream has
        // them in that order.
        int len = lbase[sym] + static_cast<int>(bits(lext[sym]));
        int d = decode(dist);
        if (d >= 30) throw std::runtime_error("bad distance");
        std::size_t back = static_cast<std::size_t>(dbase[d]) + bits(dext[d]);
        if (back > out_.size()) throw std::runtime_error("distance too far");
        // Copied byte by byte because the source may overlap what is being written: with back = 1
        // and len = 5 the last byte is repeated five times. The index moves along because out_
        // grows.
        for (int i = 0; i < len; ++i) out_.push_back(out_[out_.size() - back]);
      }
    }
  }
  void dynamicBlock() {
    int nlen = static_cast<int>(bits(5)) + 257, ndist = static_cast<int>(bits(5)) + 1;
    int ncode = static_cast<int>(bits(4)) + 4;
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::vector<int> lengths(19, 0);
    // The lengths come in this fixed order, and those not sent stay 0, that is, unused.
    for (int i = 0; i < ncode; ++i) lengths[order[i]] = static_cast<int>(bits(3));
    Huffman lencode(lengths);
    // Literal and distance lengths form one sequence, since a repeat may run across the border
    // between them. They are split at nlen only at the end.
    std::vector<int> all;
    while (static_cast<int>(all.size()) < nlen + ndist) {
      int sym = decode(lencode);
      if (sym < 16) {
        all.push_back(sym);
      } else {
        // 16 repeats the previous length 3 to 6 times; 17 writes 3 to 10 zeros and 18 writes 11 to
        // 138.
        int rep = sym == 16   ? 3 + static_cast<int>(bits(2))
                  : sym == 17 ? 3 + static_cast<int>(bits(3))
                              : 11 + static_cast<int>(bits(7));
        int val = sym == 16 ? (all.empty() ? 0 : all.back()) : 0;
        all.insert(all.end(), rep, val);
      }
    }
    codes(Huffman(std::vector<int>(all.begin(), all.begin() + nlen)),
          Huffman(std::vector<int>(all.begin() + nlen, all.end())));
  }

  // A reference, so the input must outlive the Inflater.
  const std::vector<std::uint8_t>& in_;
  std::size_t pos_ = 0;
  // Bits loaded but not yet used, the next one lowest; bitCount_ says how many are valid.
  unsigned bitBuf_ = 0;
  int bitCount_ = 0;
  std::vector<std::uint8_t> out_;
};

// Each byte goes through unsigned char, as a plain char of 0x80 or more may be negative and would
// set the higher bits. 00 00 05 00 gives 1280. The caller makes sure four bytes are there.
std::uint32_t be32(const std::string& s, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// 8-bit RGB, non-interlaced: what the game writes.
Image readPng(const fs::path& file) {
  std::string d = readFile(file);
  if (d.size() < 8 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
    throw std::runtime_error("not a PNG");
  Image img;
  std::vector<std::uint8_t> idat;
  // A chunk is a 4-byte length, a 4-byte type, n bytes of data and a 4-byte checksum, hence 12 +
  // n. The data begins at i + 8.
  for (std::size_t i = 8; i + 12 <= d.size();) {
    std::uint32_t n = be32(d, i);
    std::string type = d.substr(i + 4, 4);
    if (i + 12 + n > d.size()) throw std::runtime_error("truncated chunk");
    if (type == "IHDR") {
      img.w = static_cast<int>(be32(d, i + 8));
      img.h = static_cast<int>(be32(d, i + 12));
      if (d[i + 16] != 8 || d[i + 17] != 2 || d[i + 20] != 0)
        throw std::runtime_error("not 8-bit RGB");
    } else if (type == "IDAT") {
      // The compressed stream may be split over several chunks at any byte, so the parts are
      // joined before inflating.
      idat.insert(idat.end(), d.begin() + i + 8, d.begin() + i + 8 + n);
    }
    i += 12 + n;
  }
  std::vector<std::uint8_t> raw = Inflater(idat).run();
  std::size_t stride = static_cast<std::size_t>(img.w) * 3;
  // Each row has one filter byte before its pixels: 1280 x 720 needs 3841 * 720 = 2765520 bytes.
  // The row indexing below relies on this check.
  if (raw.size() != (stride + 1) * img.h) throw std::runtime_error("wrong image data size");
  img.rgb.resize(stride * img.h);
  for (int y = 0; y < img.h; ++y) {
    int filter = raw[y * (stride + 1)];
    const std::uint8_t* src = &raw[y * (stride + 1) + 1];
    std::uint8_t* row = &img.rgb[y * stride];
    const std::uint8_t* up = y > 0 ? &img.rgb[(y - 1) * stride] : nullptr;
    for (std::size_t x = 0; x < stride; ++x) {
      // The same channel in the pixel to the left, the one above and the one above left, all
      // already decoded; this is why rows and bytes run forwards. Neighbours outside the picture
      // count as 0.
      int a = x >= 3 ? row[x - 3] : 0, b = up ? up[x] : 0, c = (up && x >= 3) ? up[x - 3] : 0;
      int pred = 0;
      switch (filter) {
        case 0:
          pred = 0;
          break;
        case 1:
          pred = a;
          break;
        case 2:
          pred = b;
          break;
        case 3:
          pred = (a + b) / 2;
          break;
        case 4: {
          // Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10, b
          // = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is used.
          int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          throw std::runtime_error("bad filter");
      }
      // The sum wraps modulo 256, as the filter requires: 250 + 10 gives 4.
      row[x] = static_cast<std::uint8_t>(src[x] + pred);
    }
  }
  return img;
}

struct Rgb {
  int r, g, b;
};

// The tolerance applies to each channel separately and includes its limit.
int pixelsNear(const Image& img, Rgb c, int tolerance) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
    if (std::abs(img.rgb[i] - c.r) <= tolerance && std::abs(img.rgb[i + 1] - c.g) <= tolerance &&
        std::abs(img.rgb[i + 2] - c.b) <= tolerance)
      ++n;
  return n;
}

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() /
           ("brawl-window-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failure instead of throwing, which in a destructor would
    // end the test program.
    fs::remove_all(path, ec);
  }
};

}  // namespace

TEST(WindowTest, ScreenshotOfAnArenaShowsTheArenaAndTheFourFighters) {
  auto xvfb = onPath("Xvfb");
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed: no virtual display to open a window on";
  // Declared before the display, so it is destroyed after it: the server logs into this directory
  // and has to stop first.
  TempDir tmp;
  VirtualDisplay display(*xvfb, tmp.path);
  ASSERT_TRUE(display.ok()) << "Xvfb did not start: " << readFile(tmp.path / "xvfb.err");

  fs::path shot = tmp.path / "arena.png";
  // The data directory is a fresh one, so no saved settings affect the picture. Dropping the
  // Wayland and video driver variables leaves SDL the X display, and the dummy audio driver needs
  // no sound device.
  pid_t pid = spawn({BRAWL_EXE, "--scene", "1", "--seed", "1", "--screenshot", shot.string(),
                     "--after", "5", "--data-dir", (tmp.path / "data").string()},
                    environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ASAN_OPTIONS"},
                                {{"DISPLAY", display.name()},
                                 {"SDL_AUDIODRIVER", "dummy"},
                                 {"ASAN_OPTIONS", windowAsanOptions()}}),
                    tmp.path / "out.txt", tmp.path / "err.txt");
  auto code = waitFor(pid, std::chrono::seconds(240));
  ASSERT_TRUE(code.has_value()) << "the game did not exit after its screenshot";
  ASSERT_EQ(*code, 0) << readFile(tmp.path / "err.txt");

  Image img = readPng(shot);
  EXPECT_EQ(img.w, 1280);
  EXPECT_EQ(img.h, 720);
  // Not blank: a drawn scene has many colours and no colour covering most of it.
  std::map<std::uint32_t, int> colours;
  for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
    colours[(img.rgb[i] << 16) | (img.rgb[i + 1] << 8) | img.rgb[i + 2]]++;
  EXPECT_GT(colours.size(), 1000u);
  int commonest = 0;
  for (auto& [c, n] : colours) commonest = std::max(commonest, n);
  // Half the picture is 460800 pixels; a plain background with little on it would exceed that.
  EXPECT_LT(commonest, img.w * img.h / 2);

  // Each slot colour fills some of the picture (the fighters' bodies).
  const std::pair<const char*, Rgb> slots[] = {{"player #3d7bff", {0x3d, 0x7b, 0xff}},
                                               {"slot 1 #ff8c1a", {0xff, 0x8c, 0x1a}},
                                               {"slot 2 #2ecc71", {0x2e, 0xcc, 0x71}},
                                               {"slot 3 #e040fb", {0xe0, 0x40, 0xfb}}};
  // Within 6 on each channel, so the player's red of 61 may be 55 to 67.
  for (auto& [name, rgb] : slots) EXPECT_GE(pixelsNear(img, rgb, 6), 40) << name;
}

TEST(WindowTest, WithoutADisplayTheGameSaysSoInOneLineAndExits1) {
  TempDir tmp;
  // SDL_VIDEODRIVER goes too, as a driver named there could start without any display. This test
  // needs no Xvfb and so is not skipped.
  pid_t pid = spawn({BRAWL_EXE, "--data-dir", (tmp.path / "data").string()},
                    environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ASAN_OPTIONS"},
                                {{"ASAN_OPTIONS", windowAsanOptions()}}),
                    tmp.path / "out.txt", tmp.path / "err.txt");
  auto code = waitFor(pid, std::chrono::seconds(120));
  ASSERT_TRUE(code.has_value()) << "the game hung without a display";
  // Exactly 1 tells a deliberate exit from a failed start (127) or a crash (128 and up).
  EXPECT_EQ(*code, 1);
  std::string err = readFile(tmp.path / "err.txt");
  // Counts line ends, so the message must be finished with one and nothing else may be logged
  // beside it.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("no display available"), std::string::npos) << err;
  EXPECT_NE(err.find("`brawl sim`"), std::string::npos) << err;
  EXPECT_EQ(readFile(tmp.path / "out.txt"), "");
}
