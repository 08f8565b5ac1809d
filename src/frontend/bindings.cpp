/*
 * Keeps, for each action, the keys and controller buttons that trigger it, from default tables
 * through stored preferences to lookup and display. A Bindings starts from kActions or from a
 * BindingSet; load then replaces single lists by stored ones that parse, the bind functions move
 * codes between actions, and save writes the result back. Lists are indexed by action, so tables,
 * sets and stored names must share one order. Order within a list matters too: its first code is
 * the one handed to an action that would otherwise end up with none.
 */
#include "frontend/bindings.h"

#include <algorithm>
#include <charconv>

#include "platform/prefs.h"

namespace brawl::fe {

namespace {
constexpr SDL_Scancode kNoKey = SDL_SCANCODE_UNKNOWN;
// SDL's invalid button is -1, because 0 is a real button (A). For keys, 0 itself means no key.
constexpr SDL_GameControllerButton kNoButton = SDL_CONTROLLER_BUTTON_INVALID;
}  // namespace

// Rows must stand in the order of Action: rowOf indexes by the enum value, and save pairs row i
// with list i. Unused places are filled with kNoKey or kNoButton, which the constructors strip.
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

namespace {
// Up to three default keys, or two buttons, of an action.
constexpr std::array<SDL_Scancode, 3> keys3(SDL_Scancode a, SDL_Scancode b = kNoKey,
                                            SDL_Scancode c = kNoKey) {
  return {a, b, c};
}
// The default argument matters: a second place left out of a plain braced list would become 0,
// which is button A, not kNoButton.
constexpr std::array<SDL_GameControllerButton, 2> pad2(SDL_GameControllerButton a,
                                                       SDL_GameControllerButton b = kNoButton) {
  return {a, b};
}
}  // namespace

// Rows in the order of Action: left, right, jump, dash, hit, pause.
const BindingSet kLeftHalf{
    .stored = {keys::VersusLeftLeft, keys::VersusLeftRight, keys::VersusLeftJump,
               keys::VersusLeftDash, keys::VersusLeftAttckHand, keys::VersusLeftPause},
    .keys = {keys3(SDL_SCANCODE_A), keys3(SDL_SCANCODE_D), keys3(SDL_SCANCODE_W),
             keys3(SDL_SCANCODE_S, SDL_SCANCODE_LSHIFT), keys3(SDL_SCANCODE_F, SDL_SCANCODE_G),
             keys3(SDL_SCANCODE_Q)}};
// Shares no key with kLeftHalf, so the defaults of both halves work side by side on one keyboard.
// A key added to one must be absent from the other.
const BindingSet kRightHalf{
    .stored = {keys::VersusRightLeft, keys::VersusRightRight, keys::VersusRightJump,
               keys::VersusRightDash, keys::VersusRightAttckHand, keys::VersusRightPause},
    .keys = {keys3(SDL_SCANCODE_LEFT), keys3(SDL_SCANCODE_RIGHT), keys3(SDL_SCANCODE_UP),
             keys3(SDL_SCANCODE_DOWN, SDL_SCANCODE_RSHIFT),
             keys3(SDL_SCANCODE_SLASH, SDL_SCANCODE_RCTRL, SDL_SCANCODE_KP_0),
             keys3(SDL_SCANCODE_P)}};
// `pad` makes load and save use the button lists and leave the keys alone.
const BindingSet kVersusPad{
    .pad = true,
    .stored = {keys::VersusControllerLeft, keys::VersusControllerRight, keys::VersusControllerJump,
               keys::VersusControllerDash, keys::VersusControllerAttckHand,
               keys::VersusControllerPause},
    .buttons = {pad2(SDL_CONTROLLER_BUTTON_DPAD_LEFT), pad2(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                pad2(SDL_CONTROLLER_BUTTON_A), pad2(SDL_CONTROLLER_BUTTON_B),
                pad2(SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y),
                pad2(SDL_CONTROLLER_BUTTON_START)}};

namespace {

// Drops the filler and keeps the order, so the first default stays at the front, where bindAlone
// looks for the code to hand over.
template <class T, std::size_t N>
std::vector<T> present(const std::array<T, N>& codes, T none) {
  std::vector<T> out;
  for (T c : codes)
    if (c != none) out.push_back(c);
  return out;
}

}  // namespace

Bindings::Bindings() {
  for (const ActionRow& row : kActions) {
    keys_[index(row.action)] = present(row.keys, kNoKey);
    buttons_[index(row.action)] = present(row.buttons, kNoButton);
  }
}

// Keeps a pointer to `set`, which save follows later, so the set must outlive this object; the
// constants above do.
Bindings::Bindings(const BindingSet& set) : set_(&set) {
  for (std::size_t i = 0; i < kActionCount; ++i) {
    keys_[i] = present(set.keys[i], kNoKey);
    buttons_[i] = present(set.buttons[i], kNoButton);
  }
}

namespace {

// "26,82,44": codes in [1, limit), at most kMaxCodes of them; none for
// anything else. The list is read every step, so a long one costs at once.
constexpr std::size_t kMaxCodes = 8;
// With limit 512, "26,82,44" gives {26, 82, 44}. One bad entry rejects the whole text rather than
// leaving half a list. Zero is accepted because it is button A; storedKeys drops it for keys.
std::optional<std::vector<int>> parseCodes(std::string_view s, int limit) {
  // Eight three-digit codes with seven commas make 31 characters, so the bound of 32 turns away no
  // full list.
  if (s.size() > kMaxCodes * 4) return std::nullopt;  // codes of at most three digits
  std::vector<int> out;
  while (!s.empty()) {
    // Checked before the next entry is parsed, so text left over after eight different codes fails
    // even if it only repeats one of them.
    if (out.size() == kMaxCodes) return std::nullopt;
    std::size_t comma = s.find(',');
    std::string_view part = s.substr(0, comma);
    int v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // from_chars stops at the first character that is no digit: "26x" leaves `end` short of the
    // part's end, and an empty part or a leading space sets `ec`. A minus sign does parse, hence
    // the test below zero.
    if (ec != std::errc{} || end != part.data() + part.size() || v < 0 || v >= limit)
      return std::nullopt;
    // A repeated code is skipped, not refused: "26,26" gives {26}.
    if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// Writes the form parseCodes reads: {26, 82} becomes "26,82".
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
    // Only a slot left empty is given a replacement. Binding P to Jump empties Pause, which
    // receives W, the first of Jump's old keys. Binding D to Left leaves Right with its arrow key,
    // so nothing is handed over.
    if (slots[b].empty() && !old.empty() && old.front() != code) slots[b].push_back(old.front());
  }
  // The action ends with this one code; its other old codes are given up, as UP and SPACE are when
  // Jump is bound to P.
  slots[a] = {code};
}

}  // namespace

namespace {

// A stored list of keys, none when it is not one (the fixed keys dropped).
std::optional<std::vector<SDL_Scancode>> storedKeys(const std::string& text) {
  auto codes = parseCodes(text, SDL_NUM_SCANCODES);
  if (!codes) return std::nullopt;
  std::vector<SDL_Scancode> ks;
  for (int c : *codes)
    if (c != kNoKey && !Bindings::fixedKey(static_cast<SDL_Scancode>(c)))
      ks.push_back(static_cast<SDL_Scancode>(c));
  // A list of nothing but fixed keys counts as no list, so the caller keeps the default and the
  // action stays reachable.
  if (ks.empty()) return std::nullopt;
  return ks;
}

// Needs no filter like storedKeys: each code in range is a real button, and parseCodes never
// returns an empty list.
std::optional<std::vector<SDL_GameControllerButton>> storedButtons(const std::string& text) {
  auto codes = parseCodes(text, SDL_CONTROLLER_BUTTON_MAX);
  if (!codes) return std::nullopt;
  std::vector<SDL_GameControllerButton> bs;
  for (int c : *codes) bs.push_back(static_cast<SDL_GameControllerButton>(c));
  return bs;
}

}  // namespace

// Starts from the defaults and replaces list by list, so one unreadable entry costs only that
// action's keys or buttons.
Bindings Bindings::load(const Prefs& prefs) {
  Bindings b;
  for (const ActionRow& row : kActions) {
    std::size_t i = index(row.action);
    if (auto ks = storedKeys(keys::read(prefs, row.keyboardKey))) b.keys_[i] = *ks;
    if (auto bs = storedButtons(keys::read(prefs, row.controllerKey))) b.buttons_[i] = *bs;
  }
  return b;
}

Bindings Bindings::load(const Prefs& prefs, const BindingSet& set) {
  Bindings b(set);
  for (std::size_t i = 0; i < kActionCount; ++i) {
    const std::string text = keys::read(prefs, set.stored[i]);
    if (!set.pad) {
      if (auto ks = storedKeys(text)) b.keys_[i] = *ks;
    } else if (auto bs = storedButtons(text)) {
      b.buttons_[i] = *bs;
    }
  }
  return b;
}

void Bindings::save(Prefs& prefs) const {
  // Rebuilt from the same source as this object, so each list is compared with the defaults it
  // began from.
  const Bindings defaults = set_ ? Bindings(*set_) : Bindings();
  // The comparison includes order: the same keys with another one first count as changed and are
  // written out as codes.
  auto text = [&](const auto& now, const auto& then) { return now == then ? "" : joinCodes(now); };
  for (std::size_t i = 0; i < kActionCount; ++i) {
    if (set_) {
      keys::write(
          prefs, set_->stored[i],
          set_->pad ? text(buttons_[i], defaults.buttons_[i]) : text(keys_[i], defaults.keys_[i]));
      continue;
    }
    keys::write(prefs, kActions[i].keyboardKey, text(keys_[i], defaults.keys_[i]));
    keys::write(prefs, kActions[i].controllerKey, text(buttons_[i], defaults.buttons_[i]));
  }
}

bool Bindings::bindKeyApart(Action a, SDL_Scancode k, Bindings& other) {
  // Copied before bindKey, which overwrites the list; the old first key is needed below for the
  // other player.
  const std::vector<SDL_Scancode> old = keys(a);
  if (!bindKey(a, k)) return false;
  for (auto& ks : other.keys_) {
    auto it = std::find(ks.begin(), ks.end(), k);
    if (it == ks.end()) continue;
    ks.erase(it);
    // The same exchange as in bindAlone, across two sets: if the left half binds Jump to UP, the
    // right half's Jump loses its only key and gets W.
    if (ks.empty() && !old.empty() && old.front() != k) ks.push_back(old.front());
  }
  return true;
}

// If two actions hold the same key, which loaded lists can bring about, the earlier row of
// kActions wins.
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

// These keys can be neither bound nor loaded from preferences. kNoKey is among them so that the
// filler never becomes a binding.
bool Bindings::fixedKey(SDL_Scancode k) {
  return k == SDL_SCANCODE_ESCAPE || k == SDL_SCANCODE_F11 || k == kNoKey;
}

// Refuses before anything is changed, so on false all bindings are as they were.
bool Bindings::bindKey(Action a, SDL_Scancode k) {
  if (fixedKey(k) || k < 0 || k >= SDL_NUM_SCANCODES) return false;
  bindAlone(keys_, index(a), k);
  return true;
}

// kNoButton is -1, so the first test turns away negative values as well.
bool Bindings::bindButton(Action a, SDL_GameControllerButton b) {
  if (b <= kNoButton || b >= SDL_CONTROLLER_BUTTON_MAX) return false;
  bindAlone(buttons_, index(a), b);
  return true;
}

std::string Bindings::keyNames(Action a, std::string_view between) const {
  std::string out;
  for (SDL_Scancode k : keys(a)) {
    if (!out.empty()) out += between;
    const char* name = SDL_GetScancodeName(k);
    // SDL has no name for some scancodes; those show as their number, such as "#200", so a bound
    // key is never blank on screen.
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
      // Any other button below SDL_CONTROLLER_BUTTON_MAX can still be bound, and shows by number,
      // 15 as "Button 15".
      return "Button " + std::to_string(static_cast<int>(b));
  }
}

// Joins names as keyNames does, with "-" for an action that has no button.
std::string Bindings::buttonNames(Action a, std::string_view between) const {
  std::string out;
  for (SDL_GameControllerButton b : buttons(a)) {
    if (!out.empty()) out += between;
    out += buttonName(b);
  }
  return out.empty() ? "-" : out;
}

}  // namespace brawl::fe
