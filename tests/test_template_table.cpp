// Template tables: a family of templates written as rows of cells and a
// pattern per template, expanded when the data loads, and the one line a
// fault in a table gives.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/components.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "scene_fixture.h"

namespace brawl {
namespace {

using testing::DataFolder;

// Each test writes a small data folder, loads it through installSceneData and checks either the
// templates that come out or the SceneError that stops the load. files() sets a table next to a
// fixed tag list, clip list and Shot template, so a test varies the table and little else.
// Components are registered before the load, because the tables name component types as text. The
// fault and limit cases share one test body that compares the whole error text, so a change of
// wording in the loader shows up here.
const char* kTags = R"({"tags": ["Pastol", "SMG"], "layers": {"Projectile": 15}})";
const char* kClips = R"({"clips": ["bang", "rattle"]})";
// Speed and lifeTime are 1 so that a pattern's own values, such as 45.5, can be told from
// inherited ones. The patterns name no layer, so the 15 found on a made bullet has to come through
// this template.
const char* kShot = R"({"layer": "Projectile", "components": [
  {"type": "Speedfirepastol", "fields": {"Speed": 1, "lifeTime": 1}}]})";

// A table over the Shot template: one row per gun, a default, a pattern made
// only for the rows that have a cell.
const char* kTable = R"({
  "rows": [
    {"Name": "Pistol", "tag": "Pastol", "speed": 40, "life": 0.5, "sound": "bang"},
    {"Name": "Smg", "tag": "SMG", "speed": 45.5, "life": 0.25, "loud": true}
  ],
  "defaults": {"sound": "rattle", "shot": "{Name}Bullet"},
  "templates": {
    "{Name}Bullet": {"template": "Shot", "tag": "$tag", "components": [
      {"type": "Speedfirepastol", "fields": {"Speed": "$speed", "lifeTime": "$life",
                                             "SoundFire": "$sound"}}]},
    "{Name}Gun": {"components": [{"type": "PastolFire", "fields": {"Ammo": "$shot"}}]},
    "Loud{Name}": {"when": "loud", "tag": "$tag"}
  }
})";

// The keys are paths inside the data folder. The fault test rebuilds the path of Guns.json for its
// expected message, so the two must change together.
std::map<std::string, std::string> files(const std::string& table) {
  return {{"tags.json", kTags},
          {"clips.json", kClips},
          {"templates/Shot.json", kShot},
          {"templates/Guns.json", table}};
}

// The result points into spec, which must outlive it. If a type occurs twice, the first one wins.
const nlohmann::json& fieldsOf(const ObjectSpec& spec, const std::string& type) {
  for (auto& c : spec.components)
    if (c.type == type) return c.fields;
  // There is no object to refer to here, so the helper throws; the running test then fails with
  // the missing type in its message.
  throw std::runtime_error("no component " + type);
}

TEST(TemplateTable, EveryPatternOncePerRowWithTheRowsCells) {
  registerAllComponents();
  DataFolder data(files(kTable));
  World world;
  const auto& t = installSceneData(world, data.path())->templates();
  EXPECT_EQ(t.count("Guns"), 0u) << "the table itself is no template";
  ASSERT_EQ(t.count("PistolBullet"), 1u);
  ASSERT_EQ(t.count("SmgBullet"), 1u);
  // Smg is the row to look at closely: it has no sound cell, so it needs the default, and it has a
  // loud cell, so the pattern with "when" applies to it.
  const ObjectSpec& smg = t.at("SmgBullet");
  EXPECT_EQ(smg.name, "SmgBullet");
  EXPECT_EQ(smg.tag, "SMG");
  EXPECT_EQ(smg.layer, 15) << "from the Shot template";
  const auto& flight = fieldsOf(smg, "Speedfirepastol");
  // "$speed" hands over the cell as it is, so the field holds the number 45.5 and not a text. It
  // also replaces the 1 from the Shot file.
  EXPECT_EQ(flight["Speed"], 45.5);
  EXPECT_EQ(flight["lifeTime"], 0.25);
  EXPECT_EQ(flight["SoundFire"], "rattle") << "a default";
  EXPECT_EQ(fieldsOf(t.at("PistolBullet"), "Speedfirepastol")["SoundFire"], "bang");
  // Two steps lead here: "$shot" finds the default "{Name}Bullet", and its {Name} is then filled
  // from the Pistol row.
  EXPECT_EQ(fieldsOf(t.at("PistolGun"), "PastolFire")["Ammo"], "PistolBullet")
      << "a default that speaks of the row's own cells";
  EXPECT_EQ(t.count("LoudSmg"), 1u);
  EXPECT_EQ(t.count("LoudPistol"), 0u) << "made only where the row has the cell";
}

