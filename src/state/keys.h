// Every key of the preferences store (the rows of state/keys_table.h) as a
// typed constant with the value an absent key reads as. Callers go through
// read()/write() and never spell a key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/prefs.h"
#include "state/keys_table.h"

namespace brawl::keys {

// Each key's number, for the store's index of known keys (platform/prefs.h):
// its place in the table.
enum class KeyId : std::size_t {
#define BRAWL_KEY_ID(Type, Name, ...) Name,
  BRAWL_STORED_KEYS(BRAWL_KEY_ID, BRAWL_KEY_ID)
#undef BRAWL_KEY_ID
      Count
};

// T is std::int32_t, float or std::string_view (strings read back as std::string).
template <class T>
struct Key {
  std::string_view name;
  T absent{};
  KeyId id = KeyId::Count;  // Count: not a key of the table

  constexpr PrefKey pref() const {
    return id == KeyId::Count ? PrefKey(name, PrefKey::kNoIndex)
                              : PrefKey(name, static_cast<std::size_t>(id));
  }
};

#define BRAWL_DECLARE_KEY(Type, Name, absent) \
  inline constexpr Key<Type> Name{#Name, absent, KeyId::Name};
#define BRAWL_DECLARE_KEY_AS(Type, Name, text, absent) \
  inline constexpr Key<Type> Name{text, absent, KeyId::Name};
BRAWL_STORED_KEYS(BRAWL_DECLARE_KEY, BRAWL_DECLARE_KEY_AS)
#undef BRAWL_DECLARE_KEY
#undef BRAWL_DECLARE_KEY_AS

#define BRAWL_DECLARE_READER(Name, key, absent) \
  inline constexpr decltype(key) Name{key.name, absent, key.id};
BRAWL_KEY_READERS(BRAWL_DECLARE_READER)
#undef BRAWL_DECLARE_READER

// ---- typed access

template <class T>
using Stored = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;

template <class T>
Stored<T> read(const Prefs& prefs, Key<T> key) {
  if constexpr (std::is_same_v<T, std::int32_t>) {
    return prefs.getInt(key.pref(), key.absent);
  } else if constexpr (std::is_same_v<T, float>) {
    return prefs.getFloat(key.pref(), key.absent);
  } else {
    static_assert(std::is_same_v<T, std::string_view>, "keys are int, float or string");
    return prefs.getString(key.pref(), key.absent);
  }
}

// The value's type follows the key (no deduction from the argument), so
// write(prefs, keys::HealthUp, 2) stores the float 2.
template <class T>
void write(Prefs& prefs, Key<T> key, std::type_identity_t<T> value) {
  if constexpr (std::is_same_v<T, std::int32_t>) {
    prefs.setInt(key.pref(), value);
  } else if constexpr (std::is_same_v<T, float>) {
    prefs.setFloat(key.pref(), value);
  } else {
    static_assert(std::is_same_v<T, std::string_view>, "keys are int, float or string");
    prefs.setString(key.pref(), value);
  }
}

// ---- the list of every key, for tools that walk or validate the store

enum class KeyType { Int, Float, String };

struct KeyInfo {
  std::string_view name;
  KeyType type;
  // The alternative's index is the KeyType. A key lists its own absent value,
  // not a reader's ("Coin" the plain 0, not CoinForLevels.absent).
  std::variant<std::int32_t, float, std::string_view> absent;
  KeyId id;

  constexpr PrefKey pref() const { return PrefKey(name, static_cast<std::size_t>(id)); }
};

template <class T>
constexpr KeyInfo info(Key<T> key) {
  if constexpr (std::is_same_v<T, std::int32_t>)
    return {key.name, KeyType::Int, key.absent, key.id};
  if constexpr (std::is_same_v<T, float>) return {key.name, KeyType::Float, key.absent, key.id};
  if constexpr (std::is_same_v<T, std::string_view>) {
    return {key.name, KeyType::String, key.absent, key.id};
  }
}

// Every key once, sorted by name.
std::span<const KeyInfo> allKeys();
// The key called `name` (case-sensitive), or nullptr.
const KeyInfo* findKey(std::string_view name);

// The absent value in the store's own value type.
PrefValue absentValue(const KeyInfo& key);
// The key's value as stored, or its absent value.
PrefValue readAny(const Prefs& prefs, const KeyInfo& key);
// Stores `value`; false (and nothing stored) when its type is not the key's.
bool writeAny(Prefs& prefs, const KeyInfo& key, const PrefValue& value);
// The type a stored value has.
KeyType typeOf(const PrefValue& value);

}  // namespace brawl::keys
