/*
 * Turns SDL events into presses, clicks and axis values in the world. handle() passes an event to
 * track(), which records what is held, and then acts on it: keys and controller buttons go through
 * act(), the mouse and fingers through down(), move() and up(), which share one map of pointers.
 * Once a frame beforeFrame() compares that held state with the world's input and presses, releases
 * and steers to match. afterFrame() has to follow it, or names in tapped_ would stay pressed.
 */
#include "frontend/controls.h"

#include <algorithm>
#include <cmath>

#include "frontend/layout.h"
#include "platform/world.h"

namespace brawl::fe {

namespace {

// The generation is part of the key, so two refs with the same index but different generations
// keep separate pressed and knob entries.
std::pair<std::uint32_t, std::uint32_t> keyOf(ObjectRef r) { return {r.index, r.generation}; }

// A pointer or the focus can outlast its widget, so stored refs are resolved through this before
// the widget is touched; null means gone, inactive or not a widget.
GameObject* liveWidget(World& world, ObjectRef r) {
  GameObject* o = world.get(r);
  return o && o->widget() && o->activeInHierarchy() ? o : nullptr;
}

}  // namespace

Controls::Controls() { ui_.bindings = &bindings_; }

// Closes what track() opened. Copying is deleted, so no second object can close the same handles.
Controls::~Controls() {
  for (auto& [id, pad] : opened_) SDL_GameControllerClose(pad);
}

// The resume button is tried first: while it can be found the click resumes, otherwise the panel's
// button gets it. With neither in the scene nothing happens.
void Controls::togglePause(World& world) {
  if (GameObject* b = world.findButton("Pasue.Resume"))
    world.click(*b);
  else if (GameObject* b2 = world.findButton("Pasue.Panel_"))
    world.click(*b2);
}

// The name goes into tapped_ so that beforeFrame() does not release it before a game frame has
// seen it, even if the key is already up again.
void Controls::press(World& world, const std::string& name) {
  world.input().press(name);
  tapped_.insert(name);
  // A second press in the air is the double jump; the call does nothing
  // while no player movement exists.
  if (name == "Jump") world.callOperation(nullptr, "PlayerMove.DubleJump");
}

bool Controls::keysHeld(Action a) const {
  return std::ranges::any_of(
      bindings_.keys(a), [&](SDL_Scancode k) { return keys_.count(k) && !spentKeys_.count(k); });
}

// Spent buttons are stored with their controller, so one spent on the first controller still
// counts when held on the second.
bool Controls::padHeld(Action a) const {
  return std::ranges::any_of(pads_, [&](const auto& pad) {
    return std::ranges::any_of(bindings_.buttons(a), [&](int b) {
      return pad.second.buttons.count(b) != 0 && !spentButtons_.count({pad.first, b});
    });
  });
}

// Only the matching release in track(), or releaseAll(), lifts the mark. keyHeld() and
// buttonHeld() ignore it and still report the key or button as down.
void Controls::spend(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN) spentKeys_.insert(e.key.keysym.scancode);
  if (e.type == SDL_CONTROLLERBUTTONDOWN) spentButtons_.insert({e.cbutton.which, e.cbutton.button});
}

// touchOnly_ has to be set first, because showTouchControls() reads it to refuse hiding.
void Controls::setTouchOnly(bool only) {
  touchOnly_ = only;
  if (only) ui_.device = InputDevice::Touch;
  showTouchControls(only);
}

void Controls::showTouchControls(bool shown) {
  shown = shown || touchOnly_;
  if (shown == ui_.touchControls) return;
  ui_.touchControls = shown;
  if (shown) return;
  // Fingers on the controls let go of them with the controls.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    // The mouse is pointer -1 and fingers count from 1, so a mouse press survives the hiding.
    if (it->first < 0) {
      ++it;
      continue;
    }
    // No click follows: with its entry gone, the finger's later up() finds nothing and returns.
    ui_.pressed.erase(keyOf(it->second.target));
    ui_.knobs.erase(keyOf(it->second.target));
    it = pointers_.erase(it);
  }
}

