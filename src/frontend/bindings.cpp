#include "frontend/bindings.h"

#include <algorithm>
#include <charconv>

#include "platform/prefs.h"

namespace brawl::fe {

namespace {
constexpr SDL_Scancode kNoKey = SDL_SCANCODE_UNKNOWN;
constexpr SDL_GameControllerButton kNoButton = SDL_CONTROLLER_BUTTON_INVALID;
}  // namespace

const std::array<ActionRow, kActionCount> kActions{{
    {.action = Action::Left,
     .input = "",
     .english = "Move left",
     .arabic = "يسار",
     .keyboardKey = keys::KeyboardLeft,
     .controllerKey = keys::ControllerLeft,
     .keys = {SDL_SCANCODE_LEFT, SDL_SCANCODE_A, kNoKey},
     .buttons = {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kNoButton}},
    {.action = Action::Right,
     .input = "",
     .english = "Move right",
     .arabic = "يمين",
     .keyboardKey = keys::KeyboardRight,
     .controllerKey = keys::ControllerRight,
     .keys = {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D, kNoKey},
     .buttons = {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kNoButton}},
    {.action = Action::Jump,
     .input = "Jump",
     .english = "Jump",
     .arabic = "قفز",
     .keyboardKey = keys::KeyboardJump,
     .controllerKey = keys::ControllerJump,
     .keys = {SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_SPACE},
     .buttons = {SDL_CONTROLLER_BUTTON_A, kNoButton}},
    {.action = Action::Dash,
     .input = "Dash",
     .english = "Dash",
     .arabic = "اندفاع",
     .keyboardKey = keys::KeyboardDash,
     .controllerKey = keys::ControllerDash,
     .keys = {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, kNoKey},
     .buttons = {SDL_CONTROLLER_BUTTON_B, kNoButton}},
    {.action = Action::AttckHand,
     .input = "AttckHand",
     .english = "Punch / fire",
     .arabic = "ضرب / إطلاق",
     .keyboardKey = keys::KeyboardAttckHand,
     .controllerKey = keys::ControllerAttckHand,
     .keys = {SDL_SCANCODE_J, SDL_SCANCODE_K, kNoKey},
     .buttons = {SDL_CONTROLLER_BUTTON_X, kNoButton}},
    {.action = Action::Pause,
     .input = "",
     .english = "Pause",
     .arabic = "إيقاف مؤقت",
     .keyboardKey = keys::KeyboardPause,
     .controllerKey = keys::ControllerPause,
     .keys = {SDL_SCANCODE_P, kNoKey, kNoKey},
     .buttons = {SDL_CONTROLLER_BUTTON_START, kNoButton}},
}};

const ActionRow& rowOf(Action a) { return kActions[static_cast<std::size_t>(a)]; }

Bindings::Bindings() {
  for (const ActionRow& row : kActions) {
    for (SDL_Scancode k : row.keys)
      if (k != kNoKey) keys_[index(row.action)].push_back(k);
    for (SDL_GameControllerButton b : row.buttons)
      if (b != kNoButton) buttons_[index(row.action)].push_back(b);
  }
}

namespace {

// "26,82,44": codes in [1, limit), at most kMaxCodes of them; none for
// anything else. The list is read every step, so a long one costs at once.
constexpr std::size_t kMaxCodes = 8;
std::optional<std::vector<int>> parseCodes(std::string_view s, int limit) {
  if (s.size() > kMaxCodes * 4) return std::nullopt;  // codes of at most three digits
  std::vector<int> out;
  while (!s.empty()) {
    if (out.size() == kMaxCodes) return std::nullopt;
    std::size_t comma = s.find(',');
    std::string_view part = s.substr(0, comma);
    int v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc{} || end != part.data() + part.size() || v < 0 || v >= limit)
      return std::nullopt;
    if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

template <class T>
std::string joinCodes(const std::vector<T>& codes) {
  std::string out;
  for (T c : codes) {
    if (!out.empty()) out += ',';
    out += std::to_string(static_cast<int>(c));
  }
  return out;
}

// Binds `code` to `slots[a]` alone; the slot that held it takes a's first.
template <class T>
void bindAlone(std::array<std::vector<T>, kActionCount>& slots, std::size_t a, T code) {
  std::vector<T> old = slots[a];
  for (std::size_t b = 0; b < slots.size(); ++b) {
    if (b == a) continue;
    auto it = std::find(slots[b].begin(), slots[b].end(), code);
    if (it == slots[b].end()) continue;
    slots[b].erase(it);
    if (slots[b].empty() && !old.empty() && old.front() != code) slots[b].push_back(old.front());
  }
  slots[a] = {code};
}

}  // namespace

Bindings Bindings::load(const Prefs& prefs) {
  Bindings b;
  for (const ActionRow& row : kActions) {
    std::size_t i = index(row.action);
    if (auto codes = parseCodes(keys::read(prefs, row.keyboardKey), SDL_NUM_SCANCODES)) {
      std::vector<SDL_Scancode> ks;
      for (int c : *codes)
        if (c != kNoKey && !fixedKey(static_cast<SDL_Scancode>(c)))
          ks.push_back(static_cast<SDL_Scancode>(c));
      if (!ks.empty()) b.keys_[i] = ks;
    }
    if (auto codes = parseCodes(keys::read(prefs, row.controllerKey), SDL_CONTROLLER_BUTTON_MAX)) {
      b.buttons_[i].clear();
      for (int c : *codes) b.buttons_[i].push_back(static_cast<SDL_GameControllerButton>(c));
    }
  }
  return b;
}

void Bindings::save(Prefs& prefs) const {
  Bindings defaults;
  for (const ActionRow& row : kActions) {
    std::size_t i = index(row.action);
    keys::write(prefs, row.keyboardKey, keys_[i] == defaults.keys_[i] ? "" : joinCodes(keys_[i]));
    keys::write(prefs, row.controllerKey,
                buttons_[i] == defaults.buttons_[i] ? "" : joinCodes(buttons_[i]));
  }
}

std::optional<Action> Bindings::actionOfKey(SDL_Scancode k) const {
  for (const ActionRow& row : kActions)
    if (std::ranges::count(keys_[index(row.action)], k)) return row.action;
  return std::nullopt;
}

std::optional<Action> Bindings::actionOfButton(SDL_GameControllerButton b) const {
  for (const ActionRow& row : kActions)
    if (std::ranges::count(buttons_[index(row.action)], b)) return row.action;
  return std::nullopt;
}

bool Bindings::fixedKey(SDL_Scancode k) {
  return k == SDL_SCANCODE_ESCAPE || k == SDL_SCANCODE_F11 || k == kNoKey;
}

bool Bindings::bindKey(Action a, SDL_Scancode k) {
  if (fixedKey(k) || k < 0 || k >= SDL_NUM_SCANCODES) return false;
  bindAlone(keys_, index(a), k);
  return true;
}

bool Bindings::bindButton(Action a, SDL_GameControllerButton b) {
  if (b <= kNoButton || b >= SDL_CONTROLLER_BUTTON_MAX) return false;
  bindAlone(buttons_, index(a), b);
  return true;
}

std::string Bindings::keyNames(Action a) const {
  std::string out;
  for (SDL_Scancode k : keys(a)) {
    if (!out.empty()) out += " / ";
    const char* name = SDL_GetScancodeName(k);
    out += name && *name ? name : "#" + std::to_string(static_cast<int>(k));
  }
  return out.empty() ? "-" : out;
}

std::string Bindings::buttonName(SDL_GameControllerButton b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return "A";
    case SDL_CONTROLLER_BUTTON_B:
      return "B";
    case SDL_CONTROLLER_BUTTON_X:
      return "X";
    case SDL_CONTROLLER_BUTTON_Y:
      return "Y";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "Back";
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return "Guide";
    case SDL_CONTROLLER_BUTTON_START:
      return "Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return "Left stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return "Right stick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "LB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "RB";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "D-pad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "D-pad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "D-pad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "D-pad right";
    default:
      return "Button " + std::to_string(static_cast<int>(b));
  }
}

std::string Bindings::buttonNames(Action a) const {
  std::string out;
  for (SDL_GameControllerButton b : buttons(a)) {
    if (!out.empty()) out += " / ";
    out += buttonName(b);
  }
  return out.empty() ? "-" : out;
}

}  // namespace brawl::fe
