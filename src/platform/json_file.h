// Reading the JSON the game takes from files a player or a modder can edit
// (scene data, input scripts, preference files, replays), within the limits of
// platform/bounds.h: a file beyond the size limit, a key given twice, nesting
// beyond the depth limit or a number beyond a double is refused with a line
// that names the file and, where it can, the line and column.
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"

namespace brawl {

// Parses JSON text read from `file`. A syntax error throws SceneError
// "FILE:LINE:COL: syntax error: ...", a key given twice in one object
// "FILE: duplicate key ...".
nlohmann::json parseJsonText(std::string_view text, const std::filesystem::path& file);
// The same on a file; one that cannot be read throws SceneError "FILE: file not found".
nlohmann::json readJsonFile(const std::filesystem::path& file);

// Line and column (both from 1) of a byte offset (from 0) into a text.
std::pair<int, int> lineColumn(std::string_view text, std::size_t offset);

namespace loader {

// The text of a file, or nullopt when it cannot be read; `fault` says why (an
// endless file such as /dev/zero stops at the limit). Scene data is read from
// regular files only; `pipes` lets the command line's own files come from a
// pipe (a shell's <(...)) or a device.
std::optional<std::string> readTextFile(const std::filesystem::path& p, files::ReadFault& fault,
                                        bool pipes);
// "FILE: larger than N MiB".
std::string tooBigMessage(const std::filesystem::path& file);
// Throws the line for a file that could not be read: `missing` when it is not
// there.
[[noreturn]] void unreadable(const std::filesystem::path& file, files::ReadFault fault,
                             const std::string& missing);
// readJsonFile with the words for a file that cannot be read.
nlohmann::json readJsonFile(const std::filesystem::path& file, const std::string& missing,
                            bool pipes = false);

}  // namespace loader
}  // namespace brawl