void Controls::noteDevice(const SDL_Event& e) {
  // Zeroing the travel makes the mouse earn its place again after any other device.
  auto use = [&](InputDevice d) {
    ui_.device = d;
    mouseTravel_ = 0;
  };
  switch (e.type) {
    case SDL_KEYDOWN:
      use(InputDevice::Keyboard);
      showTouchControls(false);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      use(InputDevice::Controller);
      showTouchControls(false);
      break;
    case SDL_CONTROLLERAXISMOTION:
      // A stick resting off its middle is not a player taking it up.
      if (std::abs(e.caxis.value) < 16384) break;
      use(InputDevice::Controller);
      showTouchControls(false);
      break;
    case SDL_FINGERDOWN:
      use(InputDevice::Touch);
      showTouchControls(true);
      break;
    case SDL_MOUSEMOTION:
      // A pointer resting where the window opened, or nudged, is not a
      // player taking up the mouse.
      if (e.motion.which == SDL_TOUCH_MOUSEID || touchOnly_) break;
      mouseTravel_ += std::abs(e.motion.xrel) + std::abs(e.motion.yrel);
      // Travel adds up over events: two motions of 2 across and 1 down give 3 + 3 = 6 and switch
      // to the mouse. A click switches at once.
      if (mouseTravel_ >= 6) ui_.device = InputDevice::Mouse;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && !touchOnly_) ui_.device = InputDevice::Mouse;
      break;
    default:
      break;
  }
}

void Controls::type(World& world, ObjectRef field) {
  if (!liveWidget(world, field)) return;
  ui_.focused = field;
  SDL_StartTextInput();
}

bool Controls::held(Action a) const { return keysHeld(a) || padHeld(a); }

bool Controls::buttonHeld(SDL_GameControllerButton b) const {
  return std::ranges::any_of(pads_, [&](const auto& pad) { return pad.second.buttons.count(b); });
}

