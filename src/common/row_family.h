// A family of components that differ only by a row of a constexpr table: one
// implementation constructed from its row, one class per row (RowOf), each
// registered under its row's className. The daily reward steps, the mode
// switches and the upgrade screens are such families; each keeps its table and
// the game's class names as aliases of RowOf beside its implementation.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "platform/registry.h"

namespace brawl::common {

template <class Base, const auto& Rows, std::size_t Row>
class RowOf : public Base {
 public:
  static_assert(Row < std::size(Rows), "no such row");
  RowOf() : Base(Rows[Row]) {}
};

// Calls f.template operator()<Row>() for each row of `Rows`, in order.
template <const auto& Rows, class F>
constexpr void forEachRow(F&& f) {
  [&]<std::size_t... Row>(std::index_sequence<Row...>) { (f.template operator()<Row>(), ...); }
  (std::make_index_sequence<std::size(Rows)>{});
}

// The row of `Rows` called `className`, or nullptr.
template <const auto& Rows>
constexpr auto findRow(std::string_view className) -> decltype(&Rows[0]) {
  for (const auto& row : Rows)
    if (row.className == className) return &row;
  return nullptr;
}

// Registers RowOf<Base, Rows, Row> for every row under the row's className,
// then `fields(type, row)` adds the fields and calls the family shares and
// those the row picks.
template <class Base, const auto& Rows, class Fields>
void registerRows(ComponentRegistry& r, Fields fields) {
  forEachRow<Rows>([&]<std::size_t Row>() {
    fields(r.add<RowOf<Base, Rows, Row>>(std::string(Rows[Row].className)), Rows[Row]);
  });
}

}  // namespace brawl::common
