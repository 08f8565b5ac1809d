// Scene data: catalogues, templates and scene files into a world, and the one
// line a fault in any of them gives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "game/components.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "scene_fixture.h"

using namespace brawl;
using brawl::testing::DataFolder;

namespace {

// Has a field for each kind of value the scenes below set: number, flag, text, vector, colour,
// object reference, clip, template, and lists of six of these. The values here are what a field
// holds when neither template nor scene gives it. `targetSetAtCreate` is left out of the
// registration, so scene data can't set it and a true value can come only from `onCreate`.
struct SceneProbe : Component {
  int count = 0;
  float speed = 0.0f;
  bool on = false;
  std::string label;
  Vec2 offset;
  Color tint;
  ObjectRef target;
  Clip hit;
  TemplateRef spawn;
  std::vector<ObjectRef> targets;
  std::vector<float> weights;
  std::vector<int> counts;
  std::vector<std::string> names;
  std::vector<Clip> clips;
  std::vector<TemplateRef> spawns;
  // What creation saw: every field of the scene is set before any creation step.
  bool targetSetAtCreate = false;
  // Runs in the world's creation step. For Hero, whose `target` is "Ground", it gives true only if
  // the name was already turned into a reference by then; a loader that created first and filled
  // fields later would leave it false.
  void onCreate() override { targetSetAtCreate = !target.isNone(); }
  // Writes the object's name to the world's log, so a test can read back which object ran the
  // operation, how many times and in what order.
  void Poke() { world().log("poke " + object().name()); }
};

// A second component type that none of the templates carries. When Hero lists it, the loader has
// to add it beside the template's `SceneProbe` rather than merge it into something already there.
struct SceneMarker : Component {
  int mark = 0;
};

// The constant exists for its initialiser: the lambda runs during static initialisation, ahead of
// the tests defined further down, so both types are known before the first scene is loaded.
// Without it "SceneProbe" would be reported as an unknown component type.
const bool registered = [] {
  auto& r = ComponentRegistry::global();
  // The strings are the keys scene files use under "fields", and faults quote them after the type
  // name, as in "SceneProbe.count". Renaming one means changing the scenes and the expected
  // messages with it. The operation is bound by the same scheme, as "SceneProbe.Poke".
  r.add<SceneProbe>("SceneProbe")
      .field("count", &SceneProbe::count)
      .field("speed", &SceneProbe::speed)
      .field("on", &SceneProbe::on)
      .field("label", &SceneProbe::label)
      .field("offset", &SceneProbe::offset)
      .field("tint", &SceneProbe::tint)
      .field("target", &SceneProbe::target)
      .field("hit", &SceneProbe::hit)
      .field("spawn", &SceneProbe::spawn)
      .field("targets", &SceneProbe::targets)
      .field("weights", &SceneProbe::weights)
      .field("counts", &SceneProbe::counts)
      .field("names", &SceneProbe::names)
      .field("clips", &SceneProbe::clips)
      .field("spawns", &SceneProbe::spawns)
      .op("Poke", &SceneProbe::Poke);
  r.add<SceneMarker>("SceneMarker").field("mark", &SceneMarker::mark);
  return true;
}();

// The tests ask for these layers by number: Ground is 8, Player 9 and Bullet 10. The pair Player
// with Player checks a layer that ignores itself, and Bullet with Ground checks two different
// layers.
const char* kTags = R"({"tags": ["Wall", "Player", "Head"],
  "layers": {"Default": 0, "Ground": 8, "Player": 9, "Bullet": 10},
  "ignore": [["Player", "Player"], ["Bullet", "Ground"]]})";
// Listed out of alphabetical order; the world keeps the catalogue as a set, so the test compares
// it with "jump" before "punch".
const char* kClips = R"({"clips": ["punch", "jump"]})";

// Every object built on this template brings a child named "Head" unless it lists children of its
// own. Names must be unique within a scene, so two plain Fighters in one scene are a fault, which
// one of the bad cases relies on. Scene 0 gets by because Boss replaces the child.
const char* kFighter = R"({
  "tag": "Player", "layer": "Player",
  "body": {"kind": "dynamic", "gravityScale": 2},
  "colliders": [{"shape": "box", "size": [1, 2]}],
  "animator": true,
  "components": [{"type": "SceneProbe", "fields": {"count": 3, "label": "base", "speed": 1.5}}],
  "children": [{"name": "Head", "tag": "Head", "position": [0, 1]}]
})";
// A template over a template.
const char* kBigFighter = R"({
  "template": "Fighter", "scale": [2, 2],
  "components": [{"type": "SceneProbe", "fields": {"label": "big"}}]
})";
// Has a collider but no "body" key, and the tests still expect a body on the instance. The last
// two digits of the colour are its alpha, 0x80, which makes it half transparent.
const char* kBullet = R"({
  "sprite": {"shape": "circle", "color": "#ff000080", "size": [0.2, 0.2], "order": 3},
  "colliders": [{"shape": "circle", "radius": 0.1, "trigger": true}]
})";