float Controls::padAxis() const {
  float best = 0;
  auto any = [](const Pad& pad, const std::vector<SDL_GameControllerButton>& bs) {
    return std::ranges::any_of(bs, [&](int b) { return pad.buttons.count(b) != 0; });
  };
  for (auto& [id, pad] : pads_) {
    float x = pad.leftX;
    // The dead zone of 0.25 is cut out and the rest stretched, so the value does not jump at its
    // edge: 0.25 gives 0, 0.625 gives 0.5, 1 gives 1.
    float v = std::fabs(x) < 0.25f ? 0.0f : (x - std::copysign(0.25f, x)) / 0.75f;
    if (any(pad, bindings_.buttons(Action::Left))) v = -1;
    if (any(pad, bindings_.buttons(Action::Right))) v = 1;
    // The controller pushed furthest wins; on a tie the lower id stays.
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return std::clamp(best, -1.0f, 1.0f);
}

void Controls::beforeFrame(World& world) {
  // Presses on widgets that went away end there.
  std::map<std::string, bool> touch;
  float stick = 0;
  bool stickActive = false;
  for (auto& [id, p] : pointers_) {
    GameObject* o = liveWidget(world, p.target);
    if (!o) continue;
    const Widget& w = *o->widget();
    if (p.mode == Mode::Hold && !w.inputButton.empty()) touch[w.inputButton] = true;
    if (p.mode == Mode::Joystick) {
      auto it = ui_.knobs.find(keyOf(p.target));
      float radius = std::min(w.size.x, w.size.y) * 0.5f;
      if (it != ui_.knobs.end() && radius > 0) {
        // Full speed comes at 70% of the radius: with radius 100, a knob at 35 gives 0.5 and at 70
        // or beyond gives 1.
        stick = std::clamp(it->second.x / (radius * 0.7f), -1.0f, 1.0f);
        stickActive = true;
      }
    }
  }
  float axis = stick;
  // A held on-screen joystick overrides keys and controllers, even when centred at 0.
  if (!stickActive) {
    float keys = 0;
    // While a field has the focus the keys type and do not steer, but controllers still do. Left
    // and Right held together cancel to 0.
    if (ui_.focused.isNone()) {
      if (keysHeld(Action::Right)) keys += 1;
      if (keysHeld(Action::Left)) keys -= 1;
    }
    float pad = padAxis();
    axis = std::fabs(pad) > std::fabs(keys) ? pad : keys;
  }
  world.input().setAxis("Horizontal", axis);
  for (const ActionRow& row : kActions) {
    if (row.input.empty()) continue;
    std::string name(row.input);
    bool want =
        (ui_.focused.isNone() && keysHeld(row.action)) || padHeld(row.action) || touch[name];
    bool held = world.input().held(name);
    if (want && !held) world.input().press(name);
    // For a tap that began and ended between two frames, want is already false here; tapped_ keeps
    // it held for this frame, and the next beforeFrame() releases it.
    if (!want && held && !tapped_.count(name)) world.input().release(name);
  }
}

// A key still physically down counts as up until it is pressed afresh, since handle() drops its
// repeats. Controllers stay open and only their held state is reset; the focus is kept.
void Controls::releaseAll(World& world) {
  pointers_.clear();
  ui_.ownPressed.reset();
  keys_.clear();
  spentKeys_.clear();
  spentButtons_.clear();
  for (auto& [id, pad] : pads_) pad = {};
  ui_.pressed.clear();
  ui_.knobs.clear();
  tapped_.clear();
  for (const ActionRow& row : kActions)
    if (!row.input.empty()) world.input().release(std::string(row.input));
  world.input().setAxis("Horizontal", 0);
}

void Controls::refreshHover(World& world) {
  GameObject* o = mouseInside_ ? widgetAt(world, mouse_, &ui_) : nullptr;
  ui_.hovered = o ? o->ref() : ObjectRef{};
  const OwnButton* own = mouseInside_ ? ownButtonAt(world, ui_, mouse_) : nullptr;
  ui_.ownHovered = own ? std::optional(own->id) : std::nullopt;
  // A field that vanished while being typed into would otherwise keep the focus, and beforeFrame()
  // would go on ignoring the keys.
  if (!ui_.focused.isNone() && !liveWidget(world, ui_.focused)) {
    ui_.focused = {};
    SDL_StopTextInput();
  }
}

void Controls::setSlider(World& world, ObjectRef target, Vec2 p) {
  GameObject* o = liveWidget(world, target);
  if (!o) return;
  Widget& w = *o->widget();
  WidgetRect r = widgetRect(*o);
  // A slider 200 wide centred on 0 and pressed at x = 50 gives (50 + 100) / 200 = 0.75, or 0.25
  // when mirrored; over a range of 0 to 10 that is 7.5 or 2.5. The floor of 1 avoids dividing by a
  // zero width.
  float k = std::clamp((p.x - (r.center.x - r.size.x / 2)) / std::max(1.0f, r.size.x), 0.0f, 1.0f);
  if (mirrored(*o)) k = 1.0f - k;  // a right-to-left slider grows to the left
  w.value = w.minValue + (w.maxValue - w.minValue) * k;
}

void Controls::down(World& world, std::int64_t id, Vec2 p) {
  Pointer ptr;
  ptr.at = p;
  // The window's own buttons are tested before the scene's widgets, so they win where the two
  // overlap.
  if (const OwnButton* own = ownButtonAt(world, ui_, p)) {
    ptr.own = own->id;
    ui_.ownPressed = own->id;
    pointers_[id] = ptr;
    return;
  }
  GameObject* o = widgetAt(world, p, &ui_);
  if (!o) {
    if (!ui_.focused.isNone()) {
      ui_.focused = {};
      SDL_StopTextInput();
    }
    pointers_[id] = ptr;
    return;
  }
  Widget& w = *o->widget();
  ptr.target = o->ref();
  ptr.inside = true;
  switch (w.kind) {
    case WidgetKind::Joystick: {
      ptr.mode = Mode::Joystick;
      // Stored before move() is called, because move() looks the pointer up by id and would return
      // without setting the knob.
      pointers_[id] = ptr;
      move(world, id, p);
      return;
    }
    case WidgetKind::Button:
      ui_.pressed.insert(keyOf(o->ref()));
      // A button tied to a game input acts as it goes down and is kept held by beforeFrame(); any
      // other waits for up() to click it.
      if (!w.inputButton.empty()) {
        ptr.mode = Mode::Hold;
        std::string name = w.inputButton;
        bool hasOps = !w.onClick.empty();
        press(world, name);
        if (hasOps) world.click(*o);
      } else {
        ptr.mode = Mode::Click;
      }
      break;
    case WidgetKind::Slider:
      ptr.mode = Mode::Slider;
      setSlider(world, o->ref(), p);
      break;
    case WidgetKind::InputField:
      ui_.focused = o->ref();
      SDL_StartTextInput();
      break;
    default:
      break;
  }
  pointers_[id] = ptr;
}

void Controls::move(World& world, std::int64_t id, Vec2 p) {
  auto it = pointers_.find(id);
  // Only down() creates pointers, so mouse motion with no button pressed ends here.
  if (it == pointers_.end()) return;
  Pointer& ptr = it->second;
  ptr.at = p;
  GameObject* o = liveWidget(world, ptr.target);
  if (!o) return;
  WidgetRect r = widgetRect(*o);
  switch (ptr.mode) {
    case Mode::Joystick: {
      float radius = std::min(r.size.x, r.size.y) * 0.5f;
      Vec2 d = p - r.center;
      float l = d.length();
      // Keeps the direction and shortens the length: with radius 50, (60, 80) is 100 long and
      // becomes (30, 40).
      if (l > radius && l > 0) d = d * (radius / l);
      ui_.knobs[keyOf(ptr.target)] = d;
      break;
    }
    case Mode::Click:
      // Sliding off cancels the click and sliding back restores it. A Hold pointer has no case
      // here, so it stays held wherever the finger goes.
      ptr.inside = r.contains(p);
      if (ptr.inside)
        ui_.pressed.insert(keyOf(ptr.target));
      else
        ui_.pressed.erase(keyOf(ptr.target));
      break;
    case Mode::Slider:
      setSlider(world, ptr.target, p);
      break;
    default:
      break;
  }
}

void Controls::up(World& world, std::int64_t id, Vec2 p) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  if (std::optional<std::uint64_t> own = it->second.own) {
    ui_.ownPressed.reset();
    pointers_.erase(it);
    // Pressed where it went down, as a scene button is.
    if (const OwnButton* b = ownButtonAt(world, ui_, p); b && b->id == *own)
      world.callOperation(nullptr, b->op);
    return;
  }
  // The release point counts as a last move, so it settles whether a click is still inside and
  // where a slider ends.
  move(world, id, p);
  // Copied because the erase destroys the entry; the click then runs with the press already over.
  Pointer ptr = it->second;
  pointers_.erase(it);
  ui_.pressed.erase(keyOf(ptr.target));
  ui_.knobs.erase(keyOf(ptr.target));
  if (ptr.mode == Mode::Click && ptr.inside)
    if (GameObject* o = liveWidget(world, ptr.target)) world.click(*o);
}

