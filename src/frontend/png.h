// Screenshots as PNG files (libpng): 8-bit RGB, written and read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brawl::fe {

struct RgbImage {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;  // rows of w RGB triples, no padding
};

// `rgb` holds `height` rows of `width` RGB triples, `stride` bytes apart.
bool writePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb,
              int stride, std::string* error);
// The same with an alpha channel: rows of `width` RGBA quadruples.
bool writePngRgba(const std::filesystem::path& file, int width, int height,
                  const std::uint8_t* rgba, int stride, std::string* error);
// Any PNG, converted to 8-bit RGB; none (and why in `error`) when it cannot be read.
std::optional<RgbImage> readPng(const std::filesystem::path& file, std::string* error);

}  // namespace brawl::fe
