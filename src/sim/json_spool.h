// A JSON array kept on disk while it grows, for the parts of a dump that grow
// with the length of a run (the simulator's events and trace): the run's
// memory stays flat, and the dump comes out as if the array had been in it.
#pragma once

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace brawl {

class JsonSpool {
 public:
  // The elements are written as they would be inside an object member at
  // `depth` (1: a member of the dump itself) of a dump indented by 2.
  explicit JsonSpool(int depth);
  ~JsonSpool();
  JsonSpool(const JsonSpool&) = delete;
  JsonSpool& operator=(const JsonSpool&) = delete;

  void push_back(const nlohmann::json& element);
  std::size_t size() const { return count_; }
  // The array's text as nlohmann::json::dump(2) would place it; false when
  // the file failed (`error` says why).
  bool writeTo(std::ostream& out, std::string* error) const;

 private:
  std::FILE* file_ = nullptr;  // null: no temporary file could be made, `held_` holds it
  std::string held_;
  std::string indent_;
  std::size_t count_ = 0;
  bool failed_ = false;
  int errno_ = 0;
};

// Writes `dump` indented by 2, with each spool in place of its member (the
// member must be in `dump` holding null). False when a spool failed.
bool writeDumpWithSpools(std::ostream& out, const nlohmann::json& dump,
                         const std::vector<std::pair<std::string, const JsonSpool*>>& spools,
                         std::string* error);

}  // namespace brawl
