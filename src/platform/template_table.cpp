#include "platform/template_table.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/registry.h"
#include "platform/scene_loader.h"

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

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// The text a cell stands for inside a string.
std::string cellText(const json& v, const std::string& cell, const std::string& field) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) return v.dump();
  fault(field, "cell " + inQuotes(cell) + " is " + jsonKindName(v) + ", not text or a number");
}

class RowFiller {
 public:
  RowFiller(const json& cells, std::string rowLabel)
      : cells_(cells), rowLabel_(std::move(rowLabel)) {}

  bool has(const std::string& cell) const {
    return cells_.contains(cell) && !cells_[cell].is_null();
  }

  const json& cell(const std::string& name, const std::string& field) const {
    if (!cells_.contains(name)) fault(field, rowLabel_ + " has no cell " + inQuotes(name));
    return cells_[name];
  }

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
      i = close + 1;
    }
    out.append(s, i, std::string::npos);
    return out;
  }

  json fill(const json& pattern, const std::string& field) const {
    if (pattern.is_string()) {
      const auto& s = pattern.get_ref<const std::string&>();
      if (s.size() > 1 && s[0] == '$') return cell(s.substr(1), field);
      return interpolate(s, field);
    }
    if (pattern.is_array()) {
      json out = json::array();
      for (std::size_t i = 0; i < pattern.size(); ++i)
        out.push_back(fill(pattern[i], field + "[" + std::to_string(i) + "]"));
      return out;
    }
    if (pattern.is_object()) {
      json out = json::object();
      for (auto& [k, v] : pattern.items()) out[k] = fill(v, field + "." + k);
      return out;
    }
    return pattern;
  }

 private:
  const json& cells_;
  std::string rowLabel_;
};

std::vector<std::pair<std::string, json>> expand(const json& table) {
  for (auto& [k, v] : table.items())
    if (k != "rows" && k != "defaults" && k != "templates") fault(k, "unknown key");
  const json& rows = table["rows"];
  if (!rows.is_array() || rows.empty()) fault("rows", "expected a non-empty array of rows");
  json defaults = json::object();
  if (table.contains("defaults")) {
    defaults = table["defaults"];
    if (!defaults.is_object())
      fault("defaults", "expected object, got " + jsonKindName(table["defaults"]));
  }
  if (!table.contains("templates") || !table["templates"].is_object() || table["templates"].empty())
    fault("templates", "expected an object of name pattern -> template");
  const json& patterns = table["templates"];
  for (auto& [name, pattern] : patterns.items()) {
    if (!pattern.is_object()) fault("templates." + name, "expected object");
    if (pattern.contains("when") && !pattern["when"].is_string())
      fault("templates." + name + ".when", "expected the name of a cell");
  }

  std::vector<std::pair<std::string, json>> out;
  std::set<std::string> made;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string rowField = "rows[" + std::to_string(r) + "]";
    if (!rows[r].is_object()) fault(rowField, "expected object, got " + jsonKindName(rows[r]));
    json cells = defaults;
    cells.update(rows[r]);
    // A row names itself by its first text cell, so faults point at it.
    std::string label = "row " + std::to_string(r);
    for (auto& [k, v] : rows[r].items())
      if (v.is_string()) {
        label += " (" + v.get<std::string>() + ")";
        break;
      }
    // Defaults may speak of the row's own cells ("{Name}Shot").
    RowFiller raw(cells, label);
    for (auto& [k, v] : defaults.items())
      if (!rows[r].contains(k)) cells[k] = raw.fill(v, "defaults." + k);
    RowFiller row(cells, label);
    for (auto& [namePattern, pattern] : patterns.items()) {
      const std::string field = "templates." + namePattern;
      if (pattern.contains("when") && !row.has(pattern["when"].get<std::string>())) continue;
      std::string name = row.interpolate(namePattern, field);
      if (name.empty()) fault(field, label + " makes a template without a name");
      if (!made.insert(name).second)
        fault(field, label + " makes template " + inQuotes(name) + " a second time");
      json spec = json::object();
      for (auto& [k, v] : pattern.items())
        if (k != "when") spec[k] = row.fill(v, field + "." + k);
      if (!spec.contains("name")) spec["name"] = name;
      out.emplace_back(std::move(name), std::move(spec));
    }
  }
  return out;
}

}  // namespace

bool isTemplateTable(const json& j) { return j.is_object() && j.contains("rows"); }

std::vector<std::pair<std::string, json>> expandTemplateTable(const json& table,
                                                              const fs::path& file) {
  try {
    return expand(table);
  } catch (const TableFault& f) {
    throw SceneError(file.string() + ": field " + inQuotes(f.field) + ": " + f.message);
  }
}

}  // namespace brawl
