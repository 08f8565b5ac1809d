// Versus in the window, driven by made-up SDL events as the window would pass
// them on: people taking and leaving places on the join screen with their own
// devices, both halves of the keyboard and two controllers moving four
// fighters independently in one match, a controller unplugged, and a match
// started from the menu by keys alone, played to its result, REMATCH and MENU.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "frontend/bindings.h"
#include "frontend/screen.h"
#include "frontend/versus_lobby.h"
#include "frontend/versus_screen.h"
#include "frontend/widget_focus.h"
#include "frontend_fixture.h"
#include "platform/prefs.h"
#include "sim/autopilot.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/versus.h"

namespace brawl {
namespace {

namespace vs = state::versus;
using fe::DeviceKind;
using fe::VersusScreens;
using testing::Window;

constexpr SDL_JoystickID kPadA = 7, kPadB = 9, kPadC = 11;

class Pilot final : public fe::SlotPilot {
 public:
  Pilot(double skill, int slot) : pilot_(skill, 5, slot) {}
  void before(World& w) override { pilot_.before(w); }
  void after(World& w) override { pilot_.after(w); }

 private:
  Autopilot pilot_;
};

struct Versus {
  Window w{0, 0};
  Versus() {
    w.returning();
    w.screen.setPilots([](int slot, double skill) -> std::unique_ptr<fe::SlotPilot> {
      return std::make_unique<Pilot>(skill, slot);
    });
  }
  void key(SDL_Scancode sc, bool down) { w.key(sc, down); }
  void tap(SDL_Scancode sc) {
    key(sc, true);
    w.steps(1);
    key(sc, false);
    w.steps(1);
  }
  void button(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
    w.send(testing::padButtonEvent(down, pad, b));
  }
  void padTap(SDL_JoystickID pad, SDL_GameControllerButton b) {
    button(pad, b, true);
    w.steps(1);
    button(pad, b, false);
    w.steps(1);
  }
  void stick(SDL_JoystickID pad, Sint16 x) { w.send(testing::padStickEvent(pad, x)); }
  void unplug(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    w.send(e);
  }
  fe::VersusLobby& lobby() { return w.screen.versus().lobby(); }
  std::optional<DeviceKind> holder(int place) {
    const auto& p = lobby().place(place).person;
    return p ? std::optional(p->kind) : std::nullopt;
  }
  // The versus screen's item with the focus, if one has it.
  std::optional<VersusScreens::Item> focusedItem() {
    const fe::FocusTarget* t = w.screen.focus().target();
    if (!t || !w.screen.focusScreen()) return std::nullopt;
    return w.screen.versus().itemOf(t->id, {});
  }
  // Tab until the focus is on this item (the reading order goes round).
  void focusOn(VersusScreens::Kind kind, int index = 0) {
    for (int i = 0; i < 40; ++i) {
      if (auto it = focusedItem(); it && it->kind == kind && it->index == index) return;
      tap(SDL_SCANCODE_TAB);
    }
    FAIL() << "the focus never reached the item";
  }
  // From the menu's PLAY (or VERSUS, where the focus comes back to): down to
  // VERSUS and press it, by keys alone.
  void openJoinScreen() {
    const fe::FocusTarget* t = w.screen.focus().target();
    GameObject* o = t ? fe::objectOfId(w.world(), t->id) : nullptr;
    if (!o || o->name() != "VersusButton") tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    w.steps(1);
  }
  Vec2 fighter(int slot) {
    GameObject* f =
        w.world().findWithTag(state::kCombatants[static_cast<std::size_t>(slot)].bodyTag);
    return f ? f->position() : Vec2{};
  }
  bool paused() { return w.world().timeScale() == 0.0; }
};

TEST(VersusJoin, EachDeviceTakesTheFirstFreePlaceAndLeavesIt) {
  Versus v;
  v.openJoinScreen();
  ASSERT_TRUE(v.w.screen.versus().joinOpen());
  // Each person's own button: a half's hit key, a controller's A or Start.
  v.tap(SDL_SCANCODE_F);
  v.tap(SDL_SCANCODE_SLASH);
  v.padTap(kPadA, SDL_CONTROLLER_BUTTON_A);
  v.padTap(kPadB, SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(v.holder(0), DeviceKind::LeftHalf);
  EXPECT_EQ(v.holder(1), DeviceKind::RightHalf);
  EXPECT_EQ(v.holder(2), DeviceKind::Controller);
  EXPECT_EQ(v.holder(3), DeviceKind::Controller);
  EXPECT_EQ(v.lobby().place(3).person->id, kPadB);
  // Four people: a fifth device finds no place, and a device holds one place.
  v.padTap(kPadC, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(v.lobby().people(), 4);
  EXPECT_FALSE(v.lobby().placeOf({DeviceKind::Controller, kPadC}));
  EXPECT_FALSE(vs::on()) << "a join button that finds no place presses nothing";
  EXPECT_FALSE(v.lobby().join({DeviceKind::LeftHalf}));

  // Leaving: a half's pause key, a controller's Back, a controller unplugged.
  v.tap(SDL_SCANCODE_Q);
  EXPECT_FALSE(v.holder(0));
  v.padTap(kPadB, SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_FALSE(v.holder(3));
  v.unplug(kPadA);
  v.w.steps(1);
  EXPECT_FALSE(v.holder(2));
  EXPECT_EQ(v.holder(1), DeviceKind::RightHalf);
  // The first free place is taken next.
  v.padTap(kPadC, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(v.holder(0), DeviceKind::Controller);
  // A place's LEAVE frees it too, pressed by any joined device (the right
  // half's hit key presses the focus).
  v.focusOn(VersusScreens::Kind::Place, 1);
  v.tap(SDL_SCANCODE_SLASH);
  EXPECT_FALSE(v.holder(1));
  // The screen was drawn throughout without trouble.
  v.w.screen.draw(1600, 900, 1.0);

  // A touch screen plays only alone: not while a person holds a place.
  EXPECT_FALSE(v.lobby().join({DeviceKind::Touch}));
  v.padTap(kPadC, SDL_CONTROLLER_BUTTON_BACK);
  ASSERT_EQ(v.lobby().people(), 0);
  EXPECT_TRUE(v.lobby().join({DeviceKind::Touch}));
  EXPECT_FALSE(v.lobby().join({DeviceKind::LeftHalf}));
}

// The stored values but the versus choices.
std::map<std::string, PrefValue> singlePlayer(const Prefs& prefs) {
  std::map<std::string, PrefValue> all = prefs.all();
  std::erase_if(all, [](const auto& kv) { return kv.first.starts_with("Versus"); });
  return all;
}

TEST(VersusJoin, ChoicesAreStoredApartFromTheSinglePlayerGame) {
  Versus v;
  Prefs& prefs = v.w.world().prefs();
  const auto before = singlePlayer(prefs);
  v.openJoinScreen();
  v.focusOn(VersusScreens::Kind::Modifier, static_cast<int>(fe::Modifier::OneShot));
  v.tap(SDL_SCANCODE_RETURN);
  v.focusOn(VersusScreens::Kind::Modifier, static_cast<int>(fe::Modifier::Regen));
  v.tap(SDL_SCANCODE_RETURN);
  // Collect the balls stays off while one-shot is on.
  v.focusOn(VersusScreens::Kind::Modifier, static_cast<int>(fe::Modifier::Balls));
  v.tap(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(v.lobby().modifier(fe::Modifier::Balls));
  v.focusOn(VersusScreens::Kind::Sides);
  v.tap(SDL_SCANCODE_RETURN);  // P1 and P2 against P3 and P4
  v.focusOn(VersusScreens::Kind::Rounds);
  v.tap(SDL_SCANCODE_RETURN);  // first to 4
  v.focusOn(VersusScreens::Kind::Place, 3);
  v.tap(SDL_SCANCODE_RETURN);  // a strong computer fighter
  v.tap(SDL_SCANCODE_ESCAPE);  // back to the menu
  ASSERT_FALSE(v.w.screen.versus().joinOpen());

  EXPECT_EQ(keys::read(prefs, keys::VersusModes), "oneshot,regen");
  EXPECT_EQ(keys::read(prefs, keys::VersusTeams), "0011");
  EXPECT_EQ(keys::read(prefs, keys::VersusRounds), 4);
  EXPECT_EQ(keys::read(prefs, keys::VersusEmptyPlaces), "middle,middle,middle,high");
  // No single-player switch or stored value moved.
  EXPECT_EQ(singlePlayer(prefs), before);
  EXPECT_EQ(keys::read(prefs, keys::OneShot), 0);
  // They come back on the next visit.
  v.openJoinScreen();
  ASSERT_TRUE(v.w.screen.versus().joinOpen());
  EXPECT_TRUE(v.lobby().modifier(fe::Modifier::OneShot));
  EXPECT_EQ(v.lobby().pairing(), 0);
  EXPECT_EQ(v.lobby().rounds(), 4);
  EXPECT_EQ(v.lobby().place(3).empty, fe::Empty::High);
}

TEST(VersusMatch, BothHalvesOfTheKeyboardAndTwoControllersMoveFourFightersApart) {
  Versus v;
  v.openJoinScreen();
  v.tap(SDL_SCANCODE_F);
  v.tap(SDL_SCANCODE_SLASH);
  v.padTap(kPadA, SDL_CONTROLLER_BUTTON_A);
  v.padTap(kPadB, SDL_CONTROLLER_BUTTON_A);
  v.focusOn(VersusScreens::Kind::Arena);
  v.tap(SDL_SCANCODE_RETURN);  // arena 1
  v.focusOn(VersusScreens::Kind::Start);
  v.tap(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(vs::on());
  ASSERT_EQ(v.w.world().sceneIndex(), 1);
  for (int s = 0; s < vs::kSlots; ++s) EXPECT_EQ(vs::seat(s), vs::Seat::Person) << s;
  v.w.steps(270);  // past the countdown
  ASSERT_TRUE(state::kCombatants[0].isActive());

  auto moves = [&](auto&& act, int frames) {
    std::array<Vec2, 4> from{};
    for (int s = 0; s < 4; ++s) from[s] = v.fighter(s);
    act(true);
    v.w.steps(frames);
    act(false);
    std::array<Vec2, 4> by{};
    for (int s = 0; s < 4; ++s) by[s] = v.fighter(s) - from[s];
    v.w.steps(30);
    return by;
  };
  // One device alone moves its own fighter only.
  auto alone = moves([&](bool down) { v.key(SDL_SCANCODE_D, down); }, 18);
  EXPECT_GT(alone[0].x, 0.5f);
  for (int s = 1; s < 4; ++s) EXPECT_LT(std::abs(alone[s].x), 0.05f) << s;

  // All four at once, each its own way: right, left, a jump, right.
  auto all = moves(
      [&](bool down) {
        v.key(SDL_SCANCODE_D, down);
        v.key(SDL_SCANCODE_LEFT, down);
        v.button(kPadA, SDL_CONTROLLER_BUTTON_A, down);
        v.stick(kPadB, down ? 30000 : 0);
      },
      18);
  EXPECT_GT(all[0].x, 0.5f);
  EXPECT_LT(all[1].x, -0.5f);
  EXPECT_GT(all[2].y, 0.5f);
  EXPECT_LT(std::abs(all[2].x), 0.05f);
  EXPECT_GT(all[3].x, 0.5f);

  // Any person's pause pauses for all; another person's resumes.
  v.padTap(kPadB, SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(v.paused());
  v.tap(SDL_SCANCODE_P);  // the right half's pause key
  EXPECT_FALSE(v.paused());

  // A controller unplugged: the match waits for it, and no pause key lets it go on.
  v.unplug(kPadA);
  v.w.steps(1);
  EXPECT_TRUE(v.paused());
  EXPECT_EQ(v.w.screen.versusPlay().waiting(), 2);
  v.tap(SDL_SCANCODE_Q);
  v.tap(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(v.paused());
  EXPECT_TRUE(vs::on());
  // It comes back as another controller: a button on it takes the place again.
  v.padTap(kPadC, SDL_CONTROLLER_BUTTON_X);
  EXPECT_FALSE(v.w.screen.versusPlay().waiting());
  v.tap(SDL_SCANCODE_Q);
  ASSERT_FALSE(v.paused());
  auto back = moves([&](bool down) { v.stick(kPadC, down ? -30000 : 0); }, 18);
  EXPECT_LT(back[2].x, -0.5f);
  // Unplugged again and handed to a computer fighter: the match goes on.
  v.unplug(kPadC);
  v.w.steps(1);
  ASSERT_EQ(v.w.screen.versusPlay().waiting(), 2);
  v.tap(SDL_SCANCODE_RETURN);  // COMPUTER FIGHTER has the focus
  EXPECT_FALSE(v.w.screen.versusPlay().waiting());
  EXPECT_TRUE(v.w.screen.versusPlay().handedOver(2));
  v.tap(SDL_SCANCODE_ESCAPE);  // the pause panel's way back: RESUME
  EXPECT_FALSE(v.paused());
  // The other controller unplugged, and MENU chosen on its panel: the menu runs.
  v.unplug(kPadB);
  v.w.steps(1);
  ASSERT_EQ(v.w.screen.versusPlay().waiting(), 3);
  v.tap(SDL_SCANCODE_RIGHT);
  v.tap(SDL_SCANCODE_RETURN);
  EXPECT_EQ(v.w.world().sceneIndex(), 0);
  EXPECT_FALSE(vs::on());
  EXPECT_FALSE(v.paused());
}

TEST(VersusMatch, StartedFromTheMenuByKeysPlaysToItsResultRematchesAndGoesBack) {
  Versus v;
  Prefs& prefs = v.w.world().prefs();
  keys::write(prefs, keys::Coin, 1234);
  v.w.returning();  // the menu's wallet reads it as it starts
  const int rate = keys::read(prefs, keys::TimeRate);
  v.openJoinScreen();
  v.tap(SDL_SCANCODE_F);
  v.tap(SDL_SCANCODE_SLASH);
  v.focusOn(VersusScreens::Kind::Rounds);
  for (int i = 0; i < 7; ++i) v.tap(SDL_SCANCODE_RETURN);  // 3 round again to 1
  ASSERT_EQ(v.lobby().rounds(), 1);
  v.focusOn(VersusScreens::Kind::Start);
  v.tap(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(vs::on());
  const int arena = v.w.world().sceneIndex();
  EXPECT_GE(arena, 1);
  EXPECT_LE(arena, 10);

  // Played: P1 runs about punching, P2 stands; the computer fighters fight.
  auto playToResult = [&] {
    for (int t = 0; t < 200 && !vs::match().over; ++t) {
      v.key(SDL_SCANCODE_F, t % 2 == 0);
      v.key(t % 8 < 4 ? SDL_SCANCODE_A : SDL_SCANCODE_D, true);
      v.w.steps(60);
      v.key(SDL_SCANCODE_A, false);
      v.key(SDL_SCANCODE_D, false);
    }
    ASSERT_TRUE(vs::match().over);
    v.w.steps(static_cast<int>(VersusScreens::kResultAfter * 60) + 2);
  };
  playToResult();
  ASSERT_TRUE(vs::match().winner.has_value());
  ASSERT_EQ(vs::match().rounds.size(), 1u);
  EXPECT_GT(vs::match().rounds[0].seconds, 3.0) << "a round fought after its countdown";
  auto item = v.focusedItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->kind, VersusScreens::Kind::Rematch);
  v.w.screen.draw(1600, 900, 1.0);
  // No coins, XP or level for anyone, in the match's store or the player's.
  v.tap(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(vs::on());
  EXPECT_FALSE(vs::match().over);
  EXPECT_TRUE(vs::match().rounds.empty());
  EXPECT_EQ(vs::seat(0), vs::Seat::Person);
  EXPECT_EQ(vs::seat(1), vs::Seat::Person);
  EXPECT_EQ(v.w.screen.versusPlay().people()[0]->kind, DeviceKind::LeftHalf);

  playToResult();
  v.tap(SDL_SCANCODE_RIGHT);
  item = v.focusedItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->kind, VersusScreens::Kind::Menu);
  v.tap(SDL_SCANCODE_RETURN);
  EXPECT_EQ(v.w.world().sceneIndex(), 0);
  EXPECT_FALSE(vs::on());
  EXPECT_FALSE(v.w.screen.versusPlay().running());
  v.w.steps(60);
  EXPECT_EQ(v.w.world().sceneIndex(), 0);
  // The player's own game is as it was: the purse, the level; the menu
  // counts its own visit, as every return to it does.
  Prefs& back = v.w.world().prefs();
  EXPECT_EQ(keys::read(back, keys::Coin), 1234);
  EXPECT_EQ(keys::read(back, keys::XP), 0);
  EXPECT_EQ(keys::read(back, keys::Levels), 0);
  EXPECT_EQ(keys::read(back, keys::TimeRate), rate + 1);
}

// Every key of a set.
std::set<SDL_Scancode> keysOf(const fe::Bindings& b) {
  std::set<SDL_Scancode> all;
  for (const fe::ActionRow& row : fe::kActions)
    all.insert(b.keys(row.action).begin(), b.keys(row.action).end());
  return all;
}

bool apart(const fe::Bindings& a, const fe::Bindings& b) {
  const std::set<SDL_Scancode> ka = keysOf(a), kb = keysOf(b);
  return std::ranges::none_of(ka, [&](SDL_Scancode k) { return kb.count(k) != 0; });
}

TEST(VersusControls, TheHalvesAreFullSetsApartRemappedAndStoredOnTheSettingsScreen) {
  using fe::Action;
  using Cell = fe::SettingsScreen::Kind;
  // The defaults: every action of each half has a key, and no key is in both.
  const fe::Bindings left(fe::kLeftHalf), right(fe::kRightHalf);
  for (const fe::ActionRow& row : fe::kActions) {
    EXPECT_FALSE(left.keys(row.action).empty()) << row.english;
    EXPECT_FALSE(right.keys(row.action).empty()) << row.english;
    EXPECT_FALSE(fe::Bindings(fe::kVersusPad).buttons(row.action).empty()) << row.english;
  }
  EXPECT_TRUE(apart(left, right));

  Window w(0, 0);
  w.returning();
  w.world().callOperation(nullptr, "SettingsMenu.Open");
  w.steps(1);
  ASSERT_TRUE(w.screen.settings().isOpen());
  w.click(Cell::Page, 1);
  ASSERT_TRUE(w.screen.settings().versusPage());
  auto bind = [&](Cell cell, Action a, SDL_Scancode k) {
    w.click(cell, static_cast<int>(a));
    ASSERT_TRUE(w.screen.settings().listening().has_value());
    w.tap(k);
    w.steps(1);
  };
  bind(Cell::LeftCell, Action::Jump, SDL_SCANCODE_T);
  // A key of the other half moves over: that half keeps its other keys.
  bind(Cell::LeftCell, Action::AttckHand, SDL_SCANCODE_SLASH);
  // The other half's only key of an action: that action gets this one's old key.
  bind(Cell::RightCell, Action::Pause, SDL_SCANCODE_T);
  w.click(Cell::VersusPadCell, static_cast<int>(Action::Dash));
  w.send(testing::padButtonEvent(true, 3, SDL_CONTROLLER_BUTTON_Y));
  w.steps(1);

  const fe::VersusSets stored = fe::VersusSets::load(w.world().prefs());
  EXPECT_EQ(stored.left.keys(Action::Jump), std::vector{SDL_SCANCODE_P});
  EXPECT_EQ(stored.right.keys(Action::Pause), std::vector{SDL_SCANCODE_T});
  EXPECT_EQ(stored.left.keys(Action::AttckHand), std::vector{SDL_SCANCODE_SLASH});
  EXPECT_EQ(stored.right.keys(Action::AttckHand),
            (std::vector{SDL_SCANCODE_RCTRL, SDL_SCANCODE_KP_0}));
  EXPECT_EQ(stored.pad.buttons(Action::Dash), std::vector{SDL_CONTROLLER_BUTTON_Y});
  EXPECT_TRUE(apart(stored.left, stored.right));
  // The window plays with them at once; the single player's keys stay as they were.
  EXPECT_EQ(w.screen.versusPlay().sets(), stored);
  EXPECT_EQ(fe::Bindings::load(w.world().prefs()), fe::Bindings{});
  EXPECT_EQ(keys::read(w.world().prefs(), keys::KeyboardJump), "");
  // The one-player page is as it was; RESET TO DEFAULTS resets both.
  w.click(Cell::Page, 0);
  EXPECT_FALSE(w.screen.settings().versusPage());
  w.screen.draw(1600, 900, 1.0);
  w.click(Cell::Reset);
  EXPECT_EQ(fe::VersusSets::load(w.world().prefs()), fe::VersusSets{});
}

}  // namespace
}  // namespace brawl
