/*
 * Turns hints worded for touch controls into hints for the device in use. forDevice finds the text
 * in one table by its exact touch wording, picks the keyboard, controller or mouse version and,
 * except for the mouse's own wording, sends it through fill, which asks nameOf for the binding
 * behind each braced name. Text that matches no entry comes back unchanged. Nothing is kept
 * between calls, so a hint is as current as the Bindings passed in.
 */
#include "frontend/words.h"

#include <array>

#include "frontend/layout.h"

namespace brawl::fe {

namespace {

// One hint: the scene's words for a touch screen, and the same said for the
// keyboard, a controller and the mouse (empty: as for the keyboard). In the
// words, {Jump} names the first key or button bound to an action, {Jump*}
// all of them, {Press} what presses a focused button.
struct Wording {
  std::string_view touch, keys, pad, mouse = {};
};

// clang-format off
constexpr Wording kWordings[] = {
    {.touch = "Move with the joystick",
     .keys = "Move with {Left*} and {Right*}",
     .pad = "Move with the left stick or {Left*} and {Right*}"},
    {.touch = "تحرّك بعصا التحكم",
     .keys = "تحرّك بـ {Left*} و {Right*}",
     .pad = "تحرّك بالعصا اليسرى أو {Left*} و {Right*}"},
    {.touch = "JUMP twice for a double jump, DASH to dodge",
     .keys = "Press {Jump} twice to double jump, {Dash} to dodge",
     .pad = "Press {Jump} twice to double jump, {Dash} to dodge"},
    {.touch = "اضغط قفز مرتين لقفزة مزدوجة، واندفاع لتتفادى",
     .keys = "اضغط {Jump} مرتين لقفزة مزدوجة، و {Dash} لتتفادى",
     .pad = "اضغط {Jump} مرتين لقفزة مزدوجة، و {Dash} لتتفادى"},
    {.touch = "HIT to punch, pick up weapons to shoot",
     .keys = "Press {AttckHand} to punch, pick up weapons to shoot",
     .pad = "Press {AttckHand} to punch, pick up weapons to shoot"},
    {.touch = "اضغط ضرب لتلكم، والتقط الأسلحة لتطلق النار",
     .keys = "اضغط {AttckHand} لتلكم، والتقط الأسلحة لتطلق النار",
     .pad = "اضغط {AttckHand} لتلكم، والتقط الأسلحة لتطلق النار"},
    {.touch = "Tap the stars to rate the game",
     .keys = "Choose the stars with the arrow keys, then press {Press}",
     .pad = "Choose the stars with the d-pad, then press {Press}",
     .mouse = "Click the stars to rate the game"},
    {.touch = "اضغط على النجوم لتقييم اللعبة",
     .keys = "اختر النجوم بمفاتيح الأسهم ثم اضغط {Press}",
     .pad = "اختر النجوم بأزرار الاتجاه ثم اضغط {Press}",
     .mouse = "انقر على النجوم لتقييم اللعبة"},
    {.touch = "Tap a key or button to change it",
     .keys = "Choose a key or button and press {Press} to change it",
     .pad = "Choose a key or button and press {Press} to change it",
     .mouse = "Click a key or button to change it"},
    {.touch = "المس مفتاحًا أو زرًا لتغييره",
     .keys = "اختر مفتاحًا أو زرًا واضغط {Press} لتغييره",
     .pad = "اختر مفتاحًا أو زرًا واضغط {Press} لتغييره",
     .mouse = "انقر على مفتاح أو زر لتغييره"},
};
// clang-format on

constexpr std::string_view kBindingHint = "Tap a key or button to change it";
// Both hints must stay equal, character for character, to a .touch entry in kWordings. Otherwise
// forDevice finds no match and returns the touch wording on a desktop.
constexpr std::string_view kBindingHintArabic = "المس مفتاحًا أو زرًا لتغييره";

// The names allowed in braces. A name missing here is printed as plain text by nameOf's last line.
constexpr std::array<std::pair<std::string_view, Action>, 6> kActionNames{{
    {"Left", Action::Left},
    {"Right", Action::Right},
    {"Jump", Action::Jump},
    {"Dash", Action::Dash},
    {"AttckHand", Action::AttckHand},
    {"Pause", Action::Pause},
}};

std::string nameOf(std::string_view name, bool all, bool pad, const Bindings& b) {
  // Not an action and not read from the bindings: the names are fixed.
  if (name == "Press") return pad ? "A" : "Return";
  for (auto [n, action] : kActionNames) {
    if (n != name) continue;
    if (all) return pad ? b.buttonNames(action) : b.keyNames(action);
    // Without the star only the first binding is named, and an unbound action gives a dash so the
    // sentence still has something in that place.
    if (pad) return b.buttons(action).empty() ? "-" : Bindings::buttonName(b.buttons(action)[0]);
    if (b.keys(action).empty()) return "-";
    const char* key = SDL_GetScancodeName(b.keys(action)[0]);
    // SDL returns an empty string for a scancode it has no name for.
    return key && *key ? key : "-";
  }
  return std::string(name);
}

// The words with each {Name} filled in.
std::string fill(std::string_view words, bool pad, const Bindings& b) {
  std::string out;
  while (!words.empty()) {
    // The closing brace is searched for from the opening one, so a stray one earlier is plain
    // text. An unclosed brace ends the loop and the remainder is appended as it stands.
    std::size_t open = words.find('{');
    std::size_t close = words.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    out += words.substr(0, open);
    std::string_view name = words.substr(open + 1, close - open - 1);
    // For {Left*} the name becomes "Left" and all is true; for {Left} the name is the same and all
    // is false.
    bool all = !name.empty() && name.back() == '*';
    if (all) name.remove_suffix(1);
    out += nameOf(name, all, pad, b);
    words.remove_prefix(close + 1);
  }
  out += words;
  return out;
}

}  // namespace

std::string forDevice(const std::string& text, InputDevice device, const Bindings& b) {
  if (device == InputDevice::Touch) return text;
  for (const Wording& w : kWordings) {
    // English and Arabic wordings are separate entries, so the matching entry also settles the
    // language of the answer.
    if (w.touch != text) continue;
    // A mouse wording skips fill, so braces in one would be shown literally. With no mouse wording
    // the keyboard's is used, since pad is false.
    if (device == InputDevice::Mouse && !w.mouse.empty()) return std::string(w.mouse);
    const bool pad = device == InputDevice::Controller;
    return fill(pad ? w.pad : w.keys, pad, b);
  }
  return text;
}

std::string bindingHint(InputDevice device, const Bindings& b) {
  return forDevice(std::string(rightToLeftLayout() ? kBindingHintArabic : kBindingHint), device, b);
}

std::string inLanguage(std::string_view english, std::string_view arabic) {
  return std::string(rightToLeftLayout() ? arabic : english);
}

std::string quitLabel() { return inLanguage("QUIT", "خروج"); }

}  // namespace brawl::fe
