/*
 * Keeps preference values in a hash table and queues the rows that changed. Reads go through
 * lookup(), which yields a value when the row is present and holds the type asked for; writes go
 * through put(), which marks a changed row dirty and queues it. commit() hands the queue to the
 * subclass's persist() and resets it when that succeeds. The queue and the number index hold raw
 * pointers to rows, so a row must never be erased.
 */
#include "platform/prefs_table.h"

#include <cassert>
#include <memory>
#include <utility>

#include "platform/types.h"

namespace brawl {
namespace {

bool sameValue(std::int32_t held, std::int32_t v) { return held == v; }
// Bitwise, so a stored NaN rewritten with the same NaN stays clean and -0 differs from +0.
bool sameValue(float held, float v) { return sameBits(held, v); }
bool sameValue(const std::string& held, std::string_view v) { return held == v; }

// Kept in memory alone: a commit has nowhere to go.
class MemoryPrefs final : public TablePrefs {
 private:
  bool persist(const std::vector<Entry*>&) override { return true; }
};

}  // namespace

std::int32_t TablePrefs::getInt(PrefKey key, std::int32_t absent) const {
  const auto* v = lookup<std::int32_t>(key);
  return v ? *v : absent;
}
float TablePrefs::getFloat(PrefKey key, float absent) const {
  const auto* v = lookup<float>(key);
  return v ? *v : absent;
}
std::string TablePrefs::getString(PrefKey key, std::string_view absent) const {
  const auto* v = lookup<std::string>(key);
  return v ? *v : std::string(absent);
}
void TablePrefs::setInt(PrefKey key, std::int32_t value) { put<std::int32_t>(key, value); }
void TablePrefs::setFloat(PrefKey key, float value) { put<float>(key, value); }
void TablePrefs::setString(PrefKey key, std::string_view value) { put<std::string>(key, value); }

bool TablePrefs::has(PrefKey key) const {
  const Entry* e = find(key);
  return e && e->second.present;
}

std::map<std::string, PrefValue> TablePrefs::all() const {
  std::map<std::string, PrefValue> out;
  // Rows made by a read by number hold no stored value, so they are left out.
  for (const auto& [key, row] : table_)
    if (row.present) out.emplace(key, row.value);
  return out;
}

SaveStatus TablePrefs::saveStatus() const {
  SaveStatus st = status();
  st.unsaved = pending_.size();
  return st;
}

void TablePrefs::commit() {
  if (pending_.empty()) return;
  if (!persist(pending_)) return;  // still pending: the next commit retries
  for (Entry* e : pending_) e->second.dirty = false;
  pending_.clear();
}

// Leaves the row clean and unqueued: the value is already in the backing store.
void TablePrefs::adopt(std::string_view key, PrefValue value) {
  Row& row = rowOf(key);
  if (row.present) return;
  row.value = std::move(value);
  row.present = true;
}

TablePrefs::Row& TablePrefs::rowOf(std::string_view key) const {
  auto it = table_.find(key);
  if (it == table_.end()) it = table_.emplace(key, Row{}).first;
  return it->second;
}

// Null only for an unnumbered key without a row; a numbered key gets a row here, even on a read.
TablePrefs::Entry* TablePrefs::find(const PrefKey& key) const {
  if (key.index == PrefKey::kNoIndex) {
    auto it = table_.find(key.name);
    return it == table_.end() ? nullptr : &*it;
  }
  // Number 5 on an empty index makes six slots, all null until their keys are first used.
  if (key.index >= byIndex_.size()) byIndex_.resize(key.index + 1, nullptr);
  Entry*& e = byIndex_[key.index];
  if (!e) {
    auto it = table_.find(key.name);
    if (it == table_.end()) it = table_.emplace(key.name, Row{}).first;
    e = &*it;
  }
  assert(e->first == key.name && "a key number names one key");
  return e;
}

// A value of another type reads as absent: after setInt(k, 3), getFloat(k, 1.0f) gives 1.0f.
template <class T>
const T* TablePrefs::lookup(const PrefKey& key) const {
  const Entry* e = find(key);
  return e && e->second.present ? std::get_if<T>(&e->second.value) : nullptr;
}

template <class T, class V>
void TablePrefs::put(const PrefKey& key, const V& value) {
  Entry* e = find(key);
  if (!e) e = &*table_.emplace(key.name, Row{}).first;
  Row& row = e->second;
  // A new row's value is already int 0, so without this test a first setInt(k, 0) would look
  // unchanged and never be saved.
  if (!row.present) {
    row.value.template emplace<T>(value);
    row.present = true;
  } else if (T* held = std::get_if<T>(&row.value)) {
    if (sameValue(*held, value)) return;
    *held = value;  // assigns in place, so a string keeps its buffer
  } else {
    row.value.template emplace<T>(value);
  }
  // The flag keeps a row in the queue once, however often it is set between commits.
  if (!row.dirty) {
    row.dirty = true;
    pending_.push_back(e);
  }
}

std::unique_ptr<Prefs> makeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

}  // namespace brawl
