// Files the game opens that a player could swap for something else: only a
// regular file is read or written, so a named pipe (which would wait for its
// other end before the first frame) or a device is refused in one line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brawl::files {

// What was wrong with a file that could not be read.
enum class ReadFault { None, Missing, NotRegular, TooBig, Unreadable };

// The whole file, at most `maxBytes` of it. `pipes`: a pipe (a shell's
// <(...)) or a device reads too, as the command line's own files may; a
// named pipe nobody writes to reads as empty instead of waiting.
std::optional<std::string> readWhole(const std::filesystem::path& file, std::size_t maxBytes,
                                     bool pipes, ReadFault* fault);

// A descriptor open for reading, on a regular file only; -1 with `error` set.
int openForReading(const std::filesystem::path& file, std::string* error);

// A descriptor open for writing, on a regular file only (made when missing):
// appended to, or emptied first. -1 with `error` set (a pipe, a device, a
// folder, or what the system said).
int openForWriting(const std::filesystem::path& file, bool append, std::string* error);

// Writes all of `text`; false with `error` set (a full disk says so).
bool writeAll(int fd, std::string_view text, std::string* error);

}  // namespace brawl::files
