/*
 * Puts a versus match on a running world and takes it off again. begin lays a VersusPrefs over the
 * player's store and creates a kept object that carries VersusRounds; seatFighters, run after a
 * scene load, adapts the fighters' components to their seats; end puts the store back and removes
 * the object. The match itself is shared state, read through vs::match and vs::seat, so begin has
 * to come before the load of the arena. The JSON functions report the match and carry a set-up out
 * and back in, checking it on the way in.
 */
#include "game/versus.h"

#include <array>
#include <bitset>
#include <cmath>
#include <stdexcept>

#include "enemy/dash.h"
#include "enemy/enemy_damage.h"
#include "enemy/head.h"
#include "enemy/jump.h"
#include "enemy/move.h"
#include "enemy/weapon_seek.h"
#include "flow/versus_rounds.h"
#include "flow/winner.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "player/area_strikes.h"
#include "player/player_attck.h"
#include "player/player_dash.h"
#include "player/player_disttans.h"
#include "player/player_dublejump.h"
#include "player/player_move.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/modes.h"
#include "state/shared.h"

namespace brawl::versus {

namespace {

namespace vs = state::versus;
using nlohmann::json;

// begin creates the keeper under this name and end looks it up by the same name.
constexpr std::string_view kKeeperName = "Versus";

// The stored values a versus match may change for good: the window's settings.
constexpr std::array kPassingKeys{keys::Lanugue.pref(),
                                  keys::LanugueStart.pref(),
                                  keys::MUTED.pref(),
                                  keys::KeyboardLeft.pref(),
                                  keys::KeyboardRight.pref(),
                                  keys::KeyboardJump.pref(),
                                  keys::KeyboardDash.pref(),
                                  keys::KeyboardAttckHand.pref(),
                                  keys::KeyboardPause.pref(),
                                  keys::ControllerLeft.pref(),
                                  keys::ControllerRight.pref(),
                                  keys::ControllerJump.pref(),
                                  keys::ControllerDash.pref(),
                                  keys::ControllerAttckHand.pref(),
                                  keys::ControllerPause.pref(),
                                  keys::MusicVolume.pref(),
                                  keys::EffectsVolume.pref(),
                                  keys::Fullscreen.pref(),
                                  keys::WindowWidth.pref(),
                                  keys::WindowHeight.pref(),
                                  keys::ColourBlindPalette.pref(),
                                  keys::ReduceShakeAndFlashes.pref(),
                                  keys::TextSize.pref(),
                                  keys::OneThumbControls.pref(),
                                  keys::VersusLeftLeft.pref(),
                                  keys::VersusLeftRight.pref(),
                                  keys::VersusLeftJump.pref(),
                                  keys::VersusLeftDash.pref(),
                                  keys::VersusLeftAttckHand.pref(),
                                  keys::VersusLeftPause.pref(),
                                  keys::VersusRightLeft.pref(),
                                  keys::VersusRightRight.pref(),
                                  keys::VersusRightJump.pref(),
                                  keys::VersusRightDash.pref(),
                                  keys::VersusRightAttckHand.pref(),
                                  keys::VersusRightPause.pref(),
                                  keys::VersusControllerLeft.pref(),
                                  keys::VersusControllerRight.pref(),
                                  keys::VersusControllerJump.pref(),
                                  keys::VersusControllerDash.pref(),
                                  keys::VersusControllerAttckHand.pref(),
                                  keys::VersusControllerPause.pref()};

// The match's store: the settings from the player's store, everything else
// from its own, which starts with the match's modifiers and nothing else (no
// upgrades, level 0, no counters) and is dropped with the match. What a dump
// or a recording lists is the player's store, which the match leaves as it was.
class VersusPrefs final : public Prefs {
 public:
  // Takes ownership of the player's store and holds it until giveBack. The match's values go to
  // own_, so nothing written here reaches the real store.
  VersusPrefs(std::unique_ptr<Prefs> real, const vs::Config& c)
      : real_(std::move(real)), own_(makeMemoryPrefs()) {
    // Keys are marked by index so that passes can answer with one bit test instead of walking the
    // list.
    for (PrefKey k : kPassingKeys) passing_.set(k.index);
    // The tutorial is the single-player game's business.
    keys::write(*own_, keys::startGame, 2);
    // The off state is written out too, because a mode has its own value for off: loadMode of the
    // ball mode, for one, accepts only the on or the off value and ignores anything else.
    auto set = [&](const state::ModeValue& mode, bool on) {
      keys::write(*own_, mode.key, on ? mode.on : mode.off);
    };
    set(state::kModeOneShot, c.modifiers.oneShot);
    set(state::kModeFasterWeapons, c.modifiers.faster);
    set(state::kModeRestoringHealth, c.modifiers.regen);
    set(state::kModeRPG47, c.modifiers.rpg);
    set(state::kModeCollectTheBalls, c.modifiers.balls);
    set(state::kModeTeam, false);
    set(state::kModeThreeVsOne, false);
    set(state::kModeHard, false);
  }
  // Leaves real_ null, while all, dirty, commit, saveStatus and the passing keys still go through
  // it. Drop the layer after this call without using it again.
  std::unique_ptr<Prefs> giveBack() { return std::move(real_); }

