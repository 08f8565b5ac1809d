// Keyboard, game controller and touch or mouse on the on-screen widgets, fed
// into the world's input (axis "Horizontal", buttons "Jump", "Dash",
// "AttckHand") and its buttons. What is held is learnt from the events alone,
// so any SDL_Event stream (the window's, or a test's) drives it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/bindings.h"
#include "frontend/hud.h"
#include "platform/types.h"

namespace brawl {
class World;
}

namespace brawl::fe {

class Controls {
 public:
  // Maps window coordinates to the canvas (1600 x 900, centre origin, y up).
  using ToCanvas = std::function<Vec2(float windowX, float windowY)>;

  Controls();
  ~Controls();
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  // Handles one event; returns true when it was an input event it used.
  // Finger positions are fractions of the window (`windowW` x `windowH`).
  bool handle(const SDL_Event& e, World& world, const ToCanvas& toCanvas, int windowW, int windowH);
  // Before each game frame: the axis and the held buttons as the devices say.
  void beforeFrame(World& world);
  // After each game frame: quick taps have now been seen for a frame.
  void afterFrame() { tapped_.clear(); }
  // Pause or resume as the pause button would.
  static void togglePause(World& world);
  // Lets go of everything (scene change, focus lost, advert shown).
  void releaseAll(World& world);

  const UiState& ui() const { return ui_; }
  void refreshHover(World& world);
  // The window's own buttons on the screen now (QUIT in the desktop menu).
  void setOwnButtons(std::vector<OwnButton> own) { ui_.own = std::move(own); }

  // What the player last played with, from the events (track() follows it):
  // a touch shows the on-screen controls, the next key or controller button
  // hides them again (the mouse changes neither). On a device whose only
  // input is touch they show from the start and stay.
  void noteDevice(const SDL_Event& e);
  void setTouchOnly(bool only);
  bool touchOnly() const { return touchOnly_; }
  InputDevice device() const { return ui_.device; }
  // The key or controller button this event puts down went to the menus:
  // it does not reach the game until it is let go and pressed again.
  void spend(const SDL_Event& e);
  // Starts typing into an input field, as a click on it does.
  void type(World& world, ObjectRef field);

  // The keys and buttons in use (the settings screen changes them).
  const Bindings& bindings() const { return bindings_; }
  void setBindings(const Bindings& b) { bindings_ = b; }
  // Follows what the keyboard and controllers hold, controllers coming and
  // going and the device in use, without acting on the world (handle() does
  // this first).
  void track(const SDL_Event& e);
  // The action's keys or buttons are held now (the settings' binding test).
  bool held(Action a) const;
  // This key, or this button of any controller, is held now.
  bool keyHeld(SDL_Scancode k) const { return keys_.count(k) != 0; }
  bool buttonHeld(SDL_GameControllerButton b) const;
  // A controller that was in use was unplugged since the last call.
  bool takeUnplugged() { return std::exchange(unplugged_, false); }
  int controllers() const { return static_cast<int>(opened_.size()); }

 private:
  enum class Mode { None, Joystick, Hold, Click, Slider };
  struct Pointer {
    Mode mode = Mode::None;
    ObjectRef target;
    Vec2 at{};
    bool inside = false;
    std::optional<std::uint64_t> own;  // a window button it went down on
  };
  void showTouchControls(bool shown);
  void down(World& world, std::int64_t id, Vec2 p);
  void move(World& world, std::int64_t id, Vec2 p);
  void up(World& world, std::int64_t id, Vec2 p);
  void press(World& world, const std::string& name);
  void act(World& world, Action a);
  bool keysHeld(Action a) const;
  bool padHeld(Action a) const;
  float padAxis() const;
  void setSlider(World& world, ObjectRef target, Vec2 p);
  void typeText(World& world, const char* utf8);
  void backspace(World& world);

  // What one game controller holds, from its events.
  struct Pad {
    std::set<int> buttons;
    float leftX = 0;  // -1 to 1
  };

  std::map<std::int64_t, Pointer> pointers_;
  std::map<SDL_JoystickID, SDL_GameController*> opened_;
  std::map<SDL_JoystickID, Pad> pads_;
  std::set<SDL_Scancode> keys_;  // keys held
  std::set<SDL_Scancode> spentKeys_;
  std::set<std::pair<SDL_JoystickID, int>> spentButtons_;
  bool touchOnly_ = false;
  int mouseTravel_ = 0;           // pixels the mouse moved since another device was used
  std::set<std::string> tapped_;  // pressed since the last frame
  Vec2 mouse_{};
  bool mouseInside_ = false;
  bool unplugged_ = false;
  Bindings bindings_;
  UiState ui_;
};

}  // namespace brawl::fe