// One faulty table and the message it must give. The name becomes the end of the test's name, so
// it has to be unique within its list and made of letters, digits and underscores.
struct BadTable {
  const char* name;
  std::string table;
  // The text after the file path and ": "; the test adds that front part itself.
  std::string message;
};

class TemplateTableFault : public ::testing::TestWithParam<BadTable> {};

// A load that succeeds reaches FAIL, which returns from the test. An exception of another type
// passes the handler by and is reported by the test framework as a failure.
TEST_P(TemplateTableFault, NamesTheFileTheFieldAndTheRow) {
  registerAllComponents();
  // Declared outside the try block because the handler still needs its path.
  DataFolder data(files(GetParam().table));
  try {
    World world;
    installSceneData(world, data.path());
    FAIL() << "loaded";
  } catch (const SceneError& e) {
    const std::string file = (data.path() / "templates" / "Guns.json").string();
    EXPECT_EQ(std::string(e.what()), file + ": " + GetParam().message);
  }
}

// Messages count rows from 0 and add the row's Name in brackets. In "twice" both rows make AX, and
// row 1, the second maker, is the one named. In the last case a asks for b and b asks for a again,
// so expansion has to end in a fault instead of going round.
INSTANTIATE_TEST_SUITE_P(
    Faults, TemplateTableFault,
    ::testing::Values(
        BadTable{"unknown_cell",
                 R"({"rows": [{"Name": "A"}], "templates": {"{Name}X": {"tag": "$tagg"}}})",
                 "field \"templates.{Name}X.tag\": row 0 (A) has no cell \"tagg\""},
        BadTable{"unknown_cell_in_a_name",
                 R"({"rows": [{"Name": "A"}], "templates": {"{Nmae}X": {}}})",
                 "field \"templates.{Nmae}X\": row 0 (A) has no cell \"Nmae\""},
        BadTable{"no_rows", R"({"rows": [], "templates": {"X": {}}})",
                 "field \"rows\": expected a non-empty array of rows"},
        BadTable{"twice",
                 R"({"rows": [{"Name": "A"}, {"Name": "A"}], "templates": {"{Name}X": {}}})",
                 "field \"templates.{Name}X\": row 1 (A) makes template \"AX\" a second time"},
        BadTable{"unknown_key", R"({"rows": [{"Name": "A"}], "template": {}})",
                 "field \"template\": unknown key"},
        BadTable{"cell_not_text",
                 R"({"rows": [{"Name": "A", "n": [1]}], "templates": {"{n}X": {}}})",
                 "field \"templates.{n}X\": cell \"n\" is array, not text or a number"},
        // A made template is checked like any other.
        BadTable{"bad_value_in_a_made_template",
                 R"({"rows": [{"Name": "A", "v": "fast"}],
                     "templates": {"{Name}Shot": {"template": "Shot", "components": [
                       {"type": "Speedfirepastol", "fields": {"Speed": "$v"}}]}}})",
                 "object \"AShot\": field \"Speedfirepastol.Speed\": expected float, got string"},
        BadTable{"unknown_set",
                 R"({"rows": [{"Name": "A"}], "templates": {"{Name}X": {"each": "holder"}}})",
                 "field \"templates.{Name}X.each\": expected the name of a set of \"each\""},
        BadTable{"a_cell_in_the_row_and_the_entry",
                 R"({"rows": [{"Name": "A"}], "each": {"h": [{"Name": "B"}]},
                     "templates": {"{Name}X": {"each": "h"}}})",
                 "field \"each.h[0].Name\": row 0 (A) has a cell of the same name"},
        BadTable{"a_cell_that_speaks_of_itself",
                 R"({"rows": [{"Name": "A", "a": "{b}", "b": "$a"}], "templates": {"{a}X": {}}})",
                 "field \"templates.{a}X\": row 0 (A): cell \"a\" speaks of itself"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tables that would make more than a scene sensibly holds: rows times the
// entries of a set, and a text whose cells each hold the next one twice.
std::string rowsTimesEntries(int rows, int entries) {
  // In nlohmann json a braced list of pairs that start with a string becomes an object, so this is
  // one pattern under "templates" that uses the set h.
  nlohmann::json t = {{"templates", {{"{Name}X{H}", {{"each", "h"}}}}}};
  // push_back turns the missing "rows" value into an array. The numbered names keep all products
  // distinct, so the fault for a name made twice cannot come before the limit.
  for (int r = 0; r < rows; ++r) t["rows"].push_back({{"Name", "R" + std::to_string(r)}});
  for (int e = 0; e < entries; ++e) t["each"]["h"].push_back({{"H", std::to_string(e)}});
  return t.dump();
}
// The last cell holds 8 bytes and each cell before it doubles that. Depth 13 would give exactly
// 65536 bytes in c0 and depth 14 already 131072; depth 30 would need 8 GiB, so the loader must
// stop before it has built the text.
std::string doublingCells(int depth) {
  nlohmann::json row = {{"Name", "A"}, {"c" + std::to_string(depth), "xxxxxxxx"}};
  for (int i = 0; i < depth; ++i)
    row["c" + std::to_string(i)] =
        "{c" + std::to_string(i + 1) + "}{c" + std::to_string(i + 1) + "}";
  // The empty pattern is spelled out as object(), since bare braces would not give an empty
  // object.
  return nlohmann::json{{"rows", {row}}, {"templates", {{"{c0}", nlohmann::json::object()}}}}
      .dump();
}

// 40 rows times 30 entries ask for 1200 templates, above the limit of 1024.
INSTANTIATE_TEST_SUITE_P(
    Limits, TemplateTableFault,
    ::testing::Values(BadTable{"rows_times_entries", rowsTimesEntries(40, 30),
                               "field \"templates.{Name}X{H}\": the table makes more than 1024 "
                               "templates"},
                      BadTable{"doubling_cells", doublingCells(30),
                               "field \"templates.{c0}\": makes a text of more than 65536 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pattern made for every holder of a gun: the entry's cells join the row's,
// a row's cell may speak of the entry's, and a component is kept for the rows
// that have a cell.
const char* kHeldTable = R"({
  "rows": [
    {"Name": "Pistol", "speed": 40, "hits": ["Spark{Holder}"]},
    {"Name": "Smg", "speed": 45, "loud": true}
  ],
  "defaults": {"hits": ["Dust{Holder}"]},
  "each": {"holders": [{"Holder": "", "Flight": "Speedfirepastol"},
                       {"Holder": "2", "Flight": "EnemySpeedfirepastol1"}]},
  "templates": {
    "{Name}Bullet{Holder}": {"each": "holders", "components": [
      {"type": "{Flight}", "fields": {"Speed": "$speed", "destroyEffect": "$hits"}},
      {"when": "loud", "type": "PastolFire"}]}
  }
})";

TEST(TemplateTable, APatternMadeForEveryEntryOfASet) {
  registerAllComponents();
  auto withEffects = files(kHeldTable);
  // The names the hits cells can expand to: Spark from the Pistol row and Dust from the default,
  // each with Holder empty or "2". An empty object is enough to make each a template.
  for (const char* fx : {"Spark", "Spark2", "Dust", "Dust2"})
    withEffects["templates/" + std::string(fx) + ".json"] = "{}";
  DataFolder data(withEffects);
  World world;
  const auto& t = installSceneData(world, data.path())->templates();
  for (const char* made : {"PistolBullet", "PistolBullet2", "SmgBullet", "SmgBullet2"})
    EXPECT_EQ(t.count(made), 1u) << made;
  // Here the entry supplies the component's type through {Flight} and the 2 in both the template's
  // name and Spark2. The hits cell stays an array, and the text inside it is expanded.
  const auto& enemy = fieldsOf(t.at("PistolBullet2"), "EnemySpeedfirepastol1");
  EXPECT_EQ(enemy["Speed"], 40);
  EXPECT_EQ(enemy["destroyEffect"], nlohmann::json::array({"Spark2"})) << "the row's own cell";
  EXPECT_EQ(fieldsOf(t.at("SmgBullet"), "Speedfirepastol")["destroyEffect"],
            nlohmann::json::array({"Dust"}))
      << "a default";
  EXPECT_EQ(t.at("PistolBullet").components.size(), 1u) << "not loud: no second component";
  // Smg has the loud cell, so PastolFire is kept. A "when" on a component drops that component
  // alone, while on a pattern it drops the whole template.
  EXPECT_EQ(t.at("SmgBullet2").components.size(), 2u);
}

// "{Name}ot" with the Name "Sh" gives "Shot", which Shot.json already holds. The kind of error is
// checked here, not its text.
TEST(TemplateTable, AMadeTemplateMayNotTakeTheNameOfATemplateFile) {
  registerAllComponents();
  DataFolder data(files(R"({"rows": [{"Name": "Sh"}], "templates": {"{Name}ot": {}}})"));
  World world;
  EXPECT_THROW(installSceneData(world, data.path()), SceneError);
}

}  // namespace
}  // namespace brawl