void Controls::typeText(World& world, const char* utf8) {
  if (GameObject* o = liveWidget(world, ui_.focused)) o->widget()->text += utf8;
}

void Controls::backspace(World& world) {
  GameObject* o = liveWidget(world, ui_.focused);
  if (!o) return;
  // One character less: a copy one byte short never keeps half a character.
  std::string& s = o->widget()->text;
  if (s.empty()) return;
  // For example "aé" has 3 bytes, so at most 2 are copied beside the terminator; the second is
  // half of é and is dropped too, leaving "a".
  std::string shorter(s.size(), '\0');
  shorter.resize(SDL_utf8strlcpy(shorter.data(), s.c_str(), s.size()));
  s = std::move(shorter);
}

void Controls::track(const SDL_Event& e) {
  noteDevice(e);
  switch (e.type) {
    case SDL_KEYUP:
      keys_.erase(e.key.keysym.scancode);
      spentKeys_.erase(e.key.keysym.scancode);
      break;
    case SDL_KEYDOWN:
      keys_.insert(e.key.keysym.scancode);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // Opened so that its events arrive; `which` is a device index here.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (opened_.count(id))
          SDL_GameControllerClose(pad);  // already open: SDL counts each open
        else
          opened_[id] = pad;
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here `which` is an instance id, the key of opened_, unlike in the added event.
      if (auto it = opened_.find(e.cdevice.which); it != opened_.end()) {
        SDL_GameControllerClose(it->second);
        opened_.erase(it);
        unplugged_ = true;
      }
      // Events alone create entries in pads_, so it can know a controller that opened_ does not.
      if (pads_.erase(e.cdevice.which)) unplugged_ = true;
      break;
    case SDL_CONTROLLERAXISMOTION:
      // The raw value reaches -32768, which divided by 32767 falls just below -1, hence the clamp.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        pads_[e.caxis.which].leftX = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
      break;
    case SDL_CONTROLLERBUTTONUP:
      pads_[e.cbutton.which].buttons.erase(e.cbutton.button);
      spentButtons_.erase({e.cbutton.which, e.cbutton.button});
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      pads_[e.cbutton.which].buttons.insert(e.cbutton.button);
      break;
    default:
      break;
  }
}

