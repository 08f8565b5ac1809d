/*
 * Builds a compile-time table of the stored keys, sorted by name, and serves lookup and untyped
 * access from it. findKey gives the row that readAny and writeAny take; the row's type picks the
 * Prefs call, and values travel as a PrefValue whose alternative index is the KeyType.
 */
#include "state/keys.h"

#include <algorithm>
#include <array>

namespace brawl::keys {
namespace {

constexpr auto kKeys = [] {
  std::array list{
#define BRAWL_KEY_INFO(Type, Name, ...) info(Name),
      BRAWL_STORED_KEYS(BRAWL_KEY_INFO, BRAWL_KEY_INFO)
#undef BRAWL_KEY_INFO
  };
  std::ranges::sort(list, {}, &KeyInfo::name);
  return list;
}();

// Equal names are sure to be neighbours only because the list is sorted first.
static_assert(std::ranges::adjacent_find(kKeys, {}, &KeyInfo::name) == kKeys.end(),
              "a key is listed twice");
static_assert(kKeys.size() == static_cast<std::size_t>(KeyId::Count));
// KeyType doubles as the index of both value variants.
static_assert(std::is_same_v<std::variant_alternative_t<int(KeyType::Float), PrefValue>, float>);
static_assert(
    std::is_same_v<std::variant_alternative_t<int(KeyType::String), PrefValue>, std::string>);
static_assert(
    std::is_same_v<std::variant_alternative_t<int(KeyType::String), decltype(KeyInfo::absent)>,
                   std::string_view>);

}  // namespace

std::span<const KeyInfo> allKeys() { return kKeys; }

const KeyInfo* findKey(std::string_view name) {
  // lower_bound gives the first name not less than the one sought, so a missing key lands on its
  // successor or the end; hence both tests, end first.
  auto it = std::ranges::lower_bound(kKeys, name, {}, &KeyInfo::name);
  return it != kKeys.end() && it->name == name ? &*it : nullptr;
}

KeyType typeOf(const PrefValue& value) { return static_cast<KeyType>(value.index()); }

PrefValue absentValue(const KeyInfo& key) {
  return std::visit(
      [](auto v) -> PrefValue {
        // PrefValue holds an owning string, so the view's text is copied; numbers pass through.
        if constexpr (std::is_same_v<decltype(v), std::string_view>)
          return std::string(v);
        else
          return v;
      },
      key.absent);
}

PrefValue readAny(const Prefs& prefs, const KeyInfo& key) {
  switch (key.type) {
    case KeyType::Int:
      return prefs.getInt(key.pref(), std::get<std::int32_t>(key.absent));
    case KeyType::Float:
      return prefs.getFloat(key.pref(), std::get<float>(key.absent));
    case KeyType::String:
      break;
  }
  return prefs.getString(key.pref(), std::get<std::string_view>(key.absent));
}

bool writeAny(Prefs& prefs, const KeyInfo& key, const PrefValue& value) {
  // An int 2 for a float key is refused, not converted as in write(); past this test std::get
  // finds the alternative it asks for.
  if (typeOf(value) != key.type) return false;
  switch (key.type) {
    case KeyType::Int:
      prefs.setInt(key.pref(), std::get<std::int32_t>(value));
      break;
    case KeyType::Float:
      prefs.setFloat(key.pref(), std::get<float>(value));
      break;
    case KeyType::String:
      prefs.setString(key.pref(), std::get<std::string>(value));
      break;
  }
  return true;
}

}  // namespace brawl::keys
