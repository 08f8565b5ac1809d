// The window's settings: bindings remapped and stored, the settings screen
// reached from the menu and the pause panel and changing what a match does,
// its choices surviving a restart, the match pausing itself when the window
// loses focus or a controller goes, and the colour-blind-safe palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/access.h"
#include "frontend/bindings.h"
#include "frontend/layout.h"
#include "frontend/palette.h"
#include "frontend/screen.h"
#include "frontend/settings_screen.h"
#include "frontend_fixture.h"
#include "platform/prefs.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

using fe::Action;
using fe::Bindings;
using Kind = fe::SettingsScreen::Kind;

// Building the vector in a call gives EXPECT_EQ a typed value; a bare braced list cannot be
// deduced there, and its commas would split the macro's arguments.
std::vector<SDL_Scancode> keysOf(std::initializer_list<SDL_Scancode> k) { return k; }

// Each case starts from the defaults, binds one key and looks at both the action and the one it
// may have taken the key from. A refused key must leave both lists as they were.
TEST(Bindings, RemappingLeavesEveryActionAKeyAndSurvivesTheStore) {
  struct Case {
    const char* what;
    Action action;
    SDL_Scancode key;
    bool bound;
    Action other;  // an action whose keys the case looks at too
    std::vector<SDL_Scancode> actionKeys, otherKeys;
  };
  // A new key replaces the action's whole list. Taking D costs Right one of its two keys, so it
  // keeps the arrow. Taking P would leave Pause with none, so Pause gets W, the first of Jump's
  // old keys, and Up and Space are dropped.
  const Case cases[] = {
      {"a free key", Action::Jump, SDL_SCANCODE_L, true, Action::Dash, keysOf({SDL_SCANCODE_L}),
       keysOf({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT})},
      {"one of two keys of another action", Action::Jump, SDL_SCANCODE_D, true, Action::Right,
       keysOf({SDL_SCANCODE_D}), keysOf({SDL_SCANCODE_RIGHT})},
      {"the only key of another action: a swap", Action::Jump, SDL_SCANCODE_P, true, Action::Pause,
       keysOf({SDL_SCANCODE_P}), keysOf({SDL_SCANCODE_W})},
      {"its own key", Action::Pause, SDL_SCANCODE_P, true, Action::Jump, keysOf({SDL_SCANCODE_P}),
       keysOf({SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_SPACE})},
      {"Escape stays the way back", Action::Jump, SDL_SCANCODE_ESCAPE, false, Action::Pause,
       keysOf({SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_SPACE}), keysOf({SDL_SCANCODE_P})},
      {"F11 stays fullscreen", Action::Dash, SDL_SCANCODE_F11, false, Action::Jump,
       keysOf({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}),
       keysOf({SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_SPACE})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bindings b;
    EXPECT_EQ(b.bindKey(c.action, c.key), c.bound);
    EXPECT_EQ(b.keys(c.action), c.actionKeys);
    EXPECT_EQ(b.keys(c.other), c.otherKeys);
    // No action may end up without a key, after a refusal as well as after a swap.
    for (const fe::ActionRow& row : fe::kActions) EXPECT_FALSE(b.keys(row.action).empty());
    if (c.bound) {
      // The lookup from key to action has to agree with the lists, or a key that changed hands
      // would still trigger its old action.
      EXPECT_EQ(b.actionOfKey(c.key), c.action);
    }

    auto store = makeMemoryPrefs();
    Prefs& prefs = *store;
    // The refused cases make the round trip too, so unchanged defaults must also load back as
    // equal.
    b.save(prefs);
    EXPECT_EQ(Bindings::load(prefs), b);
  }

  // Controller buttons swap the same way.
  Bindings b;
  // Jump gives up its old buttons for B, and Dash, which would be left with none, gets A in
  // exchange.
  ASSERT_TRUE(b.bindButton(Action::Jump, SDL_CONTROLLER_BUTTON_B));
  EXPECT_EQ(b.buttons(Action::Jump),
            std::vector<SDL_GameControllerButton>{SDL_CONTROLLER_BUTTON_B});
  EXPECT_EQ(b.buttons(Action::Dash),
            std::vector<SDL_GameControllerButton>{SDL_CONTROLLER_BUTTON_A});
  EXPECT_EQ(b.buttonNames(Action::Dash), "A");

  // The defaults are stored as "", so a later change of them reaches everyone.
  auto store = makeMemoryPrefs();
  Prefs& prefs = *store;
  Bindings{}.save(prefs);
  for (const fe::ActionRow& row : fe::kActions) {
    EXPECT_EQ(keys::read(prefs, row.keyboardKey), "") << row.english;
    EXPECT_EQ(keys::read(prefs, row.controllerKey), "") << row.english;
  }
}

// Loading is strict about form but lenient about content. One malformed item rejects the whole
// list, even beside good codes as in "26,,44", while repeated codes and fixed keys are just left
// out: "15,15,41,16" loses the second 15 and Escape (41) and reads as L and M. If nothing remains,
// as with "41", the defaults stand.
TEST(Bindings, AStoredListThatIsNotSdlCodesKeepsTheDefaults) {
  struct Case {
    const char* stored;
    std::vector<SDL_Scancode> jump;
  };
  const std::vector<SDL_Scancode> defaults{SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_SPACE};
  const Case cases[] = {
      {"", defaults},
      {"abc", defaults},
      {"26,,44", defaults},
      {"-1", defaults},
      {"99999", defaults},
      {"26 ", defaults},
      {"41", defaults},  // Escape alone: fixed keys are not bindings
      {"15", keysOf({SDL_SCANCODE_L})},
      {"15,15,41,16", keysOf({SDL_SCANCODE_L, SDL_SCANCODE_M})},
      // A list longer than any the settings screen writes was read every
      // step and slowed the window: it keeps the defaults too.
      {"4,5,6,7,8,9,10,11,12", defaults},
  };
  // This list holds 200,001 items but two distinct codes. Dropping repeats before checking the
  // length would read it as L and M, so getting the defaults shows that the length of the stored
  // list is what counts.
  std::string huge = "15";
  for (int i = 0; i < 200000; ++i) huge += ",16";
  auto store = makeMemoryPrefs();
  keys::write(*store, keys::KeyboardJump, huge);
  EXPECT_EQ(Bindings::load(*store).keys(Action::Jump), defaults);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // A store for each case hides the outer one, so neither the huge list nor an earlier case's
    // value can leak in.
    auto store = makeMemoryPrefs();
    Prefs& prefs = *store;
    keys::write(prefs, keys::KeyboardJump, c.stored);
    EXPECT_EQ(Bindings::load(prefs).keys(Action::Jump), c.jump);
  }
}