  std::int32_t getInt(PrefKey k, std::int32_t absent) const override {
    return pick(k).getInt(k, absent);
  }
  float getFloat(PrefKey k, float absent) const override { return pick(k).getFloat(k, absent); }
  std::string getString(PrefKey k, std::string_view absent) const override {
    return pick(k).getString(k, absent);
  }
  void setInt(PrefKey k, std::int32_t v) override { pick(k).setInt(k, v); }
  void setFloat(PrefKey k, float v) override { pick(k).setFloat(k, v); }
  void setString(PrefKey k, std::string_view v) override { pick(k).setString(k, v); }
  bool has(PrefKey k) const override { return pick(k).has(k); }
  std::map<std::string, PrefValue> all() const override { return real_->all(); }
  bool dirty() const override { return real_->dirty(); }
  // Only the player's store is committed; own_ lives in memory and goes with this object.
  void commit() override { real_->commit(); }
  SaveStatus saveStatus() const override { return real_->saveStatus(); }

 private:
  // A key with an index is decided by its bit alone. The size check comes first because
  // bitset::test throws on a position out of range, so an index beyond the table counts as a match
  // value, not a setting.
  bool passes(PrefKey k) const {
    if (k.index != PrefKey::kNoIndex) return k.index < passing_.size() && passing_.test(k.index);
    // A key that carries no index can only be recognised by its name.
    for (PrefKey p : kPassingKeys)
      if (p.name == k.name) return true;
    return false;
  }
  // Reads and writes choose the store here alike, so a value is read back from the store it was
  // written to.
  Prefs& pick(PrefKey k) const { return passes(k) ? *real_ : *own_; }

