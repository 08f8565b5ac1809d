/*
 * Formats each element as it arrives and appends its text to a temporary file, or to a string when
 * there is none, so that writing the array out later is only a copy. The dump around it is built
 * with null where each array belongs; writeDumpWithSpools finds those nulls in the dump's text and
 * puts the arrays' text in their place. A failed write is kept and reported only by writeTo.
 */
#include "sim/json_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace brawl {

using nlohmann::json;

// Elements sit one level below their member: depth 1 indents them by 4 spaces.
JsonSpool::JsonSpool(int depth) : indent_(static_cast<std::size_t>(depth + 1) * 2, ' ') {
  // Without a temporary folder to write to, the array is held as before.
  file_ = std::tmpfile();
}

JsonSpool::~JsonSpool() {
  if (file_) std::fclose(file_);
}

void JsonSpool::push_back(const json& element) {
  if (failed_) return;
  // The element's own lines, each moved in to its place in the dump.
  std::string text = element.dump(2);
  std::string out;
  out.reserve(text.size() + text.size() / 8 + indent_.size() + 2);
  // The comma goes before an element, so none trails the last.
  out += count_ ? ",\n" : "\n";
  out += indent_;
  for (char c : text) {
    out += c;
    if (c == '\n') out += indent_;
  }
  if (!file_) {
    held_ += out;
  } else if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) {
    failed_ = true;
    errno_ = errno;
  }
  ++count_;
}

bool JsonSpool::writeTo(std::ostream& out, std::string* error) const {
  auto fail = [&](int err) {
    if (error) *error = std::strerror(err ? err : EIO);
    return false;
  };
  if (failed_) return fail(errno_);
  if (count_ == 0) {
    out << "[]";
    return true;
  }
  out << '[';
  if (!file_) {
    out << held_;
  } else {
    if (std::fflush(file_) != 0) return fail(errno);
    std::rewind(file_);
    std::vector<char> buf(1 << 16);
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), file_)) > 0;)
      out.write(buf.data(), static_cast<std::streamsize>(n));
    if (std::ferror(file_)) return fail(errno);
    // Back to the end, so that a later push_back appends.
    std::fseek(file_, 0, SEEK_END);
  }
  out << '\n' << std::string(indent_.size() - 2, ' ') << ']';
  return true;
}

bool writeDumpWithSpools(std::ostream& out, const json& dump,
                         const std::vector<std::pair<std::string, const JsonSpool*>>& spools,
                         std::string* error) {
  const std::string text = dump.dump(2);
  std::size_t from = 0;
  // Members of the dump itself sit at two spaces, in key order.
  std::vector<std::pair<std::size_t, const JsonSpool*>> at;
  for (const auto& [key, spool] : spools) {
    // A line break inside a string is dumped escaped, so this text can match only a member of the
    // dump itself.
    const std::string member = "\n  " + json(key).dump() + ": null";
    const std::size_t pos = text.find(member);
    if (pos == std::string::npos) continue;
    at.emplace_back(pos + member.size() - 4, spool);
  }
  std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [pos, spool] : at) {
    out.write(text.data() + from, static_cast<std::streamsize>(pos - from));
    if (!spool->writeTo(out, error)) return false;
    from = pos + 4;  // past "null"
  }
  out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
  return true;
}

}  // namespace brawl
