/*
 * Writes and reads PNG files through libpng's simplified API, where one png_image carries size,
 * format and error message; both writers share one helper and differ only in pixel format.
 */
#include "frontend/png.h"

#include <png.h>

namespace brawl::fe {

namespace {
bool write(const std::filesystem::path& file, int width, int height, const std::uint8_t* pixels,
           int stride, png_uint_32 format, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  if (png_image_write_to_file(&image, file.c_str(), 0, pixels, stride, nullptr)) return true;
  if (error) *error = image.message;
  png_image_free(&image);
  return false;
}
}  // namespace

bool writePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb,
              int stride, std::string* error) {
  return write(file, width, height, rgb, stride, PNG_FORMAT_RGB, error);
}

bool writePngRgba(const std::filesystem::path& file, int width, int height,
                  const std::uint8_t* rgba, int stride, std::string* error) {
  return write(file, width, height, rgba, stride, PNG_FORMAT_RGBA, error);
}

std::optional<RgbImage> readPng(const std::filesystem::path& file, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Both failing steps leave through here: the reason is copied out if `error` is not null, then
  // libpng's read state is released.
  auto fail = [&]() -> std::optional<RgbImage> {
    if (error) *error = image.message;
    png_image_free(&image);
    return std::nullopt;
  };
  if (!png_image_begin_read_from_file(&image, file.c_str())) return fail();
  // Set after the header is read, which fills in the file's own format, and before the size below
  // is computed from it.
  image.format = PNG_FORMAT_RGB;
  RgbImage out;
  out.w = static_cast<int>(image.width);
  out.h = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  // Stride 0 means packed rows, so 2 x 3 pixels take 18 bytes. With no background given,
  // see-through pixels blend onto the zeroed buffer, hence onto black.
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return fail();
  return out;
}

}  // namespace brawl::fe
