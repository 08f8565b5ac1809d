/*
 * Builds a sink that reopens its file for each line, so no handle stays open between events.
 */
#include "platform/analytics_file.h"

#include <fstream>
#include <memory>

namespace brawl {

Analytics::Sink appendLinesTo(std::filesystem::path file,
                              std::function<void(const std::string&)> warn) {
  // Shared by copies of the lambda, so they warn once between them until a write succeeds again.
  auto warned = std::make_shared<bool>(false);
  return [file = std::move(file), warn = std::move(warn), warned](const std::string& line) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line << '\n';
    // Forces buffered bytes out now, so a failed write shows in the stream state tested next.
    out.flush();
    if (out) {
      *warned = false;
    } else if (!*warned) {
      *warned = true;
      if (warn) warn("brawl: cannot write " + file.string() + "; analytics events are not kept");
    }
  };
}

}  // namespace brawl
