// Where the analytics events stay: a file of JSON lines on the player's disk.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/services.h"

namespace brawl {

// A sink that appends each line to `file` (its folder made when needed); a
// failure to write warns once through `warn` and loses only that line.
Analytics::Sink appendLinesTo(std::filesystem::path file,
                              std::function<void(const std::string&)> warn);

}  // namespace brawl