// The scene most tests read, so a change here shows up in several of them. Hero refers to an
// earlier object and, within a list, to itself; the button Poke sits under a hidden panel and has
// one binding without a target and one with; Music is marked to outlive the scene. "Ground" is
// both an object and a layer, which are looked up separately.
const char* kScene0 = R"({
  "name": "Yard",
  "look": {"skyTop": "#102030"},
  "camera": {"center": [1, 3], "height": 22},
  "gravity": [0, -12],
  "objects": [
    {"name": "Ground", "tag": "Wall", "layer": "Ground", "position": [0, -6], "rotation": 5,
     "scale": [2, 1], "sprite": {"shape": "ground", "size": [40, 2]},
     "colliders": [{"shape": "box", "size": [40, 2], "friction": 0.4}]},
    {"name": "Hero", "template": "Fighter", "position": [-3, 0],
     "components": [
       {"type": "SceneProbe", "fields": {"count": 7, "target": "Ground", "hit": "punch",
        "spawn": "Bullet", "targets": ["Ground", "Hero", null], "tint": "#10203040",
        "offset": [1, -1], "on": true, "weights": [0.5, 2], "counts": [1, 2],
        "names": ["a"], "clips": ["jump", null], "spawns": ["Fighter"]}},
       {"type": "SceneMarker", "fields": {"mark": 4}}]},
    {"name": "Boss", "template": "BigFighter", "position": [3, 0],
     "children": [{"name": "BossHead", "tag": "Head"}],
     "components": [{"type": "SceneProbe", "fields": {"count": 9, "target": "Hero"}}]},
    {"name": "Panel", "shown": false, "widget": {"kind": "panel", "size": [600, 400]},
     "children": [
       {"name": "Poke", "position": [0, -100],
        "widget": {"kind": "button", "text": "GO", "fontSize": 40, "textColor": "#000000"},
        "onClick": ["SceneProbe.Poke", {"target": "Boss", "op": "SceneProbe.Poke"}]}]},
    {"name": "JumpPad", "widget": {"kind": "button", "inputButton": "Jump"}},
    {"name": "Music", "keep": true, "audio": {"clip": "jump", "loop": true, "volume": 0.5}}
  ]
})";
// Leaves out name, camera, look and gravity on purpose of the test that switches to it: whatever
// it reports for them has to be a default and not a leftover of scene 0.
const char* kScene1 = R"({"objects": [{"name": "Other", "position": [5, 5]}]})";

// Keys are paths relative to the data folder. Each call builds a new map, so a fault test can
// overwrite entries in its copy without touching another test's files.
std::map<std::string, std::string> baseFiles() {
  return {{"tags.json", kTags},
          {"clips.json", kClips},
          {"templates/Fighter.json", kFighter},
          {"templates/BigFighter.json", kBigFighter},
          {"templates/Bullet.json", kBullet},
          {"scenes/0.json", kScene0},
          {"scenes/1.json", kScene1}};
}

// Throws instead of returning null, so a test that asks for an absent object fails with that
// object's name rather than by following a null pointer. The reference belongs to the world and
// should not be held across a scene change.
GameObject& named(World& w, const std::string& n) {
  GameObject* o = w.findByName(n);
  if (!o) throw std::runtime_error("no object " + n);
  return *o;
}

// Compares each axis by itself with an absolute tolerance of 1e-4, since positions may pass
// through a parent's transform and a float comparison for equality would be too strict. A NaN on
// either axis gives false.
bool near(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; }

// The test framework makes a new fixture for every test, so each has its own folder and its own
// world with scene 0 loaded. `data` is declared before `world` and is therefore destroyed after
// it. The catalogues and templates must be installed before the scene that names them is loaded.
struct SceneLoad : ::testing::Test {
  DataFolder data{baseFiles()};
  World world;
  void SetUp() override {
    installSceneData(world, data.path());
    world.loadSceneNow(0);
  }
};

TEST_F(SceneLoad, ObjectsTransformsTagsAndLayers) {
  std::vector<std::string> names;
  // The order is part of the check: objects come as the file lists them, with an object's children
  // right after it. "Head" follows Hero from the Fighter template, while Boss is followed by its
  // own "BossHead".
  for (auto* o : world.objects()) names.push_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Ground", "Hero", "Head", "Boss", "BossHead", "Panel",
                                             "Poke", "JumpPad", "Music"}));
  GameObject& ground = named(world, "Ground");
  EXPECT_EQ(ground.tag(), "Wall");
  EXPECT_EQ(ground.layer(), 8);
  EXPECT_TRUE(near(ground.position(), {0, -6}));
  EXPECT_FLOAT_EQ(ground.rotation(), 5.0f);
  EXPECT_TRUE(near(ground.localScale(), {2, 1}));
  ASSERT_NE(ground.sprite(), nullptr);
  EXPECT_EQ(ground.sprite()->shape, "ground");
  ASSERT_NE(ground.body(), nullptr);
  EXPECT_EQ(ground.body()->kind(), BodyKind::Static);  // colliders alone: a fixed piece

  GameObject& hero = named(world, "Hero");
  EXPECT_EQ(hero.tag(), "Player");  // from the template
  EXPECT_EQ(hero.layer(), 9);
  EXPECT_TRUE(near(hero.position(), {-3, 0}));
  ASSERT_NE(hero.body(), nullptr);
  EXPECT_EQ(hero.body()->kind(), BodyKind::Dynamic);
  EXPECT_NE(hero.animator(), nullptr);
  GameObject& head = named(world, "Head");
  EXPECT_EQ(head.parent(), &hero);
  EXPECT_EQ(head.tag(), "Head");
  // The template puts Head at (0, 1) relative to its parent. Hero stands at (-3, 0) without
  // rotation or scale, so the world position is (-3 + 0, 0 + 1) = (-3, 1).
  EXPECT_TRUE(near(head.position(), {-3, 1}));
  EXPECT_EQ(named(world, "Panel").tag(), "Untagged");
  EXPECT_EQ(named(world, "Panel").layer(), 0);

  // The two calls ask different things. Panel itself is switched off by "shown": false, whereas
  // Poke has no such key and is inactive only because its parent is.
  EXPECT_FALSE(named(world, "Panel").activeSelf());
  EXPECT_FALSE(named(world, "Poke").activeInHierarchy());
  EXPECT_TRUE(named(world, "Music").kept());
  ASSERT_NE(named(world, "Music").audio(), nullptr);
  EXPECT_EQ(named(world, "Music").audio()->clip, "jump");
  EXPECT_TRUE(named(world, "Music").audio()->loop);
  EXPECT_FLOAT_EQ(named(world, "Music").audio()->volume, 0.5f);
  ASSERT_NE(named(world, "JumpPad").widget(), nullptr);
  EXPECT_EQ(named(world, "JumpPad").widget()->inputButton, "Jump");
  Widget* poke = named(world, "Poke").widget();
  ASSERT_NE(poke, nullptr);
  EXPECT_EQ(poke->kind, WidgetKind::Button);
  EXPECT_EQ(poke->text, "GO");
  EXPECT_EQ(poke->fontSize, 40);
  // A colour of six digits has no alpha given and comes out opaque, 255; scene 0's tint has eight
  // digits and sets its own.
  EXPECT_EQ(poke->textColor, (Color{0, 0, 0, 255}));
}

