/*
 * Makes a callable that opens, appends to and closes the file for each line, so no descriptor is
 * held between events and a file deleted meanwhile is made anew by the next one.
 */
#include "platform/analytics_file.h"

#include <unistd.h>

#include <memory>

#include "platform/files.h"

namespace brawl {

Analytics::Sink appendLinesTo(std::filesystem::path file,
                              std::function<void(const std::string&)> warn,
                              std::uintmax_t maxBytes) {
  // Shared on the heap, so that copies of the sink keep one flag between them and do not each give
  // their own warning.
  auto warned = std::make_shared<bool>(false);
  return
      [file = std::move(file), warn = std::move(warn), warned, maxBytes](const std::string& line) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        // Past its size the file becomes the one old file kept, and a new one starts.
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        // The 1 is the newline: with maxBytes 100 and 90 bytes in the file, a line of 9 still fits
        // and a line of 10 sets the file aside first. A missing file leaves ec set and skips this.
        if (!ec && size + line.size() + 1 > maxBytes && std::filesystem::is_regular_file(file, ec))
          std::filesystem::rename(file, std::filesystem::path(file.string() + ".1"), ec);
        std::string why;
        const int fd = files::openForWriting(file, true, &why);
        const bool written = fd >= 0 && files::writeAll(fd, line + "\n", &why);
        if (fd >= 0) ::close(fd);
        // A line that gets through rearms the warning, so a later run of failures is announced
        // again.
        if (written) {
          *warned = false;
        } else if (!*warned) {
          *warned = true;
          if (warn)
            warn("brawl: cannot write " + file.string() + " (" + why +
                 "); analytics events are not kept");
        }
      };
}

}  // namespace brawl
