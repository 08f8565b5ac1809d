// The controls fed made-up SDL events, as a keyboard, a game controller and
// fingers on the on-screen joystick and buttons would send them: the axis
// "Horizontal" and the buttons "Jump", "Dash" and "AttckHand" they produce.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frontend/controls.h"
#include "frontend/hud.h"
#include "frontend/screen.h"
#include "frontend_fixture.h"

namespace brawl {
namespace {

constexpr double kStep = 1.0 / 60.0;

// The first arena (it has the on-screen controls) in a 1600 x 900 window,
// past its opening transition, which covers the controls until it hides.
struct ControlsTest : ::testing::Test {
  testing::Game game{1};
  World& world = *game.world;
  fe::Controls controls;
  fe::WindowSize window{1600, 900, 1600, 900};

  ControlsTest() {
    for (int i = 0; i < 90; ++i) frame();
  }

  void send(const SDL_Event& e) {
    controls.handle(
        e, world, [&](float x, float y) { return fe::windowToCanvas(window, x, y); },
        window.windowW, window.windowH);
  }
  void key(Uint32 type, SDL_Scancode sc) { send(testing::keyEvent(type == SDL_KEYDOWN, sc)); }
  void padButton(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton b) {
    send(testing::padButtonEvent(type == SDL_CONTROLLERBUTTONDOWN, pad, b));
  }
  void padStick(SDL_JoystickID pad, Sint16 x) { send(testing::padStickEvent(pad, x)); }
  // A finger at a canvas point (the event carries window fractions).
  void finger(Uint32 type, SDL_FingerID id, Vec2 canvas) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = (canvas.x + 800) / 1600;
    e.tfinger.y = (450 - canvas.y) / 900;
    send(e);
  }
  Vec2 centreOf(const char* name) {
    GameObject* o = world.findByName(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? fe::widgetRect(*o).center : Vec2{};
  }
  // One game frame as the window runs it.
  void frame() {
    controls.beforeFrame(world);
    world.frame(kStep);
    controls.afterFrame();
  }
  float axis() { return world.input().axis("Horizontal"); }
  bool held(const char* button) { return world.input().held(button); }
};

TEST_F(ControlsTest, KeysHoldTheAxisAndTheButtonsUntilReleased) {
  key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  frame();
  EXPECT_EQ(axis(), 1.0f);
  key(SDL_KEYDOWN, SDL_SCANCODE_A);  // both ways at once: still
  frame();
  EXPECT_EQ(axis(), 0.0f);
  key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  frame();
  EXPECT_EQ(axis(), -1.0f);
  key(SDL_KEYUP, SDL_SCANCODE_A);
  frame();
  EXPECT_EQ(axis(), 0.0f);

  const struct {
    SDL_Scancode key;
    const char* button;
  } keys[] = {{SDL_SCANCODE_SPACE, "Jump"},  {SDL_SCANCODE_W, "Jump"},
              {SDL_SCANCODE_UP, "Jump"},     {SDL_SCANCODE_LSHIFT, "Dash"},
              {SDL_SCANCODE_RSHIFT, "Dash"}, {SDL_SCANCODE_J, "AttckHand"},
              {SDL_SCANCODE_K, "AttckHand"}};
  for (auto& k : keys) {
    key(SDL_KEYDOWN, k.key);
    EXPECT_TRUE(world.input().pressed(k.button)) << k.button;
    frame();
    frame();
    EXPECT_TRUE(held(k.button)) << k.button << " let go while its key is down";
    key(SDL_KEYUP, k.key);
    frame();
    EXPECT_FALSE(held(k.button)) << k.button;
  }
}

TEST_F(ControlsTest, AQuickTapLastsOneFrame) {
  key(SDL_KEYDOWN, SDL_SCANCODE_J);
  key(SDL_KEYUP, SDL_SCANCODE_J);  // down and up between two frames
  controls.beforeFrame(world);
  EXPECT_TRUE(world.input().pressed("AttckHand"));
  EXPECT_TRUE(held("AttckHand"));
  world.frame(kStep);
  controls.afterFrame();
  frame();
  EXPECT_FALSE(held("AttckHand"));
}

TEST_F(ControlsTest, GameControllerStickDpadAndButtons) {
  const SDL_JoystickID pad = 3;
  padStick(pad, 32767);
  frame();
  EXPECT_FLOAT_EQ(axis(), 1.0f);
  padStick(pad, 6000);  // inside the dead zone
  frame();
  EXPECT_EQ(axis(), 0.0f);
  padStick(pad, -16384);  // half way left, past the dead zone
  frame();
  EXPECT_NEAR(axis(), -(0.5f - 0.25f) / 0.75f, 1e-3f);
  padStick(pad, 0);
  padButton(SDL_CONTROLLERBUTTONDOWN, pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  frame();
  EXPECT_EQ(axis(), -1.0f);
  padButton(SDL_CONTROLLERBUTTONUP, pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  frame();
  EXPECT_EQ(axis(), 0.0f);

  const struct {
    SDL_GameControllerButton pad;
    const char* button;
  } buttons[] = {{SDL_CONTROLLER_BUTTON_A, "Jump"},
                 {SDL_CONTROLLER_BUTTON_B, "Dash"},
                 {SDL_CONTROLLER_BUTTON_X, "AttckHand"}};
  for (auto& b : buttons) {
    padButton(SDL_CONTROLLERBUTTONDOWN, pad, b.pad);
    EXPECT_TRUE(world.input().pressed(b.button)) << b.button;
    frame();
    frame();
    EXPECT_TRUE(held(b.button)) << b.button;
    padButton(SDL_CONTROLLERBUTTONUP, pad, b.pad);
    frame();
    EXPECT_FALSE(held(b.button)) << b.button;
  }

  // A controller pulled out while held lets go.
  padButton(SDL_CONTROLLERBUTTONDOWN, pad, SDL_CONTROLLER_BUTTON_B);
  padStick(pad, 32767);
  frame();
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = pad;
  send(removed);
  frame();
  EXPECT_FALSE(held("Dash"));
  EXPECT_EQ(axis(), 0.0f);
}

TEST_F(ControlsTest, FingersOnTheJoystickAndTheButtons) {
  Vec2 stick = centreOf("Joystick");
  finger(SDL_FINGERDOWN, 1, stick + Vec2{100, 0});  // near its rim: full right
  frame();
  EXPECT_FLOAT_EQ(axis(), 1.0f);
  finger(SDL_FINGERMOTION, 1, stick + Vec2{-45, 10});  // a little left
  frame();
  EXPECT_LT(axis(), -0.3f);
  EXPECT_GT(axis(), -0.7f);

  // A second finger on each button while the first still steers.
  const struct {
    const char* widget;
    const char* button;
  } buttons[] = {{"JumpButton", "Jump"}, {"DashButton", "Dash"}, {"AttackButton", "AttckHand"}};
  for (auto& b : buttons) {
    finger(SDL_FINGERDOWN, 2, centreOf(b.widget));
    EXPECT_TRUE(world.input().pressed(b.button)) << b.button;
    frame();
    frame();
    EXPECT_TRUE(held(b.button)) << b.button;
    EXPECT_LT(axis(), 0.0f);
    finger(SDL_FINGERUP, 2, centreOf(b.widget));
    frame();
    EXPECT_FALSE(held(b.button)) << b.button;
  }

  finger(SDL_FINGERUP, 1, stick);
  frame();
  EXPECT_EQ(axis(), 0.0f);
  // A finger down away from every control does nothing.
  finger(SDL_FINGERDOWN, 3, {0, 0});
  frame();
  EXPECT_EQ(axis(), 0.0f);
  for (auto& b : buttons) EXPECT_FALSE(held(b.button));
}

TEST_F(ControlsTest, AnInputFieldTakesTheKeysAndBackspaceEatsWholeCharacters) {
  ObjectSpec spec;
  spec.name = "NameField";
  spec.position = {0, 150};
  spec.widget = Widget{.kind = WidgetKind::InputField, .size = {400, 100}};
  GameObject& field = world.spawn(spec);
  SDL_Event click{};
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 800;
  click.button.y = 300;
  click.type = SDL_MOUSEBUTTONDOWN;
  send(click);
  click.type = SDL_MOUSEBUTTONUP;
  send(click);
  ASSERT_EQ(controls.ui().focused, field.ref());

  for (const char* typed : {"a", "\u0642", "\U0001F600"}) {  // 1, 2 and 4 bytes
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
    send(e);
  }
  EXPECT_EQ(field.widget()->text, "a\u0642\U0001F600");
  // The keys type, they do not jump.
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  frame();
  EXPECT_FALSE(held("Jump"));
  key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  const char* const after[] = {"a\u0642", "a", "", ""};
  for (const char* want : after) {
    key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(field.widget()->text, want);
  }
  // Return ends the typing: the keys play again.
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  key(SDL_KEYUP, SDL_SCANCODE_RETURN);
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  EXPECT_TRUE(world.input().pressed("Jump"));
}

// As when the window loses the focus or an advert comes up.
TEST_F(ControlsTest, LettingGoForgetsHeldKeysAndControllerButtons) {
  key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  padButton(SDL_CONTROLLERBUTTONDOWN, 0, SDL_CONTROLLER_BUTTON_B);
  frame();
  ASSERT_EQ(axis(), 1.0f);
  controls.releaseAll(world);
  frame();
  EXPECT_EQ(axis(), 0.0f);
  EXPECT_FALSE(held("Jump"));
  EXPECT_FALSE(held("Dash"));
}

}  // namespace
}  // namespace brawl
