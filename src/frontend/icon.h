// The game's icon, drawn with the game's own shapes: a helmeted fighter's
// head and a punching glove on a rounded tile. Made at build time in the
// sizes desktops ask for, so the package needs no art files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brawl::fe {

// The icon as `size` x `size` RGBA pixels (rows of size * 4 bytes), drawn four
// times larger and averaged down so that small sizes keep smooth edges.
std::vector<std::uint8_t> drawIcon(int size);

// Writes the icon as a PNG file with transparency; false (and why) on failure.
bool writeIcon(const std::filesystem::path& file, int size, std::string* error);

}  // namespace brawl::fe
