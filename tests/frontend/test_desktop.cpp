// Playing the desktop game without a mouse: the focus over every screen,
// moved by the keyboard alone or by a controller alone (made-up SDL events,
// no mouse event) from a first launch through a match, the shop and the
// settings; the touch controls only for touch; hints in the words of the
// device in use; a HUD that leaves the fighters' places clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/focus.h"
#include "frontend/layout.h"
#include "frontend/screen.h"
#include "frontend/widget_focus.h"
#include "frontend/words.h"
#include "frontend_fixture.h"
#include "platform/prefs.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

using fe::Nav;
using Kind = fe::SettingsScreen::Kind;
using testing::Window;

// What has the focus: a widget by name, a settings item ("Key 2"), QUIT.
std::string focused(Window& w) {
  const fe::FocusTarget* t = w.screen.focus().target();
  if (!t || !w.screen.focusScreen()) return "(nothing)";
  if (auto item = w.screen.settings().itemOf(t->id))
    return (item->kind == Kind::KeyCell   ? "Key "
            : item->kind == Kind::PadCell ? "Pad "
                                          : "Item ") +
           std::to_string(item->kind == Kind::KeyCell || item->kind == Kind::PadCell
                              ? item->index
                              : static_cast<int>(item->kind));
  if (t->id & fe::kOwnIds) return "(own button)";
  GameObject* o = fe::objectOfId(w.world(), t->id);
  return o ? o->name() : "(gone)";
}

// One player on one device: the keyboard, or a controller only.
struct Player {
  Window& w;
  bool pad;
  static constexpr SDL_JoystickID kPad = 4;

