/*
 * Turns a table of rows and template patterns into a flat list of named JSON templates. expand
 * checks the table's shape, merges the cells of a row (and of a set's entry where a pattern asks
 * for one), then gives them to a RowFiller, which puts them into the pattern's name and fields. A
 * pattern or array element with "when" is dropped if the cell it names is missing or null. Faults
 * travel as TableFault with a field path and leave as SceneError once the file name is added.
 */
#include "platform/template_table.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/bounds.h"
#include "platform/registry.h"
#include "platform/scene_error.h"

namespace brawl {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct TableFault {
  std::string field;
  std::string message;
};

[[noreturn]] void fault(std::string field, std::string message) {
  throw TableFault{std::move(field), std::move(message)};
}

using loader::inQuotes;

// The text a cell stands for inside a string.
std::string cellText(const json& v, const std::string& cell, const std::string& field) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) return v.dump();
  fault(field, "cell " + inQuotes(cell) + " is " + jsonKindName(v) + ", not text or a number");
}

// The cells of one row (with the entry of a set it is made for, and the
// defaults). A cell's value may itself use "{cell}" and "$cell": it is filled
// where it is used, so a default or a row can speak of an entry's cells.
class RowFiller {
 public:
  RowFiller(json cells, std::string rowLabel)
      : cells_(std::move(cells)), rowLabel_(std::move(rowLabel)) {}

  // A null cell counts as absent, so a row can set a default to null to switch off whatever has
  // that cell as its "when".
  bool has(const std::string& cell) const {
    return cells_.contains(cell) && !cells_[cell].is_null();
  }

  json cell(const std::string& name, const std::string& field) const {
    if (!cells_.contains(name)) fault(field, rowLabel_ + " has no cell " + inQuotes(name));
    // Filling is recursive, so cells that lead back to themselves would never end: with a = "{b}"
    // and b = "{a}", filling a opens b, which asks for a while a is still listed, and that faults.
    for (const std::string& open : filling_)
      if (open == name) fault(field, rowLabel_ + ": cell " + inQuotes(name) + " speaks of itself");
    filling_.push_back(name);
    json value = fill(cells_[name], field);
    filling_.pop_back();
    return value;
  }

  // With n = 3, "hit_{n}" has its braces at 4 and 6: "hit_" is copied, "3" appended, and the scan
  // goes on at 7. Inserted text is not scanned again, as cell has already filled it. A "}" with no
  // "{" before it stays as text.
  std::string interpolate(const std::string& s, const std::string& field) const {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
      std::size_t open = s.find('{', i);
      if (open == std::string::npos) break;
      std::size_t close = s.find('}', open);
      if (close == std::string::npos) fault(field, "unclosed \"{\" in " + inQuotes(s));
      out.append(s, i, open - i);
      std::string name = s.substr(open + 1, close - open - 1);
      out += cellText(cell(name, field), name, field);
      // Checked after each insertion, since cells that use other cells several times can multiply
      // the length at every level.
      if (out.size() > bounds::kMaxTableText)
        fault(field,
              "makes a text of more than " + std::to_string(bounds::kMaxTableText) + " bytes");
      i = close + 1;
    }
    out.append(s, i, std::string::npos);
    return out;
  }

  json fill(const json& pattern, const std::string& field) const {
    if (pattern.is_string()) {
      const auto& s = pattern.get_ref<const std::string&>();
      // "$hp" yields the cell's value with its JSON type, so 3 stays a number, while "{hp}" yields
      // the text "3". The whole rest of the string is the cell name; a lone "$" is plain text.
      if (s.size() > 1 && s[0] == '$') return cell(s.substr(1), field);
      return interpolate(s, field);
    }
    if (pattern.is_array()) {
      json out = json::array();
      for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The index is the pattern's, not the output's, so a fault still points at the source
        // after elements were dropped.
        const std::string at = field + "[" + std::to_string(i) + "]";
        // An object of the array may be kept for some rows only.
        if (pattern[i].is_object() && pattern[i].contains("when") && !made(pattern[i], at))
          continue;
        out.push_back(fill(withoutWhen(pattern[i]), at));
      }
      return out;
    }
    if (pattern.is_object()) {
      json out = json::object();
      // Only values are filled; keys are copied as written, and a "when" directly in this object
      // is treated like any other key.
      for (auto& [k, v] : pattern.items()) out[k] = fill(v, field + "." + k);
      return out;
    }
    return pattern;
  }

  // Whether something with a "when" is made for these cells.
  bool made(const json& pattern, const std::string& field) const {
    const json& when = pattern["when"];
    if (!when.is_string()) fault(field + ".when", "expected the name of a cell");
    return has(when.get<std::string>());
  }

  static json withoutWhen(const json& pattern) {
    if (!pattern.is_object() || !pattern.contains("when")) return pattern;
    json out = pattern;
    out.erase("when");
    return out;
  }

  const std::string& label() const { return rowLabel_; }

 private:
  json cells_;
  std::string rowLabel_;
  mutable std::vector<std::string> filling_;  // cells being filled, innermost last
};

// The sets of cells that patterns with "each" are made over, by name.
using Sets = std::map<std::string, std::vector<json>>;