  std::unique_ptr<Prefs> real_;
  std::unique_ptr<Prefs> own_;
  std::bitset<static_cast<std::size_t>(keys::KeyId::Count)> passing_;
};

// The four fighters of the scene just loaded, found while all are shown.
using Fighters = std::array<GameObject*, vs::kSlots>;
// A slot whose body tag is not in the scene stays null, so entries need a test before use.
Fighters fightersOf(World& w) {
  Fighters f{};
  for (const state::Combatant& c : state::kCombatants)
    f[static_cast<std::size_t>(c.slot)] = w.findWithTag(c.bodyTag);
  return f;
}

// Accepts null, so the result of get can be passed straight in when a fighter lacks the component.
void switchOff(Component* c) {
  if (c) c->setEnabled(false);
}

// A person's fighter in an enemy slot: its brain off, the player's rules on,
// with the player's speeds, jump, dash, punch and cooldowns.
template <int Slot>
void seatPerson(const Fighters& all, GameObject& f, GameObject* player) {
  // The enemy components stay on the object but disabled; the person's components are added beside
  // them. One left enabled would go on acting on the same fighter.
  switchOff(f.get<enemy::EnemyMove<Slot>>());
  switchOff(f.get<enemy::EnemyJumpSlot<Slot>>());
  switchOff(f.get<enemy::EnemyDashSlot<Slot>>());
  switchOff(f.get<enemy::WeaponSeeking<Slot>>());
  switchOff(f.get<enemy::EnemyHeadSlot<Slot>>());
  // EnemySuperAttck is one plain type tied to a single slot, so the other slots do not compile
  // this line.
  if constexpr (Slot == enemy::EnemySuperAttck::kSlot) switchOff(f.get<enemy::EnemySuperAttck>());

  auto& move = f.add<PersonMove<Slot>>();
  auto& air = f.add<PersonDublejump<Slot>>();
  auto& dash = f.add<PersonDash<Slot>>();
  auto& attack = f.add<PersonAttck<Slot>>();
  auto& aim = f.add<PersonDisttans<Slot>>();
  // The values come from the player's object in this scene. Each component is looked up on its
  // own, so a missing one, or no player at all, leaves the matching fields as they were after add.
  if (player) {
    if (const auto* p = player->get<PlayerMove>()) {
      move.Spped = p->Spped;
      move.Jump = p->Jump;
      move.soundjump = p->soundjump;
    }
    if (const auto* p = player->get<PlayerDublejump>()) air.EffectJump = p->EffectJump;
    if (const auto* p = player->get<PlayerDash>()) {
      dash.dashspeed = p->dashspeed;
      dash.Effectdash = p->Effectdash;
    }
    if (const auto* p = player->get<PlayerAttck>()) attack.StarTimeBtwShot = p->StarTimeBtwShot;
    // The punch remains the slot's own EnemyMelee; only its damage is taken from the player.
    if (const auto* p = player->get<DamageAttackMelee>())
      if (auto* punch = f.get<enemy::EnemyMelee<Slot>>()) punch->Damage = p->Damage;
  }
  // Entry i of aim.target belongs to entry i of kSlots. A missing fighter is therefore pushed as
  // an empty reference rather than skipped, or the seat test below would read the wrong slot.
  for (int other : PersonDisttans<Slot>::kSlots) {
    const GameObject* o = all[static_cast<std::size_t>(other)];
    aim.target.push_back(o ? o->ref() : ObjectRef{});
  }
  // One distance for each target, so the two lists have the same length.
  aim.Dis.assign(aim.target.size(), 0.0f);
  // It aims first at the first other fighter in the match.
  for (std::size_t i = 0; i < aim.target.size() && aim.Enemy.isNone(); ++i)
    if (vs::seat(PersonDisttans<Slot>::kSlots[i]) != vs::Seat::Off) aim.Enemy = aim.target[i];
}

// A computer fighter whose first opponent in the scene is nobody's place
// starts on the first one in the match instead.
template <int Slot>
void seatComputer(GameObject& f) {
  // Moves the brain's first opponent only when that opponent's seat is off; an opponent who is in
  // the match is kept.
  auto* brain = f.get<enemy::EnemyMove<Slot>>();
  if (!brain) return;
  // slots and brain->target are read by the same index. The target list may be shorter or longer
  // than the candidates, so both loops stop at the end of the shorter one.
  const auto& slots = enemy::kCandidates<Slot>;
  for (std::size_t i = 0; i < slots.size() && i < brain->target.size(); ++i) {
    // Suppose the candidates are slots 0, 2 and 3, Enemy is the target of slot 0, and slots 0 and
    // 2 are off. The outer loop stops at index 0, the inner one passes over 0 and 2, and Enemy
    // becomes the target at index 2, slot 3. If no candidate is in the match, Enemy stays as it
    // was.
    if (brain->target[i] != brain->Enemy || vs::seat(slots[i]) != vs::Seat::Off) continue;
    for (std::size_t j = 0; j < slots.size() && j < brain->target.size(); ++j)
      if (vs::seat(slots[j]) != vs::Seat::Off) {
        brain->Enemy = brain->target[j];
        return;
      }
  }
}

// The slot is known only at run time, while the component types take it as a template argument, so
// the switch picks the instantiation. Any slot other than 1 to 3 is left alone.
void seatEnemySlot(const Fighters& all, int slot, GameObject& f, GameObject* player) {
  const bool person = vs::seat(slot) == vs::Seat::Person;
  switch (slot) {
    case 1:
      return person ? seatPerson<1>(all, f, player) : seatComputer<1>(f);
    case 2:
      return person ? seatPerson<2>(all, f, player) : seatComputer<2>(f);
    case 3:
      return person ? seatPerson<3>(all, f, player) : seatComputer<3>(f);
  }
}

json seatJson(int slot) {
  const vs::Config& c = vs::match().config;
  const auto s = static_cast<std::size_t>(slot);
  json j = {{"slot", slot}, {"seat", std::string(vs::seatName(c.seats[s]))}, {"side", c.team[s]}};
  // Skill is listed for computer seats only, and autopilot only where one is set, so a reader must
  // expect either key to be absent.
  if (c.seats[s] == vs::Seat::Cpu) j["skill"] = c.skill[s];
  if (c.autopilot[s]) j["autopilot"] = *c.autopilot[s];
  return j;
}

}  // namespace

void begin(World& w, const vs::Config& config) {
  // A match under way is ended first, so that the store taken below is the player's and not the
  // old match's layer, which would otherwise be wrapped in a second one.
  if (vs::on()) end(w);
  vs::start(config);
  // replacePrefs hands back the old store only in exchange for a new one. An empty memory store
  // fills the gap while the real one is being wrapped.
  auto real = w.replacePrefs(makeMemoryPrefs());
  w.replacePrefs(std::make_unique<VersusPrefs>(std::move(real), config));
  GameObject& keeper = w.create(std::string(kKeeperName));
  // VersusRounds has to outlive the scene it was created in, since a match can run over several
  // loads.
  keeper.keepAcrossScenes();
  keeper.add<VersusRounds>();
}

void end(World& w) {
  if (!vs::on()) return;
  // The same exchange as in begin: the layer comes out, a memory store stands in, and the player's
  // store goes back.
  auto layer = w.replacePrefs(makeMemoryPrefs());
  // If the world's store is not a VersusPrefs, it is put back untouched.
  if (auto* v = dynamic_cast<VersusPrefs*>(layer.get()))
    w.replacePrefs(v->giveBack());
  else
    w.replacePrefs(std::move(layer));
  // The kept() test spares an object of the same name that belongs to the scene.
  if (GameObject* keeper = w.findByName(kKeeperName); keeper && keeper->kept())
    w.destroyNow(*keeper);
  vs::stop();
  // The flag is shared with the single-player game, where a leftover true would, for one, keep
  // Reaspon from spawning balls.
  state::Winner::StopWin = false;
}

void seatFighters(World& w, int buildIndex) {
  if (!vs::on()) return;
  // Back in the menu (a result screen's MENU, the pause panel's): the match is
  // over and the player's own game is back before the menu starts reading it.
  if (buildIndex == 0) return end(w);
  vs::Match& m = vs::match();
  // Each scene load starts a fresh round, so the marks of the last one are cleared while the score
  // and the rounds played stay in the match.
  m.roundDecided = false;
  m.fighting = false;
  state::Winner::StopWin = false;
  // The rounds decide; the single-player win, loss and payout stay out of it.
  for (GameObject* o : w.objects()) {
    switchOff(o->get<Winner>());
    switchOff(o->get<AnimationWinner>());
  }
  // Gathered once before the loop hides anyone; seatPerson needs the whole set to fill its target
  // list.
  const Fighters all = fightersOf(w);
  GameObject* player = all[state::kPlayerSlot];
  for (const state::Combatant& c : state::kCombatants) {
    GameObject* f = all[static_cast<std::size_t>(c.slot)];
    if (!f) continue;
    switch (vs::seat(c.slot)) {
      case vs::Seat::Off:
        // Nobody's place: out of the scene, and never standing.
        f->setActive(false);
        *c.health = 0.0f;
        c.setActive(false);
        break;
      case vs::Seat::Person:
      case vs::Seat::Cpu:
        // The player's slot already has the player's components, so neither kind of seat changes
        // anything there.
        if (c.slot != state::kPlayerSlot) seatEnemySlot(all, c.slot, *f, player);
        break;
    }
  }
}

json report() {
  const vs::Match& m = vs::match();
  json slots = json::array();
  for (int s = 0; s < vs::kSlots; ++s) slots.push_back(seatJson(s));
  json rounds = json::array();
  // A round or match without a winner gets null, so the key is present either way.
  for (const vs::Round& r : m.rounds) {
    // Rounded so the text does not depend on the last bits of a sum.
    const double seconds = std::round(r.seconds * 1e6) / 1e6;
    // For example, 12.3456789 seconds becomes 12345678.9, is rounded to 12345679 and is written as
    // 12.345679.
    rounds.push_back(
        {{"winner", r.winner ? json(*r.winner) : json(nullptr)}, {"seconds", seconds}});
  }
  return {{"slots", slots},
          {"rounds", rounds},
          {"score", m.score},
          {"winner", m.winner ? json(*m.winner) : json(nullptr)},
          {"over", m.over}};
}

// Writes exactly the keys that configFromJson demands. Since that function refuses both missing
// and unknown keys, a new field has to be added to the two together.
json configJson(const vs::Config& c) {
  json seats = json::array(), skill = json::array(), pilot = json::array();
  for (int s = 0; s < vs::kSlots; ++s) {
    const auto i = static_cast<std::size_t>(s);
    seats.push_back(std::string(vs::seatName(c.seats[i])));
    skill.push_back(c.skill[i]);
    pilot.push_back(c.autopilot[i] ? json(*c.autopilot[i]) : json(nullptr));
  }
  const vs::Modifiers& m = c.modifiers;
  return {{"seats", seats},
          {"skill", skill},
          {"autopilot", pilot},
          {"team", c.team},
          {"teams", c.teams},
          {"rounds", c.roundsToWin},
          {"arena", c.arena},
          {"modes",
           {{"oneshot", m.oneShot},
            {"faster", m.faster},
            {"regen", m.regen},
            {"rpg", m.rpg},
            {"balls", m.balls}}}};
}

vs::Config configFromJson(const json& j) {
  // Throws, so code after a failed check does not run and each later line can rely on the checks
  // above it.
  auto fail = [](const std::string& why) { throw std::invalid_argument("versus: " + why); };
  if (!j.is_object()) fail("expected an object");
  // Presence is checked before any reading because operator[] on a const json object does not
  // allow for a missing key.
  for (const char* k : {"seats", "skill", "autopilot", "team", "teams", "rounds", "arena", "modes"})
    if (!j.contains(k)) fail(std::string("missing \"") + k + "\"");
  for (auto& [k, v] : j.items())
    if (k != "seats" && k != "skill" && k != "autopilot" && k != "team" && k != "teams" &&
        k != "rounds" && k != "arena" && k != "modes")
      fail("unexpected key \"" + k + "\"");
  // Returns a reference into j, so the arrays are not copied and are valid only while j is.
  auto four = [&](const char* k) -> const json& {
    const json& a = j[k];
    if (!a.is_array() || a.size() != vs::kSlots)
      fail(std::string("\"") + k + "\" needs four entries");
    return a;
  };
  vs::Config c;
  const json &seats = four("seats"), &skill = four("skill"), &pilot = four("autopilot"),
             &team = four("team");
  for (std::size_t s = 0; s < vs::kSlots; ++s) {
    // A seat that is not a string is treated like an unknown name and gets the same message.
    auto seat = seats[s].is_string() ? vs::seatNamed(seats[s].get<std::string>()) : std::nullopt;
    if (!seat) fail("a seat is \"human\", \"cpu\" or \"off\"");
    c.seats[s] = *seat;
    if (!skill[s].is_number()) fail("a skill is a number");
    c.skill[s] = skill[s].get<double>();
    if (!pilot[s].is_null() && !pilot[s].is_number()) fail("an autopilot is a skill or null");
    // null leaves the autopilot unset, which configJson writes as null again.
    if (pilot[s].is_number()) c.autopilot[s] = pilot[s].get<double>();
    // The number must be stored as an integer: 1 passes, 1.0 is refused.
    if (!team[s].is_number_integer()) fail("a side is a whole number");
    c.team[s] = team[s].get<int>();
  }
  if (!j["teams"].is_boolean()) fail("\"teams\" is true or false");
  c.teams = j["teams"].get<bool>();
  if (!j["rounds"].is_number_integer()) fail("\"rounds\" is a whole number");
  c.roundsToWin = j["rounds"].get<int>();
  if (!j["arena"].is_number_integer() || j["arena"].get<int>() < 1) fail("\"arena\" is an arena");
  c.arena = j["arena"].get<int>();
  const json& modes = j["modes"];
  if (!modes.is_object()) fail("\"modes\" is an object");
  // flags and names are matched by position, so their order must agree.
  bool* flags[] = {&c.modifiers.oneShot, &c.modifiers.faster, &c.modifiers.regen, &c.modifiers.rpg,
                   &c.modifiers.balls};
  const char* names[] = {"oneshot", "faster", "regen", "rpg", "balls"};
  for (std::size_t i = 0; i < 5; ++i) {
    if (!modes.contains(names[i]) || !modes[names[i]].is_boolean())
      fail(std::string("mode \"") + names[i] + "\" is true or false");
    *flags[i] = modes[names[i]].get<bool>();
  }
  // The loop has already found the five known names, so any other size means an extra key.
  if (modes.size() != 5) fail("unknown mode in \"modes\"");
  // The set-up is judged as a whole only once its fields are filled in; an empty answer means no
  // objection.
  if (std::string why = vs::problem(c); !why.empty()) fail(why);
  return c;
}

}  // namespace brawl::versus
