// Template tables: a family of templates that differ only in a few values,
// written as one row of cells per member and a pattern per template, so that
// the values a designer tunes sit side by side (format: docs/scene-format.md).
//
//   {"rows": [{"Name": "Pastol", "interval": 0.4}, ...],
//    "defaults": {"sound": "shot_pistol"},
//    "templates": {"{Name}Held": {"template": "HeldWeapon", "components": [
//        {"type": "PastolFire", "fields": {"StarTimeBtwShot": "$interval"}}]}}}
//
// In a pattern, a string that is exactly "$cell" becomes the row's value of
// that cell (of any JSON type); "{cell}" inside a string becomes the cell's text.
// A cell's own value may use both, filled where it is used. A pattern with
// "when": "cell" is made only for the rows that have that cell, and an object
// in one of its arrays with "when" is kept only for them. A pattern with
// "each": "set" is made for every row and every entry of the table's set
// "each.set", the entry's cells joining the row's (one family for each holder
// of a weapon, say).
#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

namespace brawl {

// A file of data/templates/ holds a table when its top level has "rows".
bool isTemplateTable(const nlohmann::json& j);

// Every template the table makes, by name, in row order and then pattern
// order. Throws SceneError naming `file`, the field and the row.
std::vector<std::pair<std::string, nlohmann::json>> expandTemplateTable(
    const nlohmann::json& table, const std::filesystem::path& file);

}  // namespace brawl