TEST_F(SceneLoad, ComponentFieldsAndTemplateMerge) {
  auto* hero = named(world, "Hero").get<SceneProbe>();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->count, 7);           // the scene's value over the template's
  EXPECT_EQ(hero->label, "base");      // kept from the template
  EXPECT_FLOAT_EQ(hero->speed, 1.5f);  // kept from the template
  EXPECT_TRUE(hero->on);
  // The scene holds just the name "Ground"; the loader has turned it into a reference to the
  // object built from this file, so the check compares references and not names.
  EXPECT_EQ(hero->target, named(world, "Ground").ref());
  EXPECT_TRUE(hero->targetSetAtCreate);
  EXPECT_EQ(hero->hit.name, "punch");
  EXPECT_EQ(hero->spawn.name, "Bullet");
  ASSERT_EQ(hero->targets.size(), 3u);
  EXPECT_EQ(hero->targets[0], named(world, "Ground").ref());
  EXPECT_EQ(hero->targets[1], named(world, "Hero").ref());
  // A null inside a list keeps its place as an empty reference instead of being dropped, which is
  // why the list has three entries and later indexes still match the file.
  EXPECT_TRUE(hero->targets[2].isNone());
  // The digit pairs are read in the order red, green, blue, alpha, so "#10203040" gives 0x10,
  // 0x20, 0x30 and 0x40.
  EXPECT_EQ(hero->tint, (Color{0x10, 0x20, 0x30, 0x40}));
  EXPECT_TRUE(near(hero->offset, {1, -1}));
  EXPECT_EQ(hero->weights, (std::vector<float>{0.5f, 2.0f}));
  EXPECT_EQ(hero->counts, (std::vector<int>{1, 2}));
  EXPECT_EQ(hero->names, (std::vector<std::string>{"a"}));
  ASSERT_EQ(hero->clips.size(), 2u);
  EXPECT_EQ(hero->clips[0].name, "jump");
  EXPECT_TRUE(hero->clips[1].isNone());
  ASSERT_EQ(hero->spawns.size(), 1u);
  EXPECT_EQ(hero->spawns[0].name, "Fighter");
  // A component type the template lacks is added.
  ASSERT_NE(named(world, "Hero").get<SceneMarker>(), nullptr);
  EXPECT_EQ(named(world, "Hero").get<SceneMarker>()->mark, 4);
  // The template and the scene both list a `SceneProbe`. Entries of the same type merge into one
  // component, so the total is one probe and one marker; a loader that appended instead would give
  // three.
  EXPECT_EQ(named(world, "Hero").components().size(), 2u);

  // Template over template: the scene's fields over BigFighter's over Fighter's;
  // the object's own children replace the template's.
  GameObject& boss = named(world, "Boss");
  // Follow each value up the layers: count is 3 in Fighter and 9 in the scene, so 9; label is
  // "base" in Fighter and "big" in BigFighter, and the scene is silent, so "big"; speed is given
  // in Fighter alone, so 1.5 comes through both layers.
  auto* probe = boss.get<SceneProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->count, 9);
  EXPECT_EQ(probe->label, "big");
  EXPECT_FLOAT_EQ(probe->speed, 1.5f);
  EXPECT_EQ(probe->target, named(world, "Hero").ref());
  EXPECT_TRUE(near(boss.localScale(), {2, 2}));
  EXPECT_EQ(boss.tag(), "Player");
  ASSERT_EQ(boss.children().size(), 1u);
  EXPECT_EQ(world.get(boss.children()[0])->name(), "BossHead");
}

