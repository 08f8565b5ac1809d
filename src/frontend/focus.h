// Keyboard and controller focus over whatever a screen offers: its buttons,
// switches, sliders and the like, each a rectangle on the canvas as it is
// drawn (mirrored in Arabic, so the focus goes where the arrows point on
// screen). A screen hands over its targets; the focus moves to the nearest
// one in a direction, cycles through them in reading order, presses the
// focused one and goes back. It knows nothing of where the targets come from,
// so any screen (the scene's widgets, the settings screen, the advert, a join
// screen with a focus for each player) is navigated the same way.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontend/hud.h"

namespace brawl::fe {

// What a player asks of the focus.
enum class Nav { Up, Down, Left, Right, Next, Previous, Press, Back };

struct FocusTarget {
  std::uint64_t id = 0;  // the same for as long as the thing lasts
  WidgetRect rect;       // canvas units, as drawn
  bool enabled = true;   // false: focusable, says why, does nothing when pressed
  bool main = false;     // where the focus starts on its screen (PLAY, NEXT, RESUME)
  bool back = false;     // what Escape and B press (a close, a resume)
  bool slider = false;   // left and right change it instead of leaving it
  std::string reason;    // why it is locked, shown while it has the focus
};

// A screen as the focus sees it. `scope` names it (a panel, the settings):
// the focus left on a screen comes back when the screen does.
struct FocusScreen {
  std::uint64_t scope = 0;
  std::vector<FocusTarget> targets;  // in drawing order
  bool rightToLeft = false;          // reading order runs from the right
  std::function<void(const FocusTarget&)> press;
  std::function<void(const FocusTarget&, int step)> adjust;  // sliders: +1 grows
};

class Focus {
 public:
  // The screen shown now (called whenever it may have changed). A target
  // that is gone hands the focus to the nearest one left.
  void show(const FocusScreen& screen);
  // The focused target, if the screen has any.
  const FocusTarget* target() const;
  std::uint64_t scope() const { return scope_; }
  // Carries out one request on the screen last shown; true when it did
  // something (moved, pressed, changed a slider).
  bool apply(const FocusScreen& screen, Nav nav);
  // The pointer took the focus to this target; false when it is not one.
  bool take(std::uint64_t id);

 private:
  bool move(Nav direction);
  void cycle(int step);
  std::uint64_t preferred() const;
  std::vector<std::size_t> readingOrder() const;

  std::uint64_t scope_ = ~std::uint64_t{0};
  std::vector<FocusTarget> targets_;
  bool rightToLeft_ = false;
  std::optional<std::uint64_t> current_;
  std::optional<WidgetRect> lastRect_;           // where the focus was, for a target that goes
  std::map<std::uint64_t, std::uint64_t> left_;  // scope -> the target focused when left
};

// Turns keyboard and controller events into focus requests: the arrows and
// WASD, the d-pad and the left stick move; Tab, Shift+Tab and the shoulder
// buttons cycle; Return, Space and A press; Escape and B go back. A held
// direction repeats; the stick counts only once it is pushed well past its
// middle, and repeats the same way.
class NavInput {
 public:
  static constexpr double kFirstRepeat = 0.4, kRepeat = 0.12;  // seconds
  static constexpr float kStickPush = 0.5f, kStickRelease = 0.35f;

  // The requests one event gives at once (none for anything else).
  std::vector<Nav> take(const SDL_Event& e);
  // Time passing: the repeats of the direction held longest since pressed.
  std::vector<Nav> tick(double dt);
  // Forgets what is held (focus lost, a screen handed to the game).
  void release();

 private:
  struct Held {
    std::int64_t source;  // a key, a pad's button or a pad's stick
    Nav nav;
    double until;  // seconds to the next repeat
  };
  void hold(std::int64_t source, Nav nav);
  void let(std::int64_t source);
  std::optional<Held> held_;
  struct Stick {
    float x = 0, y = 0;
    std::optional<Nav> pushed;
  };
  std::map<SDL_JoystickID, Stick> sticks_;
};

}  // namespace brawl::fe
