// A small PNG writer for screenshots (SDL2 alone has none): RGB, 8 bits, each
// row filtered, zlib stream compressed with fixed-Huffman deflate.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brawl::fe {

// `rgb` holds `height` rows of `width` RGB triples, `stride` bytes apart.
std::vector<std::uint8_t> encodePng(int width, int height, const std::uint8_t* rgb, int stride);
bool writePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb,
              int stride, std::string* error);

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0);
std::uint32_t adler32(const std::uint8_t* data, std::size_t n);
// A zlib stream of `data` (fixed-Huffman blocks with LZ77 matches).
std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& data);

}  // namespace brawl::fe
