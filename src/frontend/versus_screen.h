// The versus screens the window draws over the game, in both languages: the
// join screen over the menu (four places, each with its colour, device and
// keys, and the match's choices), and in a match the round wins on the HUD,
// the scoreboard between rounds, the result with REMATCH and MENU, and the
// panel of a place whose controller was unplugged. Each hands the focus its
// targets; a press either changes the join screen's model itself or asks the
// window for what needs the world (start, rematch, menu, a computer fighter).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/camera.h"
#include "frontend/focus.h"
#include "frontend/gfx.h"
#include "frontend/hud.h"
#include "frontend/picture.h"
#include "frontend/text.h"
#include "frontend/versus_lobby.h"
#include "frontend/versus_play.h"

namespace brawl::fe {

class VersusScreens {
 public:
  // Which of them is on top.
  enum class Layer : std::uint8_t { None, Join, Unplugged, Result };
  // What can be pointed at.
  enum class Kind : std::uint8_t {
    Place,      // an empty place's computer fighter, or LEAVE
    TouchJoin,  // a touch screen takes a place
    Sides,
    Rounds,
    Arena,
    Modifier,
    Back,
    Start,
    Rematch,
    Menu,
    HandOver
  };
  struct Item {
    Kind kind;
    int index = 0;
    WidgetRect rect;
    bool enabled = true;
    std::string reason;  // why it is locked
  };
  // What a press asks of the window.
  enum class Ask { None, Start, Back, Rematch, Menu, HandOver };

  // What a layer depends on besides the model.
  struct Now {
    bool touch = false;          // the touch screen may take a place
    std::optional<int> waiting;  // a place whose controller is gone
  };

  // ---- the join screen
  bool joinOpen() const { return joinOpen_; }
  void openJoin(const Prefs& prefs);
  // Closes it and keeps the choices.
  void closeJoin(Prefs& prefs);
  VersusLobby& lobby() { return lobby_; }
  const VersusLobby& lobby() const { return lobby_; }
  // A device's own button: an unjoined device takes a place with its hit key
  // (a half of the keyboard) or A or Start (a controller); a joined one
  // leaves with its pause key or Back; a joined half's hit key presses the
  // focused target. A controller unplugged leaves.
  // No: not a device's own button; Nothing: one that could not join.
  enum class Took { No, Joined, Left, Press, Nothing };
  Took deviceEvent(const SDL_Event& e, const VersusSets& sets);

  // ---- in a match
  // Notes the match's moments (the round decided, the match over).
  void update(const World& w);

  Layer layer(const Now& now) const;
  std::vector<Item> items(Layer layer, const Now& now) const;
  static constexpr std::uint64_t kScope = std::uint64_t{1} << 60;
  std::optional<FocusScreen> focusScreen(const Now& now) const;
  std::optional<Item> itemOf(std::uint64_t id, const Now& now) const;
  // Presses it: the join screen's choices change at once.
  Ask press(const Item& item);

  // The layer on top, the HUD's round wins and the scoreboard.
  void draw(Gfx& g, TextRenderer& text, const View& v, World& w, const VersusSets& sets,
            const Now& now, double realTime);

  // Seconds between the match's end and its result screen.
  static constexpr double kResultAfter = 1.6;

 private:
  void drawJoin(Gfx& g, TextRenderer& text, const View& v, World& w, const VersusSets& sets,
                const Now& now, double realTime);
  void drawMatch(Gfx& g, TextRenderer& text, const View& v, World& w, const Now& now);

  CachedPicture hud_;  // the round wins' shapes
  bool joinOpen_ = false;
  VersusLobby lobby_;
  double now_ = 0;
  double overAt_ = -1;  // unscaled time the match was over
};

// A fighter slot's colour as the window draws it (the palette's).
RGBA versusColour(World& w, int slot);

}  // namespace brawl::fe
