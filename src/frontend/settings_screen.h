// The window's settings screen, over the menu or the pause panel (their
// SETTINGS button raises SettingsMenu.Open): the key and controller bindings
// with a live test of them (on a page of their own, versus: the two halves of
// the keyboard and the controllers), music and effects volume, fullscreen and
// window size, the accessibility choices, and "reset to defaults". Every
// change is written to the preferences store at once; the screen and the
// window apply what is stored.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/bindings.h"
#include "frontend/camera.h"
#include "frontend/focus.h"
#include "frontend/gfx.h"
#include "frontend/hud.h"
#include "frontend/text.h"

namespace brawl {
class World;
class Prefs;
}  // namespace brawl

namespace brawl::fe {

class Controls;

// The window sizes offered, smallest first.
struct WindowSizeChoice {
  int w, h;
};
inline constexpr WindowSizeChoice kWindowSizes[] = {
    {960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}};

// Writes every setting of this screen back to its default.
void resetSettings(Prefs& prefs);

class SettingsScreen {
 public:
  // What can be pointed at on the screen.
  enum class Kind {
    KeyCell,
    PadCell,
    Page,       // index 0 the single player's bindings, 1 versus
    LeftCell,   // versus: the keyboard's left half
    RightCell,  // its right half
    VersusPadCell,
    Music,
    Effects,
    Fullscreen,
    WindowSize,
    Palette,
    ReduceMotion,
    TextSize,
    OneThumb,
    Reset,
    Back
  };
  struct Item {
    Kind kind;
    int index = 0;  // the action's row for the binding cells
    WidgetRect rect;
  };

  bool isOpen() const { return open_; }
  void open();
  void close();
  // One event while open, `at` its pointer position on the canvas (if any).
  void handle(const SDL_Event& e, World& world, Controls& controls, std::optional<Vec2> at);
  void draw(Gfx& g, TextRenderer& text, const View& v, World& world, const Controls& controls,
            double realTime);
  // Where things are now (canvas units; mirrored in Arabic).
  std::vector<Item> items() const;
  std::optional<WidgetRect> rectOf(Kind kind, int index = 0) const;
  // The binding that waits for its new key or button, if one does.
  struct Listening {
    bool controller;
    Action action;
    Kind cell = Kind::KeyCell;  // whose: the single player's, or a versus device's
  };
  // Which bindings show: the single player's (false) or the versus devices'.
  bool versusPage() const { return versusPage_; }
  std::optional<Listening> listening() const { return listening_; }

  // The screen as the focus sees it (its press and adjust left to the caller).
  static constexpr std::uint64_t kScope = std::uint64_t{1} << 62;
  FocusScreen focusScreen() const;
  // What a focus target of focusScreen() is.
  std::optional<Item> itemOf(std::uint64_t id) const;
  // Presses an item as a click on it would.
  void activate(const Item& item, World& world, Controls& controls);
  // Moves a volume slider by a step of 5 % (+1 louder).
  void adjust(Kind kind, int step, World& world);

 private:
  void setSlider(Kind kind, float x, World& world);
  std::optional<Item> itemAt(Vec2 p) const;

  // A new key or button for what waits for one; false when it is not taken
  // (a fixed key: keep waiting).
  bool bindListened(World& world, Controls& controls, std::optional<SDL_Scancode> key,
                    std::optional<SDL_GameControllerButton> button);
  bool open_ = false;
  bool versusPage_ = false;
  std::optional<Listening> listening_;
  std::optional<Item> pressed_;
  bool dragging_ = false;
};

}  // namespace brawl::fe