TEST_F(SceneLoad, ButtonBindingsRunTheirOperations) {
  Widget* w = named(world, "Poke").widget();
  ASSERT_EQ(w->onClick.size(), 2u);
  // A binding written as a plain string has no target; written as an object with "target" and "op"
  // it points at a named object. Both forms are in Poke's list, and their order is kept.
  EXPECT_TRUE(w->onClick[0].target.isNone());
  EXPECT_EQ(w->onClick[0].op, "SceneProbe.Poke");
  EXPECT_EQ(w->onClick[1].target, named(world, "Boss").ref());
  // Poke is inactive as long as its panel is hidden, so the panel is shown first to make the
  // button active when it is looked up and clicked.
  named(world, "Panel").setActive(true);
  ASSERT_EQ(world.findButton("SceneProbe.Poke"), &named(world, "Poke"));
  EXPECT_TRUE(world.click(named(world, "Poke")));
  // Untargeted: the first such component of the scene; targeted: that object's.
  EXPECT_EQ(world.logLines(), (std::vector<std::string>{"poke Hero", "poke Boss"}));
}

TEST_F(SceneLoad, CataloguesReachTheWorld) {
  EXPECT_FALSE(world.physics().layersCollide(9, 9));
  // tags.json gives this pair as Bullet, Ground, that is 10 and 8. Asking with the numbers swapped
  // checks that an ignored pair holds in both directions.
  EXPECT_FALSE(world.physics().layersCollide(8, 10));
  EXPECT_TRUE(world.physics().layersCollide(8, 9));
  // Bullet is ignored only against Ground, so it still collides with its own layer; a layer
  // ignores itself only when listed so, as Player is.
  EXPECT_TRUE(world.physics().layersCollide(10, 10));
  EXPECT_EQ(world.clipCatalogue(), (std::set<std::string>{"jump", "punch"}));
  EXPECT_TRUE(near(world.physics().gravity(), {0, -12}));
}

TEST_F(SceneLoad, TemplatesInstantiateAtRunTime) {
  ASSERT_NE(world.findTemplate("BigFighter"), nullptr);
  EXPECT_EQ(world.findTemplate("BigFighter")->name, "BigFighter");  // named after its file
  // BigFighter's own file gives no tag. It comes from Fighter, so the template handed out by the
  // world is already merged with the one it stands on.
  EXPECT_EQ(world.findTemplate("BigFighter")->tag, "Player");
  GameObject* b = world.instantiate("Bullet", {1, 2}, 30);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name(), "Bullet");
  EXPECT_TRUE(near(b->position(), {1, 2}));
  EXPECT_FLOAT_EQ(b->rotation(), 30.0f);
  ASSERT_NE(b->sprite(), nullptr);
  EXPECT_EQ(b->sprite()->shape, "circle");
  EXPECT_EQ(b->sprite()->color, (Color{255, 0, 0, 0x80}));
  EXPECT_EQ(b->sprite()->order, 3);
  ASSERT_NE(b->body(), nullptr);
  // The template gives only a collider, marked as a trigger. The flag has to survive the step that
  // builds a body for the instance, or bullets would push what they touch.
  EXPECT_TRUE(b->body()->colliderTrigger(0));
}

TEST_F(SceneLoad, SceneInfoFollowsTheCurrentScene) {
  const SceneInfo* info = currentSceneInfo(world);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->buildIndex, 0);
  EXPECT_EQ(info->name, "Yard");
  EXPECT_EQ(info->look.skyTop, (Color{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ(info->look.ground, SceneLook{}.ground);  // not given: the default
  EXPECT_TRUE(near(info->camera.center, {1, 3}));
  EXPECT_FLOAT_EQ(info->camera.height, 22.0f);
  EXPECT_TRUE(near(info->gravity, {0, -12}));

  // Unlike `loadSceneNow`, this call only asks for the scene; the switch happens inside the next
  // `frame`. The info is then fetched again, because the earlier pointer was got for scene 0.
  world.loadScene(1);
  world.frame(1.0 / 60);
  info = currentSceneInfo(world);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->buildIndex, 1);
  EXPECT_EQ(info->name, "");
  EXPECT_TRUE(near(info->gravity, {0, -30}));  // the default
  // Checks the physics as well as the info: scene 0 had set gravity to -12, and a scene that gives
  // none must put the default back instead of inheriting it.
  EXPECT_TRUE(near(world.physics().gravity(), {0, -30}));
  // The kept object stays; the rest of scene 0 is gone.
  std::vector<std::string> names;
  for (auto* o : world.objects()) names.push_back(o->name());
  // Music was made with scene 0 and is kept, so it stands before the objects of the new scene.
  EXPECT_EQ(names, (std::vector<std::string>{"Music", "Other"}));

  // A world that never had scene data installed has no current scene, and the call answers null
  // instead of failing.
  World bare;
  EXPECT_EQ(currentSceneInfo(bare), nullptr);
}

TEST_F(SceneLoad, FailedLoadBuildsNothingAndReportsNoInfo) {
  // Written after the data was installed in `SetUp`, so the scene file has to be read when the
  // scene is loaded. "A" has no fault and comes before the broken "B"; were objects built while
  // the file is still being checked, "A" would be left in the world.
  data.write("scenes/2.json", R"({"objects": [
    {"name": "A"},
    {"name": "B", "components": [{"type": "SceneProbe", "fields": {"target": "Nobody"}}]}]})");
  world.loadScene(2);
  // The fault comes out of the frame that does the switch, not out of `loadScene`, so a caller has
  // to guard the frame.
  EXPECT_THROW(world.frame(1.0 / 60), SceneError);
  std::vector<std::string> names;
  for (auto* o : world.objects()) names.push_back(o->name());
  // The old scene is already gone when the load fails: only the kept object remains, with nothing
  // of scene 0 or scene 2. The world has no current scene at this point, which is why the info is
  // null.
  EXPECT_EQ(names, (std::vector<std::string>{"Music"}));
  EXPECT_EQ(currentSceneInfo(world), nullptr);
}

