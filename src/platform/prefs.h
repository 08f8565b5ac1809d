// The persistent preferences store: int, float and string values by key.
//
// Reads and writes go to an in-memory table at once. Writing a value equal to
// the one held costs a comparison and marks nothing. commit() writes what
// changed since the last commit in one transaction; the world calls it at the
// end of every frame in which something changed, on scene change and on quit,
// so a crash loses nothing a finished frame wrote.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace brawl {

using PrefValue = std::variant<std::int32_t, float, std::string>;

class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual std::int32_t getInt(std::string_view key, std::int32_t absent = 0) const = 0;
  virtual float getFloat(std::string_view key, float absent = 0.0f) const = 0;
  virtual std::string getString(std::string_view key, std::string_view absent = {}) const = 0;
  virtual void setInt(std::string_view key, std::int32_t value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual bool has(std::string_view key) const = 0;
  // Every key present, in key order (for dumps and tests).
  virtual std::map<std::string, PrefValue> all() const = 0;
  // True when something changed since the last commit.
  virtual bool dirty() const = 0;
  // Write what changed to the backing store in one transaction.
  virtual void commit() = 0;
};

// Store that lives in memory only (tests that need no disk). The store on
// disk is in platform/sqlite_prefs.h.
std::unique_ptr<Prefs> makeMemoryPrefs();

}  // namespace brawl
