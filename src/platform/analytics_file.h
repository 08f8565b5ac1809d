// Where the analytics events stay: a file of JSON lines on the player's disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/services.h"

namespace brawl {

// The size at which the events' file is set aside for a new one.
inline constexpr std::uintmax_t kMaxAnalyticsBytes = 1u << 20;

// A sink that appends each line to `file` (its folder made when needed), a
// regular file only. A file that would pass `maxBytes` is renamed FILE.1 (the
// one old file kept, replacing the one before) and a new one started, so the
// two take at most twice that. A failure to write warns once through `warn`
// and loses only that line.
Analytics::Sink appendLinesTo(std::filesystem::path file,
                              std::function<void(const std::string&)> warn,
                              std::uintmax_t maxBytes = kMaxAnalyticsBytes);

}  // namespace brawl
