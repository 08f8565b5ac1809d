// Keyboard, game controller and touch or mouse on the on-screen widgets, fed
// into the world's input (axis "Horizontal", buttons "Jump", "Dash",
// "AttckHand") and its buttons. What is held is learnt from the events alone,
// so any SDL_Event stream (the window's, or a test's) drives it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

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

 private:
  enum class Mode { None, Joystick, Hold, Click, Slider };
  struct Pointer {
    Mode mode = Mode::None;
    ObjectRef target;
    Vec2 at{};
    bool inside = false;
  };
  void down(World& world, std::int64_t id, Vec2 p);
  void move(World& world, std::int64_t id, Vec2 p);
  void up(World& world, std::int64_t id, Vec2 p);
  void press(World& world, const std::string& name);
  bool keyWants(const std::string& name) const;
  bool padWants(const std::string& name) const;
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
  std::set<SDL_Scancode> keys_;   // keys held
  std::set<std::string> tapped_;  // pressed since the last frame
  Vec2 mouse_{};
  bool mouseInside_ = false;
  UiState ui_;
};

}  // namespace brawl::fe
