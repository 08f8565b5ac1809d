// The persistent preferences store: int, float and string values by key.
//
// Reads and writes go to an in-memory table at once. Writing a value equal to
// the one held costs a comparison and marks nothing. commit() writes what
// changed since the last commit in one transaction; the world calls it at the
// end of every frame in which something changed, on scene change and on quit,
// so a crash loses nothing a finished frame wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace brawl {

using PrefValue = std::variant<std::int32_t, float, std::string>;

// A key by its text. Callers that know their keys up front (the game's stored
// keys, state/keys.h) also give each one a small number of its own, 0, 1, 2...;
// the store then finds the key's row by that number after the first time,
// without hashing the text. A number must always go with the same text.
struct PrefKey {
  static constexpr std::size_t kNoIndex = std::numeric_limits<std::size_t>::max();
  std::string_view name;
  std::size_t index = kNoIndex;

  PrefKey(std::string_view n) : name(n) {}
  PrefKey(const char* n) : name(n) {}
  PrefKey(const std::string& n) : name(n) {}
  constexpr PrefKey(std::string_view n, std::size_t i) : name(n), index(i) {}
};

// Why the store is not saving, for the one line and the window's notice.
enum class SaveProblem {
  None,
  DiskFull,
  ReadOnly,        // the folder or the file cannot be written
  Locked,          // another program holds the file
  InUse,           // another copy of the game has the data folder
  NotRegularFile,  // a pipe, a device or a folder where the file should be
  Other,
};

struct SaveStatus {
  SaveProblem problem = SaveProblem::None;
  // True when this run never writes the store (it could not be read at
  // start, or another copy of the game has it): the changes stay in memory.
  bool never = false;
  // Values changed and not on disk yet.
  std::size_t unsaved = 0;
};

class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual std::int32_t getInt(PrefKey key, std::int32_t absent = 0) const = 0;
  virtual float getFloat(PrefKey key, float absent = 0.0f) const = 0;
  virtual std::string getString(PrefKey key, std::string_view absent = {}) const = 0;
  virtual void setInt(PrefKey key, std::int32_t value) = 0;
  virtual void setFloat(PrefKey key, float value) = 0;
  virtual void setString(PrefKey key, std::string_view value) = 0;
  virtual bool has(PrefKey key) const = 0;
  // Every key present, in key order (for dumps and tests).
  virtual std::map<std::string, PrefValue> all() const = 0;
  // True when something changed since the last commit.
  virtual bool dirty() const = 0;
  // Write what changed to the backing store in one transaction. What cannot
  // be written stays pending, and the next commit writes it with the rest.
  virtual void commit() = 0;
  // Whether the last commit reached the backing store.
  virtual SaveStatus saveStatus() const = 0;
};

// Store that lives in memory only (tests that need no disk). The store on
// disk is in platform/sqlite_prefs.h.
std::unique_ptr<Prefs> makeMemoryPrefs();

}  // namespace brawl
