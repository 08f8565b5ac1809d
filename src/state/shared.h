// The shared state: every class-level variable the behaviours talk through,
// declared from the rows of state/shared_table.h under the name of the class
// that owns it. The variables live for the whole run; loading a scene does not
// touch them.
//
// A class the game has once is a namespace of its variables
// (state::Pasue::Lossit). A family that exists once per fighter is a class
// template over the combatant slot (0 the player, 1 to 3 the enemies) whose
// instances carry the game's class names as aliases: state::EnemyHealth1 is
// EnemyHealthSlot<2>. Templates carry the suffix "Slot" because the game gives
// the plain name to a slot's class (EnemyMove is also an alias, as no class is
// called so).
//
// The registry (entries(), find(), resetAll(), dump()) lists every variable by
// its "Class.field" name, so tests can reset a whole game and tools can dump it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/types.h"
#include "state/shared_table.h"

namespace brawl::state {

// ---- classes the game has once

#define BRAWL_DECLARE_VARIABLE(Class, Type, field, initial) \
  namespace Class {                                         \
  inline Type field = initial;                              \
  }
BRAWL_SHARED_VARIABLES(BRAWL_DECLARE_VARIABLE)
#undef BRAWL_DECLARE_VARIABLE

// ---- families

#define BRAWL_FAMILY_MEMBER(Type, field, initial) static inline Type field = initial;
#define BRAWL_FAMILY_MEMBER_FROM(first, Type, field, initial) \
  BRAWL_FAMILY_MEMBER(Type, field, initial)
#define BRAWL_FAMILY_VISIT(Type, field, initial) \
  visit(std::string_view(#field), &field, Type(initial));
#define BRAWL_FAMILY_VISIT_FROM(first, Type, field, initial) \
  if constexpr (Slot >= (first)) BRAWL_FAMILY_VISIT(Type, field, initial)

// The family's variables of one slot; visitShared calls
// visit(field name, pointer to the variable, initial value) for each one the
// slot shares.
// clang-format off
#define BRAWL_DECLARE_FAMILY(Template, first, ...)                                  \
  template <int Slot>                                                               \
  struct Template {                                                                 \
    static_assert(Slot >= (first) && Slot <= 3, "combatant slots are 0 to 3");      \
    static constexpr std::string_view kClass =                                      \
        std::array<std::string_view, 4 - (first)>{__VA_ARGS__}[Slot - (first)];     \
    BRAWL_FAMILY_##Template(BRAWL_FAMILY_MEMBER, BRAWL_FAMILY_MEMBER_FROM)          \
    template <class Visit>                                                          \
    static void visitShared(Visit&& visit) {                                        \
      BRAWL_FAMILY_##Template(BRAWL_FAMILY_VISIT, BRAWL_FAMILY_VISIT_FROM)          \
    }                                                                               \
  };
// clang-format on
#define BRAWL_DECLARE_FIGHTERS(Template, C0, C1, C2, C3) \
  BRAWL_DECLARE_FAMILY(Template, 0, #C0, #C1, #C2, #C3)  \
  using C0 = Template<0>;                                \
  using C1 = Template<1>;                                \
  using C2 = Template<2>;                                \
  using C3 = Template<3>;
#define BRAWL_DECLARE_ENEMIES(Template, C1, C2, C3) \
  BRAWL_DECLARE_FAMILY(Template, 1, #C1, #C2, #C3)  \
  using C1 = Template<1>;                           \
  using C2 = Template<2>;                           \
  using C3 = Template<3>;
BRAWL_SHARED_FAMILIES(BRAWL_DECLARE_FIGHTERS, BRAWL_DECLARE_ENEMIES)
#undef BRAWL_DECLARE_FIGHTERS
#undef BRAWL_DECLARE_ENEMIES
#undef BRAWL_DECLARE_FAMILY
#undef BRAWL_FAMILY_VISIT_FROM
#undef BRAWL_FAMILY_VISIT
#undef BRAWL_FAMILY_MEMBER_FROM
#undef BRAWL_FAMILY_MEMBER

template <int Slot>
using EnemyMove = EnemyMoveSlot<Slot>;

// ---- the registry

enum class Kind { Bool, Int, Float, Object, Component };

// A value of any kind; the alternative's index is the Kind.
using Value = std::variant<bool, std::int32_t, float, ObjectRef, ComponentRef>;

struct Entry {
  std::string_view name;  // "Class.field"
  Kind kind;
  void* ptr;      // points at the variable itself
  Value initial;  // what it holds before anything writes it
};

// Every shared variable, sorted by name.
std::span<const Entry> entries();
// The entry called `name` ("EnemyHealth1.HealthPlayer"), or nullptr.
const Entry* find(std::string_view name);
// What the variable holds now.
Value get(const Entry& entry);
// Stores `value`; false (and nothing stored) when its kind is not the entry's.
bool set(const Entry& entry, const Value& value);
// Every variable back to its initial value.
void resetAll();

// The name of a scene object, or nullopt when it has none / is gone.
using ObjectNamer = std::function<std::optional<std::string>(ObjectRef)>;
// {"Class.field": value, ...}: references as their object's name or null.
nlohmann::json dump(const ObjectNamer& nameOf);

}  // namespace brawl::state