  void keyTap(SDL_Scancode sc, Uint16 mod = KMOD_NONE) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.scancode = sc;
      e.key.keysym.mod = mod;
      w.send(e);
    }
  }
  void padTap(SDL_GameControllerButton b) {
    for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.cbutton.which = kPad;
      e.cbutton.button = static_cast<Uint8>(b);
      w.send(e);
    }
  }
  void press(Nav n) {
    struct Way {
      Nav nav;
      SDL_Scancode key;
      SDL_GameControllerButton button;
    };
    static constexpr Way kWays[] = {
        {Nav::Up, SDL_SCANCODE_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {Nav::Down, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {Nav::Left, SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {Nav::Right, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {Nav::Next, SDL_SCANCODE_TAB, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {Nav::Press, SDL_SCANCODE_RETURN, SDL_CONTROLLER_BUTTON_A},
        {Nav::Back, SDL_SCANCODE_ESCAPE, SDL_CONTROLLER_BUTTON_B},
    };
    for (const Way& way : kWays)
      if (way.nav == n) {
        if (pad)
          padTap(way.button);
        else
          keyTap(way.key);
      }
  }
  void presses(std::initializer_list<Nav> navs) {
    for (Nav n : navs) press(n);
  }
  // Each request, and what has the focus after it.
  void walk(std::initializer_list<std::pair<Nav, const char*>> steps) {
    for (auto [nav, to] : steps) {
      press(nav);
      EXPECT_EQ(focused(w), to);
    }
  }
  // Pauses a match as the player would: Escape, or the controller's Start.
  void pause() {
    if (pad)
      padTap(SDL_CONTROLLER_BUTTON_START);
    else
      keyTap(SDL_SCANCODE_ESCAPE);
  }
};

bool shown(Window& w, const char* name) {
  GameObject* o = w.world().findByName(name);
  return o && o->activeInHierarchy();
}

struct Way {
  const char* name;
  bool pad;
  friend void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }
};
class WithoutAMouse : public ::testing::TestWithParam<Way> {};

TEST_P(WithoutAMouse, FromAFreshStoreThroughAMatchToTheNextArena) {
  Window w(0);
  Player p{w, GetParam().pad};
  // The first-run language panel, on its OK.
  EXPECT_EQ(focused(w), "StartConfirm");
  p.press(Nav::Press);
  w.steps(1);
  EXPECT_EQ(keys::read(w.world().prefs(), keys::LanugueStart), 1);
  EXPECT_FALSE(shown(w, "LanguageStartPanel"));
  EXPECT_EQ(focused(w), "PlayButton");

  p.press(Nav::Press);
  w.steps(180);  // the closing transition, the first arena, its opening
  ASSERT_EQ(w.world().sceneIndex(), 1);
  EXPECT_FALSE(w.screen.focusScreen().has_value()) << "a match being fought takes the keys";
  EXPECT_TRUE(state::PlayerHealth::StopPlayer) << "the countdown should still be running";

  p.pause();
  w.steps(1);
  ASSERT_TRUE(w.paused());
  EXPECT_EQ(focused(w), "ResumeButton");
  w.steps(300);
  EXPECT_TRUE(state::PlayerHealth::StopPlayer) << "the countdown went on while paused";
  p.press(Nav::Press);
  w.steps(1);
  ASSERT_FALSE(w.paused());
  w.steps(240);
  EXPECT_FALSE(state::PlayerHealth::StopPlayer) << "the countdown did not release the fighters";

  // A scripted win: the three enemies fall at once.
  state::EnemyHealth::HealthPlayer = state::EnemyHealth1::HealthPlayer =
      state::EnemyHealth2::HealthPlayer = 0;
  w.steps(2);
  ASSERT_TRUE(shown(w, "WinPanel"));
  EXPECT_EQ(focused(w), "NextLevelButton");

  // The rewarded advert of the win panel, closed early from the device.
  p.walk({{Nav::Down, "DubalXPCoin"}});
  p.press(Nav::Press);
  ASSERT_TRUE(w.world().adverts().isShowing());
  w.steps(2);
  p.press(Nav::Back);
  EXPECT_FALSE(w.world().adverts().isShowing());
  w.steps(1);
  EXPECT_EQ(focused(w), "DubalXPCoin") << "skipped, the double reward stays on offer";

  p.walk({{Nav::Up, "NextLevelButton"}});
  p.press(Nav::Press);
  w.steps(120);
  EXPECT_NE(w.world().sceneIndex(), 1);
  EXPECT_GE(w.world().sceneIndex(), 1);
  EXPECT_LE(w.world().sceneIndex(), 10);
}

TEST_P(WithoutAMouse, ThroughTheShopAndTheSettingsAndBack) {
  Window w(0, 0);
  keys::write(w.world().prefs(), keys::Levels, 3);
  keys::write(w.world().prefs(), keys::Coin, 1000);
  w.returning();
  Player p{w, GetParam().pad};
  ASSERT_EQ(focused(w), "PlayButton");

  p.walk({{Nav::Left, "SoundButton"}, {Nav::Up, "ModesButton"}, {Nav::Up, "ShopButton"}});
  p.press(Nav::Press);
  w.steps(1);
  ASSERT_TRUE(shown(w, "ShopPanel"));
  EXPECT_EQ(focused(w), "ShopTab0");
  p.walk({{Nav::Right, "ShopTab1"}});
  p.press(Nav::Press);
  w.steps(1);
  EXPECT_TRUE(shown(w, "ShopPage1"));
  EXPECT_FALSE(shown(w, "ShopPage0"));

  p.walk({{Nav::Down, "SMGBuy"}});
  p.press(Nav::Press);
  w.steps(1);
  EXPECT_EQ(keys::read(w.world().prefs(), keys::LevelSMG), 1);
  EXPECT_EQ(keys::read(w.world().prefs(), keys::Coin), 1000 - 330);

  p.press(Nav::Back);
  w.steps(1);
  EXPECT_FALSE(shown(w, "ShopPanel"));
  EXPECT_EQ(focused(w), "ShopButton") << "the focus comes back where the shop was opened";

  p.presses({Nav::Down, Nav::Down, Nav::Down, Nav::Down});
  EXPECT_EQ(focused(w), "SettingsButton");
  p.press(Nav::Press);
  w.steps(1);
  ASSERT_TRUE(w.screen.settings().isOpen());
  EXPECT_EQ(focused(w), "Key 0");
  p.presses({Nav::Down, Nav::Down});
  EXPECT_EQ(focused(w), "Key 2");
  if (p.pad) {
    p.press(Nav::Right);
    EXPECT_EQ(focused(w), "Pad 2");
  }
  p.press(Nav::Press);
  ASSERT_TRUE(w.screen.settings().listening().has_value());
  EXPECT_EQ(w.screen.settings().listening()->controller, p.pad);
  if (p.pad)
    p.padTap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  else
    p.keyTap(SDL_SCANCODE_L);
  EXPECT_FALSE(w.screen.settings().listening().has_value());
  const fe::Bindings stored = fe::Bindings::load(w.world().prefs());
  if (p.pad) {
    EXPECT_EQ(stored.buttons(fe::Action::Jump),
              std::vector<SDL_GameControllerButton>{SDL_CONTROLLER_BUTTON_LEFTSHOULDER});
  } else {
    EXPECT_EQ(stored.keys(fe::Action::Jump), std::vector<SDL_Scancode>{SDL_SCANCODE_L});
  }

  p.press(Nav::Back);
  w.steps(1);
  EXPECT_FALSE(w.screen.settings().isOpen());
  EXPECT_FALSE(state::SettingsMenu::Open);
  EXPECT_EQ(focused(w), "SettingsButton");
}

INSTANTIATE_TEST_SUITE_P(Devices, WithoutAMouse,
                         ::testing::Values(Way{"keyboard", false}, Way{"controller", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuFocus, TheArrowsAndWasdGoWhereTheyPointAsDrawnInEitherLanguage) {
  struct Case {
    int language;
    SDL_Scancode key;
    const char* to;
  };
  const Case cases[] = {
      {0, SDL_SCANCODE_RIGHT, "DailyButton"}, {0, SDL_SCANCODE_D, "DailyButton"},
      {0, SDL_SCANCODE_LEFT, "SoundButton"},  {0, SDL_SCANCODE_A, "SoundButton"},
      {0, SDL_SCANCODE_S, "VersusButton"},    {0, SDL_SCANCODE_TAB, "LanguageButton"},
      {1, SDL_SCANCODE_RIGHT, "SoundButton"}, {1, SDL_SCANCODE_D, "SoundButton"},
      {1, SDL_SCANCODE_LEFT, "DailyButton"},  {1, SDL_SCANCODE_DOWN, "VersusButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetScancodeName(c.key)) + (c.language ? " in Arabic" : ""));
    Window w(0, 0);
    keys::write(w.world().prefs(), keys::Lanugue, c.language);
    w.returning();
    ASSERT_EQ(focused(w), "PlayButton");
    Player{w, false}.keyTap(c.key);
    EXPECT_EQ(focused(w), c.to);
  }
  // Shift+Tab goes back through the reading order, round the end.
  Window w(0, 0);
  w.returning();
  Player p{w, false};
  p.keyTap(SDL_SCANCODE_TAB, KMOD_LSHIFT);
  EXPECT_EQ(focused(w), "SoundButton");
  p.keyTap(SDL_SCANCODE_UP);
  p.keyTap(SDL_SCANCODE_UP);
  EXPECT_EQ(focused(w), "ShopButton");
  p.keyTap(SDL_SCANCODE_TAB, KMOD_LSHIFT);
  EXPECT_EQ(focused(w), "(own button)") << "the last in reading order, QUIT";
  p.keyTap(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(w.world().quitRequested()) << "QUIT ends the game as the pause panel's does";
}

TEST(MenuFocus, ALockedWidgetTakesTheFocusSaysWhyAndDoesNothing) {
  Window w(0, 0);
  keys::write(w.world().prefs(), keys::Coin, 1000);
  w.returning();  // level 0: every upgrade and mode is locked
  Player p{w, false};
  p.presses({Nav::Left, Nav::Up, Nav::Up, Nav::Press});
  w.steps(1);
  ASSERT_TRUE(shown(w, "ShopPanel"));
  p.press(Nav::Down);
  ASSERT_EQ(focused(w), "AttackMeleeBuy");
  const fe::FocusTarget* t = w.screen.focus().target();
  EXPECT_FALSE(t->enabled);
  EXPECT_EQ(t->reason, "Reach level 1 to upgrade");
  p.press(Nav::Press);
  w.steps(1);
  EXPECT_EQ(keys::read(w.world().prefs(), keys::LevelHealth), 0);
  EXPECT_EQ(keys::read(w.world().prefs(), keys::Coin), 1000);
  // The reason is drawn with the focus, under the button.
  w.canvas.clear();
  w.screen.draw(w.canvas.w(), w.canvas.h(), 0);
  const fe::WidgetRect r = t->rect;
  const int below = static_cast<int>(450 - (r.center.y - r.size.y / 2));
  EXPECT_GT(w.canvas.count({0xff, 0xd1, 0x66}, static_cast<int>(800 + r.center.x - 150), below + 20,
                           static_cast<int>(800 + r.center.x + 150), below + 80, 30),
            100);

  p.press(Nav::Back);
  w.steps(1);
  p.presses({Nav::Down, Nav::Press});
  w.steps(1);
  ASSERT_TRUE(shown(w, "ModesPanel"));
  EXPECT_EQ(focused(w), "ModesClose") << "nothing else can be pressed at level 0";
  p.press(Nav::Down);
  EXPECT_EQ(focused(w), "ModeHardSwitch");
  EXPECT_EQ(w.screen.focus().target()->reason, "Unlocks at LEVEL 5");
}

TEST(MenuFocus, TheModesStartOnTheFirstUnlockedSwitchAndSayWhyOneIsHeldOff) {
  Window w(0, 0);
  keys::write(w.world().prefs(), keys::Levels, 35);
  keys::write(w.world().prefs(), keys::VSbutton, 1);
  keys::write(w.world().prefs(), keys::Lanugue, 1);
  w.returning();
  GameObject* modes = w.world().findButton("Shop._PanelShop", "ModesButton");
  ASSERT_NE(modes, nullptr);
  w.world().click(*modes);
  w.steps(2);
  // Three against one holds team mode off: the first switch says so.
  EXPECT_EQ(focused(w), "ModeHardSwitch");
  Player{w, false}.keyTap(SDL_SCANCODE_RIGHT);  // team is drawn right of hard in Arabic
  EXPECT_EQ(focused(w), "ModeTeamSwitch");
  EXPECT_FALSE(w.screen.focus().target()->enabled);
  EXPECT_EQ(w.screen.focus().target()->reason, "متوقف ما دام وضع 3 ضد 1 يعمل");
}

TEST(MenuFocus, EachPanelStartsOnItsMainButtonAndGoingBackClosesIt) {
  struct Case {
    const char* panel;
    std::vector<Nav> open;  // from PLAY
    const char* first;
    int timeRate;  // visits counted: past 9 the rate prompt shows
  };
  const Case cases[] = {
      {"RatePanel", {}, "RateStar1", 10},
      {"DailyPanel", {Nav::Right, Nav::Press}, "DailyClose", 0},
      {"LanguagePanel", {Nav::Down, Nav::Left, Nav::Press}, "LanguageSwitch", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    Window w(0, 0);
    keys::write(w.world().prefs(), keys::TimeRate, c.timeRate);
    w.returning();
    Player p{w, true};
    for (Nav n : c.open) p.press(n);
    w.steps(1);
    ASSERT_TRUE(shown(w, c.panel));
    EXPECT_EQ(focused(w), c.first);
    p.press(Nav::Back);
    w.steps(1);
    EXPECT_FALSE(shown(w, c.panel));
  }
}

TEST(MenuFocus, HeldDirectionsRepeatAndTheStickNeedsAClearPush) {
  Window w(1, 300);
  Player p{w, false};
  p.pause();
  w.steps(1);
  ASSERT_EQ(focused(w), "ResumeButton");
  auto key = [&](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = SDL_SCANCODE_DOWN;
    w.send(e);
  };
  key(SDL_KEYDOWN);
  EXPECT_EQ(focused(w), "SoundButton");
  w.steps(20);  // 0.33 s: not yet
  EXPECT_EQ(focused(w), "SoundButton");
  w.steps(10);  // 0.5 s: the first repeat came at 0.4 s
  EXPECT_EQ(focused(w), "PauseSettingsButton");
  w.steps(8);  // and the next 0.12 s later
  EXPECT_EQ(focused(w), "PauseMenuButton");
  key(SDL_KEYUP);
  w.steps(30);
  EXPECT_EQ(focused(w), "PauseMenuButton");

  auto stick = [&](Sint16 y) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = Player::kPad;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = y;
    w.send(e);
  };
  stick(-12000);  // a third of the way up: inside the dead zone
  w.steps(40);
  EXPECT_EQ(focused(w), "PauseMenuButton");
  stick(-24000);
  EXPECT_EQ(focused(w), "PauseSettingsButton");
  stick(-26000);  // pushed a little further: the same push
  EXPECT_EQ(focused(w), "PauseSettingsButton");
  w.steps(25);  // held: it repeats
  EXPECT_EQ(focused(w), "SoundButton");
  stick(0);
  w.steps(40);
  EXPECT_EQ(focused(w), "SoundButton");
}

TEST(MenuFocus, TheMouseTakesTheFocusAndTheVolumesSlideByTheArrows) {
  Window w(0, 0);
  w.returning();
  // Where the mouse moves, the focus goes, locked widgets too; a move
  // over nothing leaves it.
  auto mouseTo = [&](Vec2 canvas, Sint32 moved = 10) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(canvas.x + 800);
    e.motion.y = static_cast<Sint32>(450 - canvas.y);
    e.motion.xrel = moved;
    w.send(e);
  };
  // A pointer that only rests where the window opened takes nothing.
  mouseTo(fe::widgetRect(*w.world().findByName("ShopButton")).center, 0);
  EXPECT_EQ(focused(w), "PlayButton");
  EXPECT_EQ(w.screen.controls().device(), fe::InputDevice::Keyboard);
  mouseTo(fe::widgetRect(*w.world().findByName("DailyButton")).center);
  EXPECT_EQ(w.screen.controls().device(), fe::InputDevice::Mouse);
  EXPECT_EQ(focused(w), "DailyButton");
  mouseTo({0, -300});
  EXPECT_EQ(focused(w), "DailyButton");
  Player p{w, false};
  p.walk({{Nav::Left, "PlayButton"}});

  // In the settings the arrows slide a volume the way it fills: to the left
  // in Arabic.
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    keys::write(w.world().prefs(), keys::Lanugue, language);
    state::LanugueManager::Lanugue = language;
    keys::write(w.world().prefs(), keys::MusicVolume, 0.5f);
    w.screen.settings().open();
    w.steps(1);
    mouseTo(w.screen.settings().rectOf(Kind::Music)->center);
    p.keyTap(language ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
    EXPECT_FLOAT_EQ(keys::read(w.world().prefs(), keys::MusicVolume), 0.55f);
    p.press(Nav::Down);
    p.press(Nav::Up);  // back on the music's slider
    p.keyTap(language ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);
    p.keyTap(language ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);
    EXPECT_FLOAT_EQ(keys::read(w.world().prefs(), keys::MusicVolume), 0.45f);
    p.press(Nav::Back);
    EXPECT_FALSE(w.screen.settings().isOpen());
  }
}

// The pixels that differ between two pictures, inside a canvas rectangle.
int differing(const std::vector<testing::Rgb>& a, const std::vector<testing::Rgb>& b,
              const fe::WidgetRect& r) {
  int n = 0;
  for (int y = static_cast<int>(450 - r.center.y - r.size.y / 2);
       y < static_cast<int>(450 - r.center.y + r.size.y / 2); ++y)
    for (int x = static_cast<int>(800 + r.center.x - r.size.x / 2);
         x < static_cast<int>(800 + r.center.x + r.size.x / 2); ++x)
      if (x >= 0 && x < 1600 && y >= 0 && y < 900 &&
          !testing::near(a[static_cast<std::size_t>(y) * 1600 + x],
                         b[static_cast<std::size_t>(y) * 1600 + x], 4))
        ++n;
  return n;
}

TEST(TouchControls, HiddenOnTheDesktopShownByATouchHiddenAgainByAKey) {
  const char* const controls[] = {"Joystick", "JumpButton", "DashButton", "AttackButton"};
  auto picture = [](Window& w) {
    w.canvas.clear();
    w.screen.draw(w.canvas.w(), w.canvas.h(), 0);
    return w.canvas.pixels();
  };
  Window w(1);
  const std::vector<testing::Rgb> desktop = picture(w);
  SDL_Event touch{};
  touch.tfinger.fingerId = 1;
  touch.tfinger.x = 0.5f;  // the middle of the arena: no control there
  touch.tfinger.y = 0.5f;
  for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
    touch.type = type;
    w.send(touch);
  }
  const std::vector<testing::Rgb> touched = picture(w);
  Player{w, false}.keyTap(SDL_SCANCODE_J);
  const std::vector<testing::Rgb> keyed = picture(w);
  for (const char* name : controls) {
    SCOPED_TRACE(name);
    const fe::WidgetRect r = fe::widgetRect(*w.world().findByName(name));
    EXPECT_GT(differing(desktop, touched, r), 2000) << "not drawn after a touch";
    EXPECT_EQ(differing(desktop, keyed, r), 0) << "drawn again after a key";
  }
  // The lit DASH button's news, a gold mark beside the player's health bar,
  // is there only while the button is not.
  const fe::View view = w.screen.view(1600, 900);
  const fe::P bar = view.world(w.world().findByName("Player")->position() + Vec2{0, 1.6f});
  auto gold = [&](const std::vector<testing::Rgb>& pixels) {
    int n = 0;
    for (int y = static_cast<int>(bar.y) - 15; y < static_cast<int>(bar.y) + 15; ++y)
      for (int x = static_cast<int>(bar.x + 0.6f * view.ppu);
           x < static_cast<int>(bar.x + 1.3f * view.ppu); ++x)
        n += testing::near(pixels[static_cast<std::size_t>(y) * 1600 + x], {0xff, 0xd1, 0x66}, 20);
    return n;
  };
  EXPECT_GT(gold(desktop), 40);
  EXPECT_EQ(gold(touched), 0);

  // A device whose only input is touch shows them from the start, and keys
  // (a keyboard docked later) leave them.
  Window phone(1);
  phone.screen.setTouchOnly(true);
  const std::vector<testing::Rgb> fromStart = picture(phone);
  Player{phone, false}.keyTap(SDL_SCANCODE_J);
  const std::vector<testing::Rgb> afterKey = picture(phone);
  for (const char* name : controls) {
    SCOPED_TRACE(name);
    const fe::WidgetRect r = fe::widgetRect(*phone.world().findByName(name));
    EXPECT_GT(differing(desktop, fromStart, r), 2000);
    EXPECT_EQ(differing(fromStart, afterKey, r), 0);
  }
}

TEST(DeviceWords, HintsNameTheKeysOrButtonsBoundNow) {
  fe::Bindings remapped;
  remapped.bindKey(fe::Action::Jump, SDL_SCANCODE_L);
  remapped.bindButton(fe::Action::Jump, SDL_CONTROLLER_BUTTON_Y);
  struct Case {
    const char* text;
    fe::InputDevice device;
    const fe::Bindings* bindings;
    const char* said;
  };
  const fe::Bindings defaults;
  using D = fe::InputDevice;
  const Case cases[] = {
      {"JUMP twice for a double jump, DASH to dodge", D::Keyboard, &defaults,
       "Press W twice to double jump, Left Shift to dodge"},
      {"JUMP twice for a double jump, DASH to dodge", D::Keyboard, &remapped,
       "Press L twice to double jump, Left Shift to dodge"},
      {"JUMP twice for a double jump, DASH to dodge", D::Controller, &remapped,
       "Press Y twice to double jump, B to dodge"},
      {"JUMP twice for a double jump, DASH to dodge", D::Touch, &remapped,
       "JUMP twice for a double jump, DASH to dodge"},
      {"Move with the joystick", D::Keyboard, &defaults, "Move with Left / A and Right / D"},
      {"Move with the joystick", D::Controller, &defaults,
       "Move with the left stick or D-pad left and D-pad right"},
      {"Move with the joystick", D::Mouse, &defaults, "Move with Left / A and Right / D"},
      {"اضغط ضرب لتلكم، والتقط الأسلحة لتطلق النار", D::Keyboard, &defaults,
       "اضغط J لتلكم، والتقط الأسلحة لتطلق النار"},
      {"Tap the stars to rate the game", D::Controller, &defaults,
       "Choose the stars with the d-pad, then press A"},
      {"Tap the stars to rate the game", D::Mouse, &defaults, "Click the stars to rate the game"},
      {"PLAY", D::Keyboard, &defaults, "PLAY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(static_cast<int>(c.device)));
    EXPECT_EQ(fe::forDevice(c.text, c.device, *c.bindings), c.said);
  }

  // Every touch hint of the menu, in both languages, is one it rewords.
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    Window w(0, 0);
    keys::write(w.world().prefs(), keys::Lanugue, language);
    w.returning();
    for (const char* name : {"TutorialMove", "TutorialJump", "TutorialHit", "RateText"}) {
      const std::string& text = w.world().findByName(name)->widget()->text;
      EXPECT_NE(fe::forDevice(text, D::Keyboard, defaults), text) << name;
    }
  }
}

// Over each arena, the places a fighter stands (on the ground, a platform, a
// crate or a shuttle anywhere along its run) with its health bar, and the
// HUD as the desktop draws it while the match runs: none covers another. The
// countdown's words land in the middle for a moment on purpose, and the
// panels (pause, win) and the closing transition take the whole screen; they
// are left out.
TEST(DesktopHud, CoversNoPlaceWhereAFighterStands) {
  auto inPanel = [](GameObject& o) {
    for (GameObject* p = &o; p; p = p->parent())
      if (fe::isModalPanel(*p) || p->name() == "Transition") return true;
    return false;
  };
  for (int arena = 1; arena <= 10; ++arena) {
    SCOPED_TRACE(arena);
    // With the modes that add words to the HUD: the respawn countdown and the
    // regeneration's.
    Window w(arena, 0);
    keys::write(w.world().prefs(), keys::CollectTheBalls, 1);
    keys::write(w.world().prefs(), keys::TimeRestoringHealth, 1);
    w.world().loadSceneNow(arena);
    w.screen.noticeScene();
    w.steps(90);
    const fe::View view = w.screen.view(1600, 900);
    GameObject& player = *w.world().findByName("Player");
    const Sprite& body = *player.sprite();
    GameObject* bar = nullptr;
    for (ObjectRef r : player.children())
      if (GameObject* c = w.world().get(r); c && c->sprite() && c->sprite()->shape == "healthbar")
        bar = c;
    ASSERT_NE(bar, nullptr);
    // A fighter's feet, to the top of its health bar, in world units.
    const float reach = body.size.y / 2 + bar->localPosition().y + bar->sprite()->size.y;
    const float halfWidth = std::max(body.size.x, bar->sprite()->size.x * 1.2f) / 2;
    std::vector<fe::WidgetRect> places;
    std::map<std::string, fe::WidgetRect> hud;
    for (int step = 0; step < 60 * 14; step += 10) {
      for (GameObject* o : w.world().objects()) {
        const Sprite* sp = o->sprite();
        if (!sp || !o->activeInHierarchy() ||
            (sp->shape != "ground" && sp->shape != "platform" && sp->shape != "shuttle" &&
             sp->shape != "box"))
          continue;
        const Vec2 at = o->position();
        const float top = at.y + sp->size.y / 2;
        const fe::P a = view.world({at.x - sp->size.x / 2 - halfWidth, top});
        const fe::P b = view.world({at.x + sp->size.x / 2 + halfWidth, top + reach});
        const Vec2 ca = view.toCanvas(a), cb = view.toCanvas(b);
        places.push_back({(ca + cb) * 0.5f, {std::abs(cb.x - ca.x), std::abs(cb.y - ca.y)}});
      }
      for (GameObject* o : fe::screenWidgets(w.world())) {
        const Widget& wd = *o->widget();
        if (!fe::drawnOnScreen(*o, &w.screen.controls().ui()) ||
            o->name().starts_with("FightText") || inPanel(*o) ||
            (wd.text.empty() && wd.kind == WidgetKind::Text))
          continue;
        hud[o->name()] = fe::widgetRect(*o);
      }
      w.steps(10);
    }
    EXPECT_TRUE(hud.count("RespownTime") && hud.count("HealthTime") && hud.count("XPPill"));
    for (const auto& [name, r] : hud)
      for (const fe::WidgetRect& place : places) {
        const bool apart = std::abs(r.center.x - place.center.x) * 2 >= r.size.x + place.size.x ||
                           std::abs(r.center.y - place.center.y) * 2 >= r.size.y + place.size.y;
        EXPECT_TRUE(apart) << name << " covers a place where a fighter stands, at canvas ("
                           << place.center.x << ", " << place.center.y << ") size " << place.size.x
                           << " x " << place.size.y;
        if (!apart) break;
      }
  }
}

}  // namespace
}  // namespace brawl