// A stored size that is not offered reads as the nearest one, from either
// end of the int's range too.
TEST(Access, AStoredTextSizeReadsAsTheNearestOffered) {
  // The extremes guard the distance calculation: from INT32_MIN to 100 is 2,147,483,748, more than
  // a 32-bit int holds, and an overflow there could pick the wrong size.
  const std::pair<std::int32_t, int> cases[] = {{100, 100},    {126, 125},       {149, 150},
                                                {0, 100},      {INT32_MIN, 100}, {INT32_MAX, 150},
                                                {-100000, 100}};
  for (auto [stored, percent] : cases) {
    auto store = makeMemoryPrefs();
    keys::write(*store, keys::TextSize, stored);
    EXPECT_EQ(fe::readAccess(*store).textPercent, percent) << stored;
  }
}

using testing::openGame;
using testing::Window;

// Follows one remapping from the pause panel into the running match: a click on the cell starts
// listening, the next key is bound, and after resuming the world's input must obey the new key and
// ignore the old one.
TEST(SettingsScreen, AKeyRemappedFromThePausePanelWorksInTheMatch) {
  Window w(1, 300);  // past the countdown: the fighters move
  w.tap(SDL_SCANCODE_ESCAPE);
  w.steps(1);
  ASSERT_TRUE(w.paused());
  w.click("PauseSettingsButton");
  ASSERT_TRUE(w.screen.settings().isOpen());

  // Cells of one kind are told apart by the action's number, so the enum value doubles as the
  // cell's index.
  w.click(Kind::KeyCell, static_cast<int>(Action::Jump));
  ASSERT_TRUE(w.screen.settings().listening().has_value());
  w.tap(SDL_SCANCODE_L);
  EXPECT_FALSE(w.screen.settings().listening().has_value());
  EXPECT_EQ(w.screen.controls().bindings().keys(Action::Jump), keysOf({SDL_SCANCODE_L}));
  // The binding test lights while the new key is held, in the screen itself.
  w.key(SDL_SCANCODE_L);
  EXPECT_TRUE(w.screen.controls().held(Action::Jump));
  EXPECT_FALSE(w.world().input().held("Jump"));  // not into the paused match
  // Let go before the panel closes, so the presses checked below start with no key held.
  w.key(SDL_SCANCODE_L, false);

  w.click(Kind::Back);
  EXPECT_FALSE(w.screen.settings().isOpen());
  EXPECT_FALSE(state::SettingsMenu::Open);
  w.click("ResumeButton");
  ASSERT_FALSE(w.paused());

  struct Press {
    SDL_Scancode key;
    bool jumps;
  };
  // W was a default key of Jump and must now do nothing, because the remapping replaced the whole
  // list and did not add to it. The release is checked as well, so a jump cannot stick.
  for (Press p : {Press{SDL_SCANCODE_L, true}, Press{SDL_SCANCODE_W, false}}) {
    SCOPED_TRACE(SDL_GetScancodeName(p.key));
    w.key(p.key);
    w.steps(1);
    EXPECT_EQ(w.world().input().held("Jump"), p.jumps);
    w.key(p.key, false);
    w.steps(1);
    EXPECT_FALSE(w.world().input().held("Jump"));
  }
  // A remapped controller button and the movement keys feed the same axis.
  w.screen.settings().open();
  w.click(Kind::PadCell, static_cast<int>(Action::Left));
  // The button goes down and is never released. The press that binds it still counts as held once
  // the screen closes, so the axis reads -1 without a second event.
  w.send(testing::padButtonEvent(true, 3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
  w.click(Kind::Back);
  w.steps(1);
  EXPECT_EQ(w.world().input().axis("Horizontal"), -1.0f);
}

// Two game lifetimes share one folder. The window changes the settings and is destroyed at the end
// of the inner block; a new world then opens on the same folder and has to read them back.
TEST(SettingsScreen, ItsChoicesSurviveARestartAndResetToDefaults) {
  testing::TempFolder folder("brawl-settings-");
  {
    Window w(0, 0, folder.path());
    w.returning();
    w.click("SettingsButton");
    ASSERT_TRUE(w.screen.settings().isOpen());
    // One click moves each setting one place from its default: the switches go on, the text from
    // 100 to 125 percent, and the window from 1280 wide to 1600 x 900.
    w.click(Kind::Palette);
    w.click(Kind::ReduceMotion);
    w.click(Kind::TextSize);
    w.click(Kind::OneThumb);
    w.click(Kind::Fullscreen);
    w.click(Kind::WindowSize);
    w.click(Kind::KeyCell, static_cast<int>(Action::Dash));
    w.tap(SDL_SCANCODE_L);
    // The slider's rectangle is measured from its centre. With a width of 400 the left edge is 200
    // left of the centre, so a click 100 left of it lies 100 / 400 = 0.25 along.
    fe::WidgetRect music = *w.screen.settings().rectOf(Kind::Music);
    w.click({music.center.x - music.size.x / 4, music.center.y});  // a quarter along
    // The shared accessibility state is checked after a step, apart from the stored value, which
    // is read back below.
    w.steps(1);
    EXPECT_TRUE(fe::accessibility().safePalette);
  }  // quits
  auto world = openGame(0, folder.path());
  const Prefs& prefs = world->prefs();
  fe::Access a = fe::readAccess(prefs);
  EXPECT_TRUE(a.safePalette);
  EXPECT_TRUE(a.reduceMotion);
  EXPECT_EQ(a.textPercent, 125);
  EXPECT_TRUE(a.oneThumb);
  EXPECT_EQ(keys::read(prefs, keys::Fullscreen), 1);
  EXPECT_EQ(keys::read(prefs, keys::WindowWidth), 1600);
  EXPECT_EQ(keys::read(prefs, keys::WindowHeight), 900);
  // The tolerance is just wide enough for 0.2 and 0.3 to pass, so the check does not depend on how
  // finely the slider moves. The effects volume was not touched and must still be full.
  EXPECT_NEAR(keys::read(prefs, keys::MusicVolume), 0.25f, 0.051f);
  EXPECT_FLOAT_EQ(keys::read(prefs, keys::EffectsVolume), 1.0f);
  EXPECT_EQ(Bindings::load(prefs).keys(Action::Dash), keysOf({SDL_SCANCODE_L}));

  fe::resetSettings(world->prefs());
  EXPECT_EQ(fe::readAccess(prefs), fe::Access{});
  EXPECT_EQ(Bindings::load(prefs), Bindings{});
  // A reset stores the empty string and not a written-out list, so the action goes on following
  // the defaults.
  EXPECT_EQ(keys::read(prefs, keys::KeyboardDash), "");
  EXPECT_EQ(keys::read(prefs, keys::WindowWidth), 1280);
  EXPECT_FLOAT_EQ(keys::read(prefs, keys::MusicVolume), 1.0f);
}

// Either loss must stop a running match, but losing focus in the menu must not, as there is no
// match to pause.
TEST(SettingsScreen, TheMatchPausesWhenTheWindowLosesFocusOrTheControllerGoes) {
  struct Case {
    const char* what;
    int scene;
    bool controller;
    bool pauses;
  };
  for (Case c : {Case{"focus lost in a match", 1, false, true},
                 Case{"controller unplugged in a match", 1, true, true},
                 Case{"focus lost in the menu", 0, false, false}}) {
    SCOPED_TRACE(c.what);
    Window w(c.scene, 300);
    // The world has to be running beforehand, or a time scale that was already zero would pass for
    // a pause.
    ASSERT_NE(w.world().timeScale(), 0.0);
    if (c.controller) {
      SDL_Event e{};
      e.type = SDL_CONTROLLERBUTTONDOWN;
      e.cbutton.which = 7;
      e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
      w.send(e);
      // The same event is reused. SDL_Event is a union, so the id is set again through the member
      // that belongs to the new type; it must match the controller that sent the press.
      e.type = SDL_CONTROLLERDEVICEREMOVED;
      e.cdevice.which = 7;
      w.send(e);
    } else {
      w.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    }
    w.steps(1);
    EXPECT_EQ(w.paused(), c.pauses);
    // Paused and a time scale of zero must go together: a panel over a running match would be as
    // wrong as a frozen match without one.
    EXPECT_EQ(w.world().timeScale() == 0.0, c.pauses);
    // Losing the focus again while paused does not resume it.
    w.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    w.steps(1);
    EXPECT_EQ(w.paused(), c.pauses);
  }
}

TEST(Palette, TheSafeColoursStayApartUnderEachColourVisionDeficiency) {
  // CIE 1976 difference: about 2.3 is just noticeable; 20 reads as another colour at a glance.
  constexpr float kApart = 20.0f;
  const fe::Vision visions[] = {fe::Vision::Normal, fe::Vision::Protanopia,
                                fe::Vision::Deuteranopia, fe::Vision::Tritanopia};
  // Returns the smallest difference between any two of the colours as seen with the given vision,
  // so one confusable pair fails the whole set. Fewer than two colours would give 1e9 and pass
  // unnoticed.
  auto closest = [&](const std::vector<fe::RGBA>& colours, fe::Vision v) {
    float least = 1e9f;
    for (std::size_t i = 0; i < colours.size(); ++i)
      for (std::size_t j = i + 1; j < colours.size(); ++j)
        least = std::min(
            least, fe::colourDifference(fe::simulate(colours[i], v), fe::simulate(colours[j], v)));
    return least;
  };
  const auto& p = fe::kSafePalette;
  std::vector<fe::RGBA> fighters(p.fighters.begin(), p.fighters.end());
  std::vector<fe::RGBA> teams(p.teams.begin(), p.teams.end());
  for (fe::Vision v : visions) {
    SCOPED_TRACE(static_cast<int>(v));
    EXPECT_GE(closest(fighters, v), kApart);
    EXPECT_GE(closest(teams, v), kApart);
  }
  // Each fighter also has its own shape.
  std::vector<fe::Cue> cues(p.cues.begin(), p.cues.end());
  // Sorting brings equal cues next to each other, which is what adjacent_find needs to detect a
  // repeat.
  std::ranges::sort(cues);
  EXPECT_EQ(std::ranges::adjacent_find(cues), cues.end());

  // The simulation itself: greys stay grey, and a red-green pair that
  // normal vision tells apart easily runs together without green cones.
  for (std::uint8_t g : {0, 64, 128, 200, 255}) {
    fe::RGBA grey{g, g, g, 255};
    // The limit of 1.5 lies below the just noticeable 2.3, so a grey may shift slightly but not
    // visibly.
    for (fe::Vision v : visions) EXPECT_LT(fe::colourDifference(fe::simulate(grey, v), grey), 1.5f);
  }
  fe::RGBA red = fe::hex(0xd4463a), green = fe::hex(0x6f8a1d);
  // The pair must start more than 40 apart and end less than 10 apart, so the simulation itself
  // has to cause the loss.
  EXPECT_GT(fe::colourDifference(red, green), 40.0f);
  EXPECT_LT(fe::colourDifference(fe::simulate(red, fe::Vision::Deuteranopia),
                                 fe::simulate(green, fe::Vision::Deuteranopia)),
            kApart / 2);
}

// Changes the stored settings of a live arena and checks that a single step is enough for the
// drawing and then the layout to follow.
TEST(Palette, TheArenaDrawsTheSafeColoursAndShapesAndTheOneThumbLayout) {
  Window w(1);
  fe::View view = w.screen.view(w.canvas.w(), w.canvas.h());
  GameObject& enemy = *w.world().findByName("Enemy1");
  fe::P at = view.world(enemy.position());
  // Redraws the frame and counts the safe palette's yellow around the enemy. The box reaches twice
  // as far up as down, since y grows downwards on the canvas. The enemy's place is taken once, so
  // the box stays the same for both counts.
  auto yellowNearEnemy = [&] {
    w.canvas.clear();
    w.screen.draw(w.canvas.w(), w.canvas.h(), 0);
    int r = static_cast<int>(view.ppu * 1.5f);
    return w.canvas.count({0xf0, 0xe4, 0x42}, static_cast<int>(at.x) - r,
                          static_cast<int>(at.y) - 2 * r, static_cast<int>(at.x) + r,
                          static_cast<int>(at.y) + r, 10);
  };
  // The ordinary palette must show none of this yellow here, or the later count could come from
  // the scenery.
  EXPECT_EQ(yellowNearEnemy(), 0);
  keys::write(w.world().prefs(), keys::ColourBlindPalette, 1);
  w.steps(1);
  EXPECT_GT(yellowNearEnemy(), 40);

  // One thumb: every control under the right thumb, none over another.
  const char* controls[] = {"Joystick", "JumpButton", "DashButton", "AttackButton"};
  auto rects = [&] {
    std::vector<fe::WidgetRect> out;
    for (const char* name : controls) out.push_back(fe::widgetRect(*w.world().findByName(name)));
    return out;
  };
  std::vector<fe::WidgetRect> twoThumbs = rects();
  keys::write(w.world().prefs(), keys::OneThumbControls, 1);
  w.steps(1);
  std::vector<fe::WidgetRect> oneThumb = rects();
  EXPECT_LT(twoThumbs[0].center.x, 0.0f);
  for (std::size_t i = 0; i < oneThumb.size(); ++i) {
    SCOPED_TRACE(controls[i]);
    // The left edge, not just the centre, must be right of the middle of the screen, where x is 0.
    EXPECT_GT(oneThumb[i].center.x - oneThumb[i].size.x / 2, 0.0f);
    for (std::size_t j = i + 1; j < oneThumb.size(); ++j) {
      const fe::WidgetRect &a = oneThumb[i], &b = oneThumb[j];
      // Two rectangles are apart when, on at least one axis, their centres are no closer than half
      // the sum of their sizes. Both sides are doubled to avoid halving: two 150-wide controls 150
      // apart give 300 >= 300, so touching edges are allowed.
      bool apart = std::abs(a.center.x - b.center.x) * 2 >= a.size.x + b.size.x ||
                   std::abs(a.center.y - b.center.y) * 2 >= a.size.y + b.size.y;
      EXPECT_TRUE(apart) << controls[j];
    }
  }
  // A touch on the moved stick moves the fighter.
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 1;
  // SDL gives finger positions as fractions of the window, while the layout has its origin in the
  // middle and y pointing up. A stick centred at (500, -250) and touched 100 to its right gives x
  // = 1400 / 1600 = 0.875 and y = 700 / 900 = 0.78.
  e.tfinger.x = (oneThumb[0].center.x + 100 + 800) / 1600;
  e.tfinger.y = (450 - oneThumb[0].center.y) / 900;
  w.send(e);
  w.steps(1);
  EXPECT_GT(w.world().input().axis("Horizontal"), 0.5f);
}

TEST(SettingsScreen, TouchControlsKeepTheirSizeInMillimetresOnDenseScreens) {
  struct Case {
    float dpi;
    float dashMm;  // the smallest control across, as drawn
  };
  // 1600 x 900 pixels: a 150-unit button is 150 pixels, 40 mm at 96 dpi
  // but 6.4 mm at 600 dpi, where it grows to the 9 mm floor.
  for (Case c : {Case{96, 39.7f}, Case{600, 9.0f}}) {
    SCOPED_TRACE(c.dpi);
    Window w(1);
    w.screen.setDisplayDpi(c.dpi);
    w.screen.draw(w.canvas.w(), w.canvas.h(), 0);
    fe::WidgetRect dash = fe::widgetRect(*w.world().findByName("DashButton"));
    // One layout unit is one pixel on this canvas, so dividing by the dpi gives inches and 25.4
    // turns them into millimetres. The 9 mm floor at 600 dpi is about 213 units.
    EXPECT_NEAR(dash.size.x / c.dpi * 25.4f, c.dashMm, 0.1f);
    // Its touch area grows with it.
    Vec2 edge = dash.center + Vec2{dash.size.x * 0.48f, 0};
    EXPECT_EQ(fe::widgetAt(w.world(), edge), w.world().findByName("DashButton"));
  }
}

// Runs the same shake with the setting off and on. The first run proves that the trigger really
// moves the view, without which the stillness in the second would mean nothing.
TEST(Palette, ReducingShakeKeepsTheCameraStill) {
  for (bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    Window w(1);
    keys::write(w.world().prefs(), keys::ReduceShakeAndFlashes, reduce ? 1 : 0);
    w.steps(1);
    // Raised after the step above, so the setting is already in force when the shake begins.
    state::CamareShake::Shake = true;
    float moved = 0;
    for (int i = 0; i < 12; ++i) {
      w.steps(1);
      // Subtracting the scene camera's own centre leaves just the shake, so a camera that follows
      // the fighters does not count as movement.
      Vec2 d = w.screen.view(1600, 900).center - w.screen.sceneCamera().center;
      // The largest offset over the twelve steps is kept, because a shake may pass through its
      // resting point on any single one.
      moved = std::max(moved, d.length());
    }
    if (reduce) {
      // Exactly zero, with no tolerance: the setting has to remove the offset altogether, not
      // merely make it smaller.
      EXPECT_EQ(moved, 0.0f);
    } else {
      EXPECT_GT(moved, 0.02f);
    }
  }
}

}  // namespace
}  // namespace brawl
