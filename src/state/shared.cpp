/*
 * Keeps a name-sorted index of the game's class-level variables and reads, writes, resets and
 * dumps them through it. The index is built on first use: the variable lists expand into
 * registrations, then sealing sorts them and rejects duplicates. Entries hold addresses, so code
 * that uses a variable directly and code that goes through its entry see the same value.
 */
#include "state/shared.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <deque>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "state/versus.h"

namespace brawl::state {
namespace {

template <class T>
constexpr Kind kindOf() {
  if constexpr (std::is_same_v<T, bool>) return Kind::Bool;
  if constexpr (std::is_same_v<T, std::int32_t>) return Kind::Int;
  if constexpr (std::is_same_v<T, float>) return Kind::Float;
  if constexpr (std::is_same_v<T, ObjectRef>) return Kind::Object;
  if constexpr (std::is_same_v<T, ComponentRef>) return Kind::Component;
}
// set() compares a variant index with a Kind number, so the alternatives of Value must stay in
// Kind's order.
static_assert(std::variant_size_v<Value> == 5);
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::Float), Value>, float>);

class Registry {
 public:
  template <class T>
  void add(std::string name, T* var, T initial) {
    // A deque never moves its elements when it grows at the end, so the names viewed by earlier
    // entries stay valid.
    const std::string& stored = names_.emplace_back(std::move(name));
    entries_.push_back(Entry{stored, kindOf<T>(), var, Value{initial}});
  }

  // Every variable one slot of a family shares, as "Class.field".
  template <class Family>
  void addFamily() {
    Family::visitShared([&](std::string_view field, auto* var, auto initial) {
      // T is deduced from both the pointer and the initial value, so a family whose two types
      // differ does not compile.
      add(std::string(Family::kClass) + "." + std::string(field), var, initial);
    });
  }

  void seal() {
    std::ranges::sort(entries_, {}, &Entry::name);
    // Equal names are neighbours only after the sort. A repeat throws out of the first call that
    // needs the registry.
    auto dup = std::ranges::adjacent_find(entries_, {}, &Entry::name);
    if (dup != entries_.end())
      throw std::logic_error("shared state listed twice: " + std::string(dup->name));
  }

  std::span<const Entry> entries() const { return entries_; }

 private:
  std::deque<std::string> names_;  // stable storage behind Entry::name
  std::vector<Entry> entries_;
};

Registry build() {
  Registry r;
#define BRAWL_REGISTER_VARIABLE(Class, Type, field, initial) \
  r.add<Type>(#Class "." #field, &Class::field, Type(initial));
  BRAWL_SHARED_VARIABLES(BRAWL_REGISTER_VARIABLE)
#undef BRAWL_REGISTER_VARIABLE
#define BRAWL_REGISTER_FIGHTERS(Template, C0, C1, C2, C3) \
  r.addFamily<C0>();                                      \
  r.addFamily<C1>();                                      \
  r.addFamily<C2>();                                      \
  r.addFamily<C3>();
#define BRAWL_REGISTER_ENEMIES(Template, C1, C2, C3) \
  r.addFamily<C1>();                                 \
  r.addFamily<C2>();                                 \
  r.addFamily<C3>();
  BRAWL_SHARED_FAMILIES(BRAWL_REGISTER_FIGHTERS, BRAWL_REGISTER_ENEMIES)
#undef BRAWL_REGISTER_FIGHTERS
#undef BRAWL_REGISTER_ENEMIES
  r.seal();
  return r;
}

const Registry& registry() {
  static const Registry r = build();
  return r;
}

template <class T>
T& at(const Entry& e) {
  // The cast is unchecked: T must be the type that e.kind stands for.
  return *static_cast<T*>(e.ptr);
}

// Floats go out in their shortest exact form (0.1f as 0.1, not 0.100000001).
double shortest(float f) {
  char buf[32];
  // Widening 0.1f directly gives about 0.10000000149; printing it as "0.1" and parsing that gives
  // the double nearest 0.1. One byte is held back for the terminator strtod needs.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

}  // namespace

std::span<const Entry> entries() { return registry().entries(); }

const Entry* find(std::string_view name) {
  auto all = entries();
  // The search lands on the first name not below the wanted one, so an absent name can land on a
  // neighbour or the end; hence both checks.
  auto it = std::ranges::lower_bound(all, name, {}, &Entry::name);
  return it != all.end() && it->name == name ? &*it : nullptr;
}

Value get(const Entry& e) {
  switch (e.kind) {
    case Kind::Bool:
      return at<bool>(e);
    case Kind::Int:
      return at<std::int32_t>(e);
    case Kind::Float:
      return at<float>(e);
    case Kind::Object:
      return at<ObjectRef>(e);
    case Kind::Component:
      return at<ComponentRef>(e);
  }
  return {};
}

bool set(const Entry& e, const Value& v) {
  // Nothing is converted: an int offered to a float variable is refused and the variable keeps its
  // value. The check also makes the cast below match the variable.
  if (v.index() != static_cast<std::size_t>(e.kind)) return false;
  std::visit([&](const auto& x) { at<std::decay_t<decltype(x)>>(e) = x; }, v);
  return true;
}

void resetAll() {
  // Initial values come from the variable lists, not from the preferences store.
  for (const Entry& e : entries()) set(e, e.initial);
  versus::stop();
}

nlohmann::json dump(const ObjectNamer& nameOf) {
  // An empty reference, an absent namer and an object the namer cannot name all come out as null.
  auto named = [&](ObjectRef ref) -> nlohmann::json {
    if (ref.isNone()) return nullptr;
    std::optional<std::string> name = nameOf ? nameOf(ref) : std::nullopt;
    return name ? nlohmann::json(*name) : nlohmann::json(nullptr);
  };
  nlohmann::json out = nlohmann::json::object();
  for (const Entry& e : entries()) {
    nlohmann::json& slot = out[std::string(e.name)];
    switch (e.kind) {
      case Kind::Bool:
        slot = at<bool>(e);
        break;
      case Kind::Int:
        slot = at<std::int32_t>(e);
        break;
      case Kind::Float:
        slot = shortest(at<float>(e));
        break;
      case Kind::Object:
        slot = named(at<ObjectRef>(e));
        break;
      case Kind::Component:
        slot = named(at<ComponentRef>(e).object);
        break;
    }
  }
  return out;
}

}  // namespace brawl::state