// ------------------------------------------------------------------ faults

struct BadCase {
  // Shown when a case fails and also turned into the test's name, so labels must still differ once
  // everything but letters and digits has become an underscore.
  const char* label;
  std::map<std::string, std::string> files;  // over the base files ("" removes one)
  // The build index to load. It is 0 for the cases about file contents; the case about a missing
  // scene asks for 5, which the base files lack.
  int scene;
  // Each part is looked for on its own, so their order and the text between them are not checked.
  // Wording that may vary, such as the parser's own text, can be left out.
  std::vector<std::string> expect;  // parts of the one-line message
};

// The text goes between the brackets unchanged: several objects need their own commas, and an
// empty string gives a valid scene with no objects, used where the fault lies in a template.
std::string scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
// An object with `depth` levels of children below it.
std::string nestedChildren(int depth) {
  // The first loop leaves a brace and a bracket open at each level and the second closes them.
  // Depth 2 gives N0 holding N1 holding N2, so depth 16 is the deepest the loader accepts and 17
  // is one too many.
  std::string o = R"({"name": "N0")";
  for (int i = 1; i <= depth; ++i) o += R"(, "children": [{"name": "N)" + std::to_string(i) + "\"";
  for (int i = 0; i < depth; ++i) o += "}]";
  return o + "}";
}
// Templates T0..Tn, each standing on the next (or holding two of it).
std::map<std::string, std::string> templateChain(int n, bool doubling) {
  // Writes n + 1 templates, the last one empty. With `doubling`, a template holds one object plus
  // two copies of the next, so T0 grows to 2^(n+1) - 1 objects. For n = 14 that is 32767: few
  // enough templates in a row, but past the limit of 10000 objects. For n = 30 it would be over
  // two billion, so the loader must stop at the chain limit before expanding them.
  std::map<std::string, std::string> files{{"scenes/0.json", scene(R"({"template": "T0"})")}};
  for (int i = 0; i < n; ++i) {
    const std::string next = "T" + std::to_string(i + 1);
    files["templates/T" + std::to_string(i) + ".json"] =
        doubling ? R"({"children": [{"name": "a", "template": ")" + next +
                       R"("}, {"name": "b", "template": ")" + next + R"("}]})"
                 : R"({"template": ")" + next + "\"}";
  }
  files["templates/T" + std::to_string(n) + ".json"] = "{}";
  return files;
}
// Used to pass the limit on list elements by one: a leading 0 and 1024 times ", 0" make 1025
// elements.
std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// Puts a comma before every collider but the first, since JSON allows none at the end. The case
// asks for 65, one more than an object may have.
std::string manyColliders(int n) {
  std::string c;
  for (int i = 0; i < n; ++i)
    c += std::string(i ? ", " : "") + R"({"shape": "circle", "radius": 1})";
  return scene(R"({"name": "A", "colliders": [)" + c + "]}");
}
// `n` dynamic bodies of one box each, all at one point.
std::string pile(int n) {
  // Names count from 0, so in a pile of 257 the first body over the limit of 256 is "B256", the
  // name the message must give. The bodies have to be dynamic, as the limit counts colliders on
  // those.
  std::string objects;
  for (int i = 0; i < n; ++i)
    objects += std::string(i ? ", " : "") + R"({"name": "B)" + std::to_string(i) +
               R"(", "body": {"kind": "dynamic"}, "colliders": [{"shape": "box"}]})";
  return scene(objects);
}
// `fields` is a whole JSON object with its braces. The object is named "A", so the expected
// messages can name it.
std::string probe(const std::string& fields) {
  return R"({"name": "A", "components": [{"type": "SceneProbe", "fields": )" + fields + "}]}";
}

