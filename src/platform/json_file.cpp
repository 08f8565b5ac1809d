#include "platform/json_file.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/bounds.h"
#include "platform/scene_error.h"

namespace brawl {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Builds the document from the parser's events, so that each check costs what
// the event costs: nlohmann keeps the last of two equal keys without a word
// (hand-written data with a key twice is almost always a slip, so it is
// refused), nests as deep as the text does (limited here, as every later walk
// over the document recurses), and reports a number beyond a double as an
// exception of its own.
class DocumentBuilder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  struct Fault {
    std::size_t byte = 0;  // 0: no position known
    std::string message;
  };

  json root;
  std::optional<Fault> fault;

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(number_integer_t v) { return put(v); }
  bool number_unsigned(number_unsigned_t v) { return put(v); }
  bool number_float(number_float_t v, const string_t&) { return put(v); }
  bool string(string_t& v) { return put(std::move(v)); }
  bool binary(binary_t& v) { return put(json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(string_t& k) {
    Level& top = levels_.back();
    if (top.value->contains(k)) {
      fault = Fault{0, "duplicate key \"" + bounds::shown(k) + "\"" + where(" in ", 1)};
      return false;
    }
    top.key = std::move(k);
    return true;
  }
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
    std::string what = e.what();
    auto dash = what.find(" - ");
    std::string reason = dash == std::string::npos ? what : what.substr(dash + 3);
    // The library's own words for a number beyond a double.
    if (e.id == 406) {
      auto quote = what.find('\'');
      std::string number = quote == std::string::npos ? std::string() : what.substr(quote);
      fault = Fault{byte, "number out of range " + bounds::shown(number) + where(" in ")};
    } else {
      fault = Fault{byte, "syntax error: " + bounds::shown(reason, 200)};
    }
    return false;
  }

 private:
  struct Level {
    json* value;
    std::string key;        // objects: the key being read
    std::size_t count = 0;  // arrays: elements done
  };

  // The value at the reading point, as a path ("objects[2].name").
  // `skip`: levels at the top left out.
  std::string where(const char* prefix, std::size_t skip = 0) const {
    std::string w;
    for (std::size_t i = 0; i + skip < levels_.size(); ++i) {
      const Level& l = levels_[i];
      if (l.value->is_object()) {
        if (!l.key.empty()) w += (w.empty() ? "" : ".") + l.key;
      } else {
        w += "[" + std::to_string(l.count) + "]";
      }
    }
    return w.empty() ? std::string() : prefix + bounds::shown(w, 160);
  }

  json* place(json&& v) {
    if (levels_.empty()) {
      root = std::move(v);
      return &root;
    }
    Level& top = levels_.back();
    if (top.value->is_array()) {
      top.value->push_back(std::move(v));
      top.count++;
      return &top.value->back();
    }
    json& slot = (*top.value)[top.key];
    slot = std::move(v);
    return &slot;
  }
  bool put(json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(json&& v) {
    if (levels_.size() >= bounds::kMaxJsonDepth) {
      fault = Fault{0, "nested deeper than " + std::to_string(bounds::kMaxJsonDepth) + " levels" +
                           where(" at ")};
      return false;
    }
    json* at = place(std::move(v));
    // An array counts its element once it is closed.
    if (!levels_.empty() && levels_.back().value->is_array()) levels_.back().count--;
    levels_.push_back({at, {}, 0});
    return true;
  }
  bool close() {
    levels_.pop_back();
    if (!levels_.empty() && levels_.back().value->is_array()) levels_.back().count++;
    return true;
  }

  std::vector<Level> levels_;
};

}  // namespace

namespace loader {

std::optional<std::string> readTextFile(const fs::path& p, files::ReadFault& fault, bool pipes) {
  return files::readWhole(p, bounds::kMaxFileBytes, pipes, &fault);
}

std::string tooBigMessage(const fs::path& file) {
  return bounds::shown(file.string(), 200) + ": larger than " +
         std::to_string(bounds::kMaxFileBytes >> 20) + " MiB";
}

void unreadable(const fs::path& file, files::ReadFault fault, const std::string& missing) {
  if (fault == files::ReadFault::TooBig) throw SceneError(tooBigMessage(file));
  const std::string name = bounds::shown(file.string(), 200);
  if (fault == files::ReadFault::NotRegular)
    throw SceneError(name + ": not a regular file (a pipe or a device)");
  throw SceneError(name + ": " + missing);
}

json readJsonFile(const fs::path& file, const std::string& missing, bool pipes) {
  files::ReadFault fault{};
  auto text = readTextFile(file, fault, pipes);
  if (!text) unreadable(file, fault, missing);
  return parseJsonText(*text, file);
}

}  // namespace loader

json parseJsonText(std::string_view text, const fs::path& file) {
  DocumentBuilder builder;
  const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
  if (ok && !builder.fault) return std::move(builder.root);
  const std::string name = bounds::shown(file.string(), 200);
  if (!builder.fault) throw SceneError(name + ": cannot be read as JSON");
  const auto& f = *builder.fault;
  if (f.byte == 0) throw SceneError(name + ": " + f.message);
  auto [line, col] = lineColumn(text, f.byte - 1);
  throw SceneError(name + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " +
                   f.message);
}

json readJsonFile(const fs::path& file) {
  return loader::readJsonFile(file, "file not found", true);
}

std::pair<int, int> lineColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  int line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      line++;
      lineStart = i + 1;
    }
  return {line, static_cast<int>(offset - lineStart) + 1};
}

}  // namespace brawl
