/*
 * Opens, reads and writes files without stalling on a pipe. Each open is non-blocking at first;
 * the descriptor is then examined with fstat and set back to blocking before any data moves.
 * Examining the descriptor and not the path means that the file checked is the file used, even if
 * the name changes hands in between. A descriptor that is returned belongs to the caller, and one
 * that is refused has been closed here.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brawl::files {

namespace {

// Opening never waits (a pipe with no writer opens at once), and the
// descriptor is blocking again once the file proves to be what is wanted.
int openNonBlocking(const std::filesystem::path& file, int flags) {
  int fd;
  do {
    // The mode counts only when O_CREAT makes the file; O_CLOEXEC keeps the descriptor from
    // programs the process starts.
    fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void blocking(int fd) {
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
}

std::string kindOf(mode_t m) {
  if (S_ISDIR(m)) return "a folder";
  if (S_ISFIFO(m)) return "a pipe";
  if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
  if (S_ISSOCK(m)) return "a socket";
  return "something else";
}

// -1 and `error` unless `fd` is a regular file.
int regularOnly(int fd, std::string* error) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Put into words before close, which may overwrite errno.
    const std::string kind = ::fstat(fd, &st) == 0 ? kindOf(st.st_mode) : std::strerror(errno);
    ::close(fd);
    if (error) *error = kind + ", not a regular file";
    return -1;
  }
  blocking(fd);
  return fd;
}

}  // namespace

std::optional<std::string> readWhole(const std::filesystem::path& file, std::size_t maxBytes,
                                     bool pipes, ReadFault* fault) {
  auto failed = [&](ReadFault f) -> std::optional<std::string> {
    if (fault) *fault = f;
    return std::nullopt;
  };
  if (fault) *fault = ReadFault::None;
  const int fd = openNonBlocking(file, O_RDONLY);
  // ENOTDIR means that a folder in the path is really a file, so nothing can exist at that name.
  if (fd < 0)
    return failed(errno == ENOENT || errno == ENOTDIR ? ReadFault::Missing : ReadFault::Unreadable);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (!pipes && !S_ISREG(st.st_mode))) {
    // st starts zeroed, so a failed fstat is not taken for a folder and reports NotRegular. A
    // folder counts as Missing.
    const bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    return failed(dir ? ReadFault::Missing : ReadFault::NotRegular);
  }
  // A pipe no one writes to reads as empty rather than waiting for a writer.
  blocking(fd);
  std::string text;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return failed(ReadFault::Unreadable);
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // Counted from what was read, since a pipe has no size to ask for beforehand. Exactly maxBytes
    // passes, and the text exceeds the limit by at most one buffer before it is dropped.
    if (text.size() > maxBytes) {
      ::close(fd);
      return failed(ReadFault::TooBig);
    }
  }
  ::close(fd);
  return text;
}

int openForReading(const std::filesystem::path& file, std::string* error) {
  const int fd = openNonBlocking(file, O_RDONLY);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return -1;
  }
  return regularOnly(fd, error);
}

int openForWriting(const std::filesystem::path& file, bool append, std::string* error) {
  // No O_TRUNC here: the file is emptied further down, only after it has proved to be a regular
  // one.
  const int fd = openNonBlocking(file, O_WRONLY | O_CREAT | (append ? O_APPEND : 0));
  if (fd < 0) {
    // A pipe with nobody reading it refuses a writer that does not wait.
    if (error) *error = errno == ENXIO ? "a pipe, not a regular file" : std::strerror(errno);
    return -1;
  }
  // regularOnly has already closed the descriptor when it refuses, so it must not be closed again
  // here.
  if (regularOnly(fd, error) < 0) return -1;
  if (!append && ::ftruncate(fd, 0) != 0) {
    if (error) *error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

bool writeAll(int fd, std::string_view text, std::string* error) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, because trying again could loop forever.
    if (n <= 0) {
      if (error) *error = n < 0 ? std::strerror(errno) : "nothing written";
      return false;
    }
    // A write may take only part: of 10 bytes with 4 taken, the next round offers the other 6.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace brawl::files