Sets readSets(const json& table) {
  Sets sets;
  // Without "each" the result is empty, and a pattern that asks for a set then fails expand's
  // check.
  if (!table.contains("each")) return sets;
  const json& each = table["each"];
  if (!each.is_object()) fault("each", "expected object, got " + jsonKindName(each));
  for (auto& [name, entries] : each.items()) {
    const std::string field = "each." + name;
    if (!entries.is_array() || entries.empty())
      fault(field, "expected a non-empty array of sets of cells");
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (!entries[i].is_object())
        fault(field + "[" + std::to_string(i) + "]",
              "expected object, got " + jsonKindName(entries[i]));
    sets[name] = entries.get<std::vector<json>>();
  }
  return sets;
}

std::vector<std::pair<std::string, json>> expand(const json& table) {
  for (auto& [k, v] : table.items())
    if (k != "rows" && k != "defaults" && k != "templates" && k != "each") fault(k, "unknown key");
  // The table must already hold "rows", which isTemplateTable tests.
  const json& rows = table["rows"];
  if (!rows.is_array() || rows.empty()) fault("rows", "expected a non-empty array of rows");
  json defaults = json::object();
  if (table.contains("defaults")) {
    defaults = table["defaults"];
    if (!defaults.is_object())
      fault("defaults", "expected object, got " + jsonKindName(table["defaults"]));
  }
  const Sets sets = readSets(table);
  if (!table.contains("templates") || !table["templates"].is_object() || table["templates"].empty())
    fault("templates", "expected an object of name pattern -> template");
  const json& patterns = table["templates"];
  // Patterns are checked before a row is used: make and the row loop read "when" and "each" as
  // strings, and sets.at needs a known name.
  for (auto& [name, pattern] : patterns.items()) {
    const std::string field = "templates." + name;
    if (!pattern.is_object()) fault(field, "expected object");
    if (pattern.contains("when") && !pattern["when"].is_string())
      fault(field + ".when", "expected the name of a cell");
    if (pattern.contains("each") &&
        (!pattern["each"].is_string() || !sets.count(pattern["each"].get<std::string>())))
      fault(field + ".each", "expected the name of a set of \"each\"");
  }

  std::vector<std::pair<std::string, json>> out;
  std::set<std::string> made;
  auto make = [&](const std::string& namePattern, const json& pattern, const RowFiller& row) {
    const std::string field = "templates." + namePattern;
    // Tested before the name is built, so the name may use the very cell that "when" asks for.
    if (pattern.contains("when") && !row.has(pattern["when"].get<std::string>())) return;
    std::string name = row.interpolate(namePattern, field);
    if (name.empty()) fault(field, row.label() + " makes a template without a name");
    if (!made.insert(name).second)
      fault(field, row.label() + " makes template " + inQuotes(name) + " a second time");
    if (made.size() > bounds::kMaxTableTemplates)
      fault(field, "the table makes more than " + std::to_string(bounds::kMaxTableTemplates) +
                       " templates");
    json spec = json::object();
    for (auto& [k, v] : pattern.items())
      if (k != "when" && k != "each") spec[k] = row.fill(v, field + "." + k);
    if (!spec.contains("name")) spec["name"] = name;
    out.emplace_back(std::move(name), std::move(spec));
  };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string rowField = "rows[" + std::to_string(r) + "]";
    if (!rows[r].is_object()) fault(rowField, "expected object, got " + jsonKindName(rows[r]));
    json cells = defaults;
    // The row's cells replace defaults whole, null included; nested objects are not merged.
    cells.update(rows[r]);
    // A row names itself by its first text cell, so faults point at it.
    std::string label = "row " + std::to_string(r);
    // items() goes in key order, so the first text cell is the one with the lowest key, not the
    // first written.
    for (auto& [k, v] : rows[r].items())
      if (v.is_string()) {
        label += " (" + bounds::shown(v.get<std::string>()) + ")";
        break;
      }
    // Two rows with one plain pattern and one over a set of three entries make up to 2 * (1 + 3) =
    // 8 templates.
    for (auto& [namePattern, pattern] : patterns.items()) {
      if (!pattern.contains("each")) {
        make(namePattern, pattern, RowFiller(cells, label));
        continue;
      }
      const std::string setName = pattern["each"].get<std::string>();
      const std::vector<json>& entries = sets.at(setName);
      for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::string entryLabel = label + ", " + setName + "[" + std::to_string(e) + "]";
        // An entry's cell may replace a default but not a cell of the row itself: over a default
        // hp of 1, an entry's hp of 5 gives 5, while a row that also has hp faults, even if its
        // value is null.
        json both = cells;
        for (auto& [k, v] : entries[e].items()) {
          if (rows[r].contains(k))
            fault("each." + setName + "[" + std::to_string(e) + "]." + k,
                  label + " has a cell of the same name");
          both[k] = v;
        }
        make(namePattern, pattern, RowFiller(std::move(both), entryLabel));
      }
    }
  }
  return out;
}

}  // namespace

// The "rows" key alone marks a table; its shape is checked in expand.
bool isTemplateTable(const json& j) { return j.is_object() && j.contains("rows"); }

std::vector<std::pair<std::string, json>> expandTemplateTable(const json& table,
                                                              const fs::path& file) {
  try {
    return expand(table);
  } catch (const TableFault& f) {
    throw SceneError(bounds::shown(file.string(), 200) + ": field \"" +
                     bounds::shown(f.field, 160) + "\": " + bounds::oneLine(f.message));
  }
}

}  // namespace brawl
