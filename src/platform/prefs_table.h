// The in-memory table of preferences that both stores share (platform/prefs.h):
// reads and writes at once, a write of the value already held marks nothing,
// and what changed waits in a list for the next commit, which a subclass sends
// where it keeps its values.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/prefs.h"

namespace brawl {

class TablePrefs : public Prefs {
 public:
  std::int32_t getInt(PrefKey key, std::int32_t absent) const override;
  float getFloat(PrefKey key, float absent) const override;
  std::string getString(PrefKey key, std::string_view absent) const override;
  void setInt(PrefKey key, std::int32_t value) override;
  void setFloat(PrefKey key, float value) override;
  void setString(PrefKey key, std::string_view value) override;
  bool has(PrefKey key) const override;
  std::map<std::string, PrefValue> all() const override;
  bool dirty() const override { return !pending_.empty(); }
  SaveStatus saveStatus() const override;
  void commit() override;

 protected:
  struct Row {
    PrefValue value;
    bool present = false;  // false: a key asked for by number, never written or loaded
    bool dirty = false;
  };

  // Looks a key up by the caller's view: no std::string is built for it.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  // A standard node map: rows never move, so the pending list and the index of
  // numbered keys can point at them.
  using RowTable = std::unordered_map<std::string, Row, KeyHash, std::equal_to<>>;
  using Entry = RowTable::value_type;

  // Writes every row; false leaves them pending.
  virtual bool persist(const std::vector<Entry*>& rows) = 0;
  // Where the backing store stands; the table adds what is still pending.
  virtual SaveStatus status() const { return {}; }

  // A value read from the backing store. A key already held is newer and wins.
  void adopt(std::string_view key, PrefValue value);

 private:
  Row& rowOf(std::string_view key) const;
  // The key's row; a numbered key gets one (not present) the first time.
  Entry* find(const PrefKey& key) const;
  template <class T>
  const T* lookup(const PrefKey& key) const;
  template <class T, class V>
  void put(const PrefKey& key, const V& value);

  // Rows appear on reads by number, so the table and the index change in
  // const reads too.
  mutable RowTable table_;
  mutable std::vector<Entry*> byIndex_;
  std::vector<Entry*> pending_;
};

}  // namespace brawl
