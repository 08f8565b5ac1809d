// The versus screens the window draws over the game, in both languages: the
// join screen over the menu (four places, each with its colour, device and
// keys, and the match's choices), and in a match the round wins on the HUD,
// the scoreboard between rounds, the result with REMATCH and MENU, and the
// panel of a place whose controller was unplugged. Each hands the focus its
// targets; a press either changes the join screen's model itself or asks the
// window for what needs the world (start, rematch, menu, a computer fighter).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/camera.h"
#include "frontend/focus.h"
#include "frontend/gfx.h"
#include "frontend/hud.h"
#include "frontend/net_game.h"
#include "frontend/picture.h"
#include "frontend/text.h"
#include "frontend/versus_lobby.h"
#include "frontend/versus_play.h"

namespace brawl::fe {

struct Painter;

class VersusScreens {
 public:
  // Which of them is on top.
  enum class Layer : std::uint8_t { None, Join, Unplugged, Result, Address, Joined };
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
    HandOver,
    Host,     // HOST: this machine's lobby for the others
    NetJoin,  // JOIN: a host's address
    Field,    // the address typed
    Connect,
    LastHost  // the address joined last (a controller types none)
  };
  struct Item {
    Kind kind;
    int index = 0;
    WidgetRect rect;
    bool enabled = true;
    std::string reason;  // why it is locked
  };
  // What a press asks of the window.
  enum class Ask { None, Start, Back, Rematch, Menu, HandOver, NetStart };

  // What a layer depends on besides the model.
  struct Now {
    bool touch = false;          // the touch screen may take a place
    std::optional<int> waiting;  // a place whose controller is gone
    bool netJoiner = false;      // a joiner's network match: the host rematches
    std::string netStopped;      // why a network match stopped before its result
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

  // ---- over the network (none given: no HOST and JOIN)
  void setNet(NetGame* net) { net_ = net; }
  NetGame* net() const { return net_; }
  // Hosting: the join screen is the host's lobby; Address: JOIN's address
  // is typed; Joined: a joiner waits for the host's start.
  enum class NetMode : std::uint8_t { Off, Hosting, Address, Joined };
  NetMode netMode() const { return netMode_; }
  // Once a frame while the join screen is open: what the network says, and
  // the host's choices told to it.
  void lookAtNet();
  // The set-up the host's lobby makes (arena 0: drawn at the start), the
  // host's own place (-1: none yet) and what keeps it from starting.
  state::versus::Config netConfig(int arena) const;
  int hostPlace() const;
  std::string netProblem() const;
  // The address field: its text, and whether it is focused (it takes
  // typed characters only then).
  const std::string& typed() const { return typed_; }
  // The network's one line: a refusal, an address that is none, the host gone.
  const std::string& netLine() const { return netLine_; }
  void type(const std::string& text);
  void erase();
  bool fieldFocused(const Focus& focus) const;
  static constexpr std::size_t kMaxTyped = 64;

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
  void drawNet(Gfx& g, TextRenderer& text, const View& v, World& w, const Now& now);
  void drawMatch(Gfx& g, TextRenderer& text, const View& v, World& w, const Now& now);

  bool takePlace(Device d);
  void drawAddress(Painter& p, const Now& now);
  void drawJoined(Painter& p, World& w);
  Ask pressNet(const Item& item);

  CachedPicture hud_;  // the round wins' shapes
  NetGame* net_ = nullptr;
  NetMode netMode_ = NetMode::Off;
  std::array<bool, VersusLobby::kPlaces> open_{};  // hosting: a joiner's place
  std::string typed_, netLine_;
  bool joinOpen_ = false;
  VersusLobby lobby_;
  double now_ = 0;
  double overAt_ = -1;  // unscaled time the match was over
};

// A fighter slot's colour as the window draws it (the palette's).
RGBA versusColour(World& w, int slot);

}  // namespace brawl::fe