// Left and Right have no input name, so nothing happens for them here; they reach the game through
// the axis in beforeFrame().
void Controls::act(World& world, Action a) {
  const ActionRow& row = rowOf(a);
  if (a == Action::Pause)
    togglePause(world);
  else if (!row.input.empty())
    press(world, std::string(row.input));
}

bool Controls::handle(const SDL_Event& e, World& world, const ToCanvas& toCanvas, int windowW,
                      int windowH) {
  // Repeats stop before track() and act(), so holding a key does not jump again and again.
  if (e.type == SDL_KEYDOWN && e.key.repeat) return true;
  track(e);
  switch (e.type) {
    case SDL_KEYUP:
      return true;
    case SDL_KEYDOWN: {
      SDL_Scancode sc = e.key.keysym.scancode;
      // A focused field swallows every key: Escape only ends the typing and does not pause.
      if (!ui_.focused.isNone()) {
        if (sc == SDL_SCANCODE_BACKSPACE) backspace(world);
        if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_KP_ENTER) {
          ui_.focused = {};
          SDL_StopTextInput();
        }
        return true;
      }
      if (sc == SDL_SCANCODE_ESCAPE) {
        togglePause(world);
        return true;
      }
      std::optional<Action> a = bindings_.actionOfKey(sc);
      // An unbound key is reported as unused, though track() has already noted it as held.
      if (!a) return false;
      act(world, *a);
      return true;
    }
    case SDL_TEXTINPUT:
      if (!ui_.focused.isNone()) typeText(world, e.text.text);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONUP:
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      if (auto a =
              bindings_.actionOfButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
        act(world, *a);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      mouse_ = toCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      mouseInside_ = true;
      move(world, -1, mouse_);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      mouse_ = toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      down(world, -1, mouse_);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      mouse_ = toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      up(world, -1, mouse_);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 p = toCanvas(e.tfinger.x * windowW, e.tfinger.y * windowH);
      // The mask keeps the id from being negative and the 1 added makes finger 0 pointer 1, so no
      // finger can collide with the mouse's -1.
      auto id = static_cast<std::int64_t>(e.tfinger.fingerId & 0x7FFFFFFFFFFFLL) + 1;
      if (e.type == SDL_FINGERDOWN)
        down(world, id, p);
      else if (e.type == SDL_FINGERMOTION)
        move(world, id, p);
      else
        up(world, id, p);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace brawl::fe