// Positions in the expected texts are counted from 1: in the "syntax" case the third line is four
// spaces and then the object, which puts the stray brace after the comma at column 18. Limits are
// tried just past their edge, such as 65 for 64 or 257 for 256. The case with children at the
// limit goes the other way: 16 levels must get through the depth check, so that the fault reported
// is the duplicate name.
const BadCase kBadCases[] = {
    {"more moving shapes than the physics takes",
     {{"scenes/0.json", pile(257)}},
     0,
     {"object \"B256\": field \"body\": more than 256 colliders on dynamic bodies"}},
    {"syntax",
     {{"scenes/0.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}"}},
     0,
     {"0.json:3:18: syntax error: ", "unexpected '}'"}},
    {"syntax at end",
     {{"scenes/0.json", "{\"objects\": [\n"}},
     0,
     {"0.json:2:1: syntax error: ", "unexpected end of input"}},
    {"duplicate key",
     {{"scenes/0.json", scene(R"({"name": "A", "tag": "Wall", "tag": "Wall"})")}},
     0,
     {"0.json: ", "duplicate key \"tag\" in objects[0]"}},
    {"not an object", {{"scenes/0.json", "[]"}}, 0, {"0.json: ", "expected object, got array"}},
    {"no objects",
     {{"scenes/0.json", R"({"name": "X"})"}},
     0,
     {"0.json: ", "field \"objects\": required"}},
    {"unknown top-level key",
     {{"scenes/0.json", R"({"objects": [], "gravty": [0, -1]})"}},
     0,
     {"0.json: ", "field \"gravty\": unknown key"}},
    {"bad camera",
     {{"scenes/0.json", R"({"objects": [], "camera": {"height": -2}})"}},
     0,
     {"0.json: ", "field \"camera.height\": must be above 0"}},
    {"bad look",
     {{"scenes/0.json", R"({"objects": [], "look": {"sky": "#000000"}})"}},
     0,
     {"0.json: ", "field \"look.sky\": unknown key"}},
    {"unknown object key",
     {{"scenes/0.json", scene(R"({"name": "A", "postion": [0, 0]})")}},
     0,
     {"0.json: ", "object \"A\": field \"postion\": unknown key"}},
    {"no name",
     {{"scenes/0.json", scene(R"({"tag": "Wall"})")}},
     0,
     {"0.json: ", "object \"objects[0]\": field \"name\": required"}},
    {"unknown component type",
     {{"scenes/0.json", scene(R"({"name": "A", "components": [{"type": "NoSuch"}]})")}},
     0,
     {"0.json: ", "object \"A\": field \"components\": unknown component type \"NoSuch\""}},
    {"unknown field",
     {{"scenes/0.json", scene(probe(R"({"cnt": 1})"))}},
     0,
     {"0.json: ", "object \"A\": field \"SceneProbe.cnt\": unknown field"}},
    {"field of the wrong type",
     {{"scenes/0.json", scene(probe(R"({"count": "three"})"))}},
     0,
     {"0.json: ", "object \"A\": field \"SceneProbe.count\": expected int, got string"}},
    {"float for an int",
     {{"scenes/0.json", scene(probe(R"({"counts": [1, 2.5]})"))}},
     0,
     {"field \"SceneProbe.counts\": element 1: expected int, got float"}},
    {"key of the wrong type",
     {{"scenes/0.json", scene(R"({"name": "A", "position": "left"})")}},
     0,
     {"0.json: ", "object \"A\": field \"position\": expected [x, y], got string"}},
    {"bad colour",
     {{"scenes/0.json", scene(R"({"name": "A", "sprite": {"color": "red"}})")}},
     0,
     {"0.json: ", "object \"A\": field \"sprite.color\": bad colour \"red\""}},
    {"nested path",
     {{"scenes/0.json",
       scene(R"({"name": "Root", "children": [{"name": "Kid", "rotation": "x"}]})")}},
     0,
     {"0.json: ", "object \"Root/Kid\": field \"rotation\": expected number, got string"}},
    {"missing object",
     {{"scenes/0.json", scene(probe(R"({"target": "Nobody"})"))}},
     0,
     {"0.json: ", "object \"A\": field \"SceneProbe.target\": no object named \"Nobody\""}},
    {"missing template",
     {{"scenes/0.json", scene(R"({"name": "A", "template": "Nope"})")}},
     0,
     {"0.json: ", "object \"A\": field \"template\": no template named \"Nope\""}},
    {"missing template field",
     {{"scenes/0.json", scene(probe(R"({"spawn": "Nope"})"))}},
     0,
     {"0.json: ", "field \"SceneProbe.spawn\": no template named \"Nope\""}},
    {"missing clip",
     {{"scenes/0.json", scene(probe(R"({"hit": "boom"})"))}},
     0,
     {"0.json: ", "object \"A\": field \"SceneProbe.hit\": no clip named \"boom\""}},
    {"missing audio clip",
     {{"scenes/0.json", scene(R"({"name": "A", "audio": {"clip": "boom"}})")}},
     0,
     {"0.json: ", "object \"A\": field \"audio.clip\": no clip \"boom\" in clips.json"}},
    {"unknown tag",
     {{"scenes/0.json", scene(R"({"name": "A", "tag": "Enemy"})")}},
     0,
     {"0.json: ", "object \"A\": field \"tag\": no tag \"Enemy\" in tags.json"}},
    {"unknown layer",
     {{"scenes/0.json", scene(R"({"name": "A", "layer": "Water"})")}},
     0,
     {"0.json: ", "object \"A\": field \"layer\": no layer \"Water\" in tags.json"}},
    {"duplicate name",
     {{"scenes/0.json", scene(R"({"name": "A"}, {"name": "B", "children": [{"name": "A"}]})")}},
     0,
     {"0.json: ", "object \"B/A\": field \"name\": another object", "(\"A\")"}},
    {"duplicate name from a template",
     {{"scenes/0.json", scene(R"({"name": "P1", "template": "Fighter"},
                                 {"name": "P2", "template": "Fighter"})")}},
     0,
     {"object \"P2/Head\": field \"name\": another object", "(\"P1/Head\")"}},
    {"kept child",
     {{"scenes/0.json", scene(R"({"name": "A", "children": [{"name": "C", "keep": true}]})")}},
     0,
     {"object \"A/C\": field \"keep\": only a root object can be kept"}},
    {"unknown operation",
     {{"scenes/0.json",
       scene(R"({"name": "A", "widget": {"kind": "button"}, "onClick": ["SceneProbe.Nope"]})")}},
     0,
     {"object \"A\": field \"onClick[0]\": no operation \"SceneProbe.Nope\""}},
    {"missing button target",
     {{"scenes/0.json", scene(R"({"name": "A", "widget": {"kind": "button"},
                                  "onClick": [{"target": "Ghost", "op": "SceneProbe.Poke"}]})")}},
     0,
     {"0.json: ", "object \"A\": field \"onClick\": no object named \"Ghost\""}},
    {"bindings without a widget",
     {{"scenes/0.json", scene(R"({"name": "A", "onClick": ["SceneProbe.Poke"]})")}},
     0,
     {"object \"A\": field \"onClick\": bindings need a widget"}},
    {"bad widget kind",
     {{"scenes/0.json", scene(R"({"name": "A", "widget": {"kind": "knob"}})")}},
     0,
     {"field \"widget.kind\": expected one of text, worldText, button", "got \"knob\""}},
    {"bad input button",
     {{"scenes/0.json", scene(R"({"name": "A", "widget": {"inputButton": "Fire"}})")}},
     0,
     {"field \"widget.inputButton\": expected one of Jump, Dash, AttckHand; got \"Fire\""}},
    {"zero-sized collider",
     {{"scenes/0.json",
       scene(R"({"name": "A", "colliders": [{"shape": "box", "size": [0, 1]}]})")}},
     0,
     {"object \"A\": field \"colliders[0].size\": width and height must be above 0"}},
    {"missing scene file", {}, 5, {"5.json: no scene with build index 5"}},
    {"number beyond a double",
     {{"scenes/0.json", scene(R"({"name": "A", "position": [1e400, 0]})")}},
     0,
     {"0.json:1:", "number out of range '1e400' in objects[0].position[0]"}},
    {"number beyond a float in a field",
     {{"scenes/0.json", scene(probe(R"({"speed": 1e39})"))}},
     0,
     {"object \"A\": field \"SceneProbe.speed\": must be between -1e9 and 1e9"}},
    {"int beyond 64 bits in a field",
     {{"scenes/0.json", scene(probe(R"({"counts": [18446744073709551615]})"))}},
     0,
     {"field \"SceneProbe.counts\": element 0: int out of range"}},
    {"absurd position",
     {{"scenes/0.json", scene(R"({"name": "A", "position": [0, 1e30]})")}},
     0,
     {"object \"A\": field \"position\": must be between -1e6 and 1e6"}},
    {"absurd gravity",
     {{"scenes/0.json", R"({"objects": [], "gravity": [0, -1e20]})"}},
     0,
     {"field \"gravity\": must be between -1e6 and 1e6"}},
    {"absurd radius",
     {{"scenes/0.json",
       scene(R"({"name": "A", "colliders": [{"shape": "circle", "radius": 3e38}]})")}},
     0,
     {"field \"colliders[0].radius\": must be between -1e6 and 1e6"}},
    {"absurd damping",
     {{"scenes/0.json", scene(R"({"name": "A", "body": {"linearDamping": 1e12}})")}},
     0,
     {"field \"body.linearDamping\": must be between -1e6 and 1e6"}},
    {"absurd rotation and scale",
     {{"scenes/0.json", scene(R"({"name": "A", "rotation": 1e9, "scale": [1, 1]})")}},
     0,
     {"field \"rotation\": must be between -1e6 and 1e6"}},
    {"JSON nested too deep",
     {{"scenes/0.json",
       scene(probe(R"({"weights": )" + std::string(100, '[') + std::string(100, ']') + "}"))}},
     0,
     {"0.json: nested deeper than 64 levels at objects[0].components[0].fields.weights"}},
    {"children nested too deep",
     {{"scenes/0.json", scene(nestedChildren(17))}},
     0,
     {"object \"N0/N1/N2/", "nested deeper than 16 children"}},
    {"children at the limit and a duplicate",
     {{"scenes/0.json", scene(nestedChildren(16) + R"(, {"name": "N16"})")}},
     0,
     {"field \"name\": another object"}},
    {"long template chain", templateChain(20, false), 0, {".json: ", "more than 16 templates"}},
    {"templates doubling thirty deep", templateChain(30, true), 0, {"more than 16 templates"}},
    {"templates doubling fourteen deep", templateChain(14, true), 0, {"more than 10000 objects"}},
    {"too many colliders",
     {{"scenes/0.json", manyColliders(65)}},
     0,
     {"object \"A\": field \"colliders\": more than 64 entries"}},
    {"too many field elements",
     {{"scenes/0.json", scene(probe(R"({"weights": [0)" + repeated(", 0", 1024) + "]}"))}},
     0,
     {"field \"SceneProbe.weights\": more than 1024 elements"}},
    {"broken template",
     {{"templates/Bad.json", R"({"tag": "Nope"})"}, {"scenes/0.json", scene("")}},
     0,
     {"Bad.json: ", "object \"Bad\": field \"tag\": no tag \"Nope\""}},
    {"template field value",
     {{"templates/T.json", R"({"components": [{"type": "SceneProbe", "fields": {"count": 1.5}}]})"},
      {"scenes/0.json", scene("")}},
     0,
     {"T.json: ", "object \"T\": field \"SceneProbe.count\": expected int, got float"}},
    {"template cycle",
     {{"templates/Loop1.json", R"({"children": [{"name": "In", "template": "Loop2"}]})"},
      {"templates/Loop2.json", R"({"template": "Loop1"})"},
      {"scenes/0.json", scene("")}},
     0,
     {"Loop2.json: ", "field \"template\": template \"Loop1\" includes itself"}},
    {"template syntax",
     {{"templates/Broken.json", "{\"tag\": }"}, {"scenes/0.json", scene("")}},
     0,
     {"Broken.json:1:9: syntax error"}},
    {"layer out of range",
     {{"tags.json", R"({"tags": [], "layers": {"X": 40}})"}},
     0,
     {"tags.json: ", "field \"layers.X\": layer numbers are 0 to 31"}},
    {"layer number twice",
     {{"tags.json", R"({"layers": {"X": 4, "Y": 4}})"}},
     0,
     {"tags.json: ", "field \"layers.Y\": layer 4 is already \"X\""}},
    {"ignore of an unknown layer",
     {{"tags.json", R"({"layers": {}, "ignore": [["Nope", "Default"]]})"}},
     0,
     {"tags.json: ", "field \"ignore[0]\": no layer \"Nope\" in layers"}},
    {"unknown catalogue key",
     {{"tags.json", R"({"tag": []})"}},
     0,
     {"tags.json: ", "field \"tag\": unknown key"}},
    {"no clip catalogue", {{"clips.json", ""}}, 0, {"clips.json: file not found"}},
    {"clip listed twice",
     {{"clips.json", R"({"clips": ["a", "a"]})"}},
     0,
     {"clips.json: ", "field \"clips[1]\": clip \"a\" listed twice"}},
};

class SceneFaults : public ::testing::TestWithParam<BadCase> {};

TEST_P(SceneFaults, OneLineNamesFileObjectAndField) {
  const BadCase& c = GetParam();
  auto files = baseFiles();
  // Works on a copy of the base files: a path the base already has is replaced as a whole, and a
  // new one is added. The folder is written from the result, so this has to come before `data` is
  // made.
  for (auto& [k, v] : c.files) files[k] = v;
  DataFolder data(files);
  World world;
  std::string message;
  try {
    // Both calls stand in one try because the fault may come from either, depending on whether it
    // lies in a catalogue, a template or the scene. Only `SceneError` is caught; another exception
    // type fails the test.
    installSceneData(world, data.path());
    world.loadSceneNow(c.scene);
  } catch (const SceneError& e) {
    message = e.what();
  }
  // An empty message means nothing was thrown. The test stops here, since the checks below would
  // only repeat that failure.
  ASSERT_FALSE(message.empty()) << c.label << ": loaded without an error";
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  // With a start position of 0, `rfind` can match only at the beginning of the text, so the result
  // is 0 for a message that starts with the folder's path and npos otherwise.
  EXPECT_EQ(message.rfind(data.path().string(), 0), 0u) << message;  // starts with the file
  for (auto& part : c.expect) EXPECT_NE(message.find(part), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(SceneBad, SceneFaults, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                           // The framework accepts only letters, digits and underscores in a
                           // test's name, so "not an object" becomes "not_an_object". The cast to
                           // unsigned char is needed because `isalnum` is undefined for negative
                           // values.
                           std::string n;
                           for (const char* p = info.param.label; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// A named pipe where a data file should be would hold the game up before its
// first frame, waiting for a writer; a device may never end. Both are refused
// in one line naming the file.
TEST(SceneFiles, APipeOrDeviceInPlaceOfADataFileIsRefusedInOneLine) {
  // Takes one template, one scene and one catalogue, so that each kind of data file is covered by
  // the refusal.
  for (const char* file : {"templates/Bullet.json", "scenes/0.json", "tags.json"}) {
    SCOPED_TRACE(file);
    DataFolder data(baseFiles());
    const std::filesystem::path path = data.path() / file;
    // `mkfifo` fails on a path that exists, so the regular file has to go first.
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    World world;
    std::string message;
    try {
      installSceneData(world, data.path());
      world.loadSceneNow(0);
    } catch (const SceneError& e) {
      message = e.what();
    }
    // Compares the whole message, path included. If the loader opened the pipe in the ordinary
    // way, the test would hang instead of failing here.
    EXPECT_EQ(message, path.string() + ": not a regular file (a pipe or a device)");
  }
  DataFolder data(baseFiles());
  std::filesystem::remove(data.path() / "clips.json");
  // The link leads to a device that yields zeros without end, so the loader has to judge what the
  // link points to and not the link itself.
  std::filesystem::create_symlink("/dev/zero", data.path() / "clips.json");
  World world;
  EXPECT_THROW(installSceneData(world, data.path()), SceneError);
}

TEST(SceneText, LineAndColumnOfAnOffset) {
  EXPECT_EQ(lineColumn("abc", 0), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(lineColumn("ab\ncd\n", 4), (std::pair<int, int>{2, 2}));
  // An offset just after a final line break belongs to a new, empty line. The "syntax at end" case
  // relies on this for its 2:1.
  EXPECT_EQ(lineColumn("ab\n", 3), (std::pair<int, int>{2, 1}));
  EXPECT_EQ(lineColumn("ab", 99), (std::pair<int, int>{1, 3}));  // past the end: the end
}

// Every scene and template the game ships loads without a fault.
TEST(SceneData, ShippedDataLoads) {
  std::filesystem::path dir = BRAWL_DATA_DIR;
  if (!std::filesystem::exists(dir / "tags.json")) GTEST_SKIP() << "no scene data in " << dir;
  // The shipped scenes name the game's own component types, which must be in the registry before
  // any template or scene is read; an unregistered type is a fault.
  registerAllComponents();
  World world;
  try {
    auto data = installSceneData(world, dir);
    // Goes up from build index 0 and stops at the first number without a file, so a scene after a
    // gap would not be tried. All scenes go through the same world, so objects kept by one are
    // still there when the next loads.
    for (int i = 0; std::filesystem::exists(data->scenePath(i)); ++i) world.loadSceneNow(i);
  } catch (const SceneError& e) {
    // The try surrounds the whole loop, so the first fault ends it and scenes with higher numbers
    // are not loaded in that run.
    ADD_FAILURE() << e.what();
  }
}

}  // namespace
