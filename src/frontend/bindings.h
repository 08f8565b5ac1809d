// Which keys and controller buttons do what: the game's axis ("Horizontal",
// from Left and Right), its buttons ("Jump", "Dash", "AttckHand") and the pause
// panel. The player remaps them on the settings screen; they are stored as SDL
// codes under the Keyboard... and Controller... keys, "" meaning the defaults,
// and a versus device's under the Versus... keys of its set.
// Escape (pause, back) and F11 (fullscreen) are fixed; a controller's left
// stick always moves.
#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/keys.h"

namespace brawl {
class Prefs;
}

namespace brawl::fe {

enum class Action { Left, Right, Jump, Dash, AttckHand, Pause };

// What the player last played with: it decides whether the touch controls
// show and which keys or buttons the hints name.
enum class InputDevice { Keyboard, Mouse, Controller, Touch };
inline constexpr int kActionCount = 6;

struct ActionRow {
  Action action;
  std::string_view input;  // the game's button it presses; "" for Left, Right, Pause
  std::string_view english, arabic;
  keys::Key<std::string_view> keyboardKey, controllerKey;
  std::array<SDL_Scancode, 3> keys;  // defaults, SDL_SCANCODE_UNKNOWN for none
  std::array<SDL_GameControllerButton, 2> buttons;
};
extern const std::array<ActionRow, kActionCount> kActions;
const ActionRow& rowOf(Action a);

// Another set of keys or buttons for the six actions, stored under keys of its
// own: a versus device's (a half of the keyboard, the controllers).
struct BindingSet {
  bool pad = false;  // controller buttons; else keys
  std::array<keys::Key<std::string_view>, kActionCount> stored;
  std::array<std::array<SDL_Scancode, 3>, kActionCount> keys{};  // defaults
  std::array<std::array<SDL_GameControllerButton, 2>, kActionCount> buttons{};
};
// Versus: the left half of the keyboard (A / D, W, S, F, Q), the right half
// (the arrows, "/", P), which share no key, and the controllers.
extern const BindingSet kLeftHalf, kRightHalf, kVersusPad;

class Bindings {
 public:
  Bindings();                                // the single-player defaults
  explicit Bindings(const BindingSet& set);  // the set's defaults
  // Stored bindings; an action stored as "" or as anything that is not a list
  // of SDL codes keeps its defaults.
  static Bindings load(const Prefs& prefs);
  static Bindings load(const Prefs& prefs, const BindingSet& set);
  // Writes every action ("" for one at its defaults).
  void save(Prefs& prefs) const;
  // Binds the key to `a` here and takes it from `other` (the other half of the
  // keyboard), whose action left without a key gets this one's old first key:
  // the halves never share a key. False for the fixed keys.
  bool bindKeyApart(Action a, SDL_Scancode k, Bindings& other);

  const std::vector<SDL_Scancode>& keys(Action a) const { return keys_[index(a)]; }
  const std::vector<SDL_GameControllerButton>& buttons(Action a) const {
    return buttons_[index(a)];
  }
  std::optional<Action> actionOfKey(SDL_Scancode k) const;
  std::optional<Action> actionOfButton(SDL_GameControllerButton b) const;

  // Binds the key to the action alone. An action that had the key takes the
  // action's earlier first key instead, so that nothing is left without one.
  // False (and nothing changes) for the fixed keys.
  bool bindKey(Action a, SDL_Scancode k);
  bool bindButton(Action a, SDL_GameControllerButton b);
  static bool fixedKey(SDL_Scancode k);

  // What a player reads: "W / Up / Space", "A", "D-pad left" (`between`
  // another way of joining them: the "/" key's own name reads badly in "/ / Up").
  std::string keyNames(Action a, std::string_view between = " / ") const;
  std::string buttonNames(Action a, std::string_view between = " / ") const;
  static std::string buttonName(SDL_GameControllerButton b);

  bool operator==(const Bindings&) const = default;

 private:
  static std::size_t index(Action a) { return static_cast<std::size_t>(a); }
  const BindingSet* set_ = nullptr;  // none: the single-player keys and buttons
  std::array<std::vector<SDL_Scancode>, kActionCount> keys_;
  std::array<std::vector<SDL_GameControllerButton>, kActionCount> buttons_;
};

}  // namespace brawl::fe
