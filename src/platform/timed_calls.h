// A component's timed calls: the operations it calls on itself by name after a
// delay or repeatedly, as the game's rules name them. A component class lists
// them once,
//   static constexpr TimedCalls kTimedCalls{"TimeDublejump", "button"};
// and names each through its list: invoke(kTimedCalls("button"), 0.5). A name
// the list lacks does not compile, and registering the type
// (platform/registry.h) refuses a list that names an operation the type does
// not register: once the game has started, no timed call can name a missing
// operation.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace brawl {

template <std::size_t N>
class TimedCalls;

// One name of a component's list of timed calls.
class TimedCall {
 public:
  constexpr std::string_view name() const { return name_; }

 private:
  template <std::size_t N>
  friend class TimedCalls;
  constexpr explicit TimedCall(std::string_view name) : name_(name) {}
  std::string_view name_;
};

template <std::size_t N>
class TimedCalls {
 public:
  template <class... Names>
  consteval TimedCalls(const Names&... names) : names_{std::string_view(names)...} {}

  // The call of that name; a name not in the list is no constant, so the
  // code naming it does not compile.
  consteval TimedCall operator()(std::string_view name) const {
    for (std::string_view n : names_)
      if (n == name) return TimedCall(n);
    throw "not one of this component's timed calls";
  }
  constexpr const std::array<std::string_view, N>& names() const { return names_; }

 private:
  std::array<std::string_view, N> names_;
};

template <class... Names>
TimedCalls(const Names&...) -> TimedCalls<sizeof...(Names)>;

}  // namespace brawl
