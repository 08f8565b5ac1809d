// Screen widgets (text, buttons, sliders, images, panels, input fields, the
// on-screen joystick) on the 1600 x 900 canvas, origin at the centre, y up,
// scaled to the letterbox: drawing and finding what a pointer touches.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/bindings.h"
#include "frontend/camera.h"
#include "frontend/gfx.h"
#include "frontend/picture.h"
#include "frontend/text.h"
#include "platform/world.h"

namespace brawl::fe {

// Canvas-space rectangle of a screen widget: centre and full size.
struct WidgetRect {
  Vec2 center, size;
  bool contains(Vec2 p) const {
    return std::abs(p.x - center.x) <= size.x * 0.5f && std::abs(p.y - center.y) <= size.y * 0.5f;
  }
};

// A button of the window's own, not of the scene (QUIT in the desktop menu):
// drawn right after the widget `after`, so that a panel opened later covers
// it as it covers the scene's own buttons; a press calls `op` as a click of
// a scene button would.
struct OwnButton {
  std::uint64_t id = 0;
  ObjectRef after;
  WidgetRect rect;
  std::string label;
  Color face;
  std::string op;
};

// What the pointers are doing to the widgets, for their looks, and what the
// window shows of its own.
struct UiState {
  ObjectRef hovered;
  std::set<std::pair<std::uint32_t, std::uint32_t>> pressed;
  std::map<std::pair<std::uint32_t, std::uint32_t>, Vec2> knobs;  // joystick offsets, canvas units
  ObjectRef focused;                                              // input field taking text
  bool touchControls = false;  // the on-screen joystick and buttons show (after a touch)
  InputDevice device = InputDevice::Keyboard;
  const Bindings* bindings = nullptr;  // the keys and buttons the hints name
  std::vector<OwnButton> own;
  std::optional<std::uint64_t> ownPressed, ownHovered;
  bool isPressed(ObjectRef r) const { return pressed.count({r.index, r.generation}) != 0; }
};

// Screen widgets in drawing order (later ones on top).
std::vector<GameObject*> screenWidgets(World& world);
WidgetRect widgetRect(GameObject& o);
// Whether the window draws this screen widget: not the touch controls while
// they are hidden, nor the ammunition counter while the player is unarmed.
bool drawnOnScreen(const GameObject& o, const UiState* ui);
// Whether it stops a pointer (a button, slider, input field, joystick or panel).
bool catchesPointer(const GameObject& o, const UiState* ui);
// The topmost widget a pointer at `p` acts on: an interactable button,
// joystick, slider or input field; none when nothing, or something that
// catches pointers (a panel, a greyed-out button), is on top there.
GameObject* widgetAt(World& world, Vec2 p, const UiState* ui = nullptr);
// Whether nothing drawn after `o` (but its own children) that catches
// pointers lies at `p`: a pointer there reaches `o`, or a window button
// drawn right after it.
bool uncoveredAfter(World& world, GameObject& o, Vec2 p, const UiState* ui);
// The same over the screen widgets of now, as screenWidgets() gave them.
bool uncoveredAfter(const std::vector<GameObject*>& widgets, GameObject& o, Vec2 p,
                    const UiState* ui);
// The window button a pointer at `p` reaches, if one does.
const OwnButton* ownButtonAt(World& world, const UiState& ui, Vec2 p);
// A panel that holds the screen while it is open (the shop, the pause and
// win panels, a prompt): large, and not inside another panel. The game
// behind it is dimmed and the focus stays inside it.
bool isModalPanel(GameObject& o);

class Hud {
 public:
  // Whether a transition's panels are shut over the whole canvas now, so that
  // only they and the widgets drawn after them show.
  bool shut(World& world);
  // The widgets into `shown`; those beneath shut transition panels (see
  // shut()) into `under` instead, or nowhere when it is null.
  void draw(Gfx& shown, Gfx* under, TextRenderer& text, World& world, const View& v,
            const UiState& ui);
  void draw(Gfx& g, TextRenderer& text, World& world, const View& v, const UiState& ui) {
    draw(g, &g, text, world, v, ui);
  }
  void sceneChanged() {
    texts_.clear();
    fades_.clear();
    shownSince_.clear();
  }

 private:
  struct TextMemory {
    std::string text;
    double changed = -10;
  };
  void drawText(Gfx& g, TextRenderer& text, GameObject& o, const View& v, const UiState& ui,
                double now, float opacity = 1.0f);
  // Screen transitions: panels under an object with an animator slide shut on
  // its "Start" trigger and slide open when it is first shown.
  struct Shutter {
    bool active = false;
    Vec2 offset{};
    float opacity = 1.0f;
  };
  Shutter shutterFor(World& world, GameObject& o);
  // The first of the shut panels that cover the canvas, in drawing order.
  GameObject* firstCovering(World& world, const std::vector<GameObject*>& widgets);
  std::unordered_map<std::uint64_t, std::uint64_t> shownSince_;  // animated parent -> frame
  void drawWidget(Gfx& g, TextRenderer& text, World& world, GameObject& o, const View& v,
                  const UiState& ui, double now);
  void drawButton(Gfx& g, TextRenderer& text, GameObject& o, const View& v, const UiState& ui);
  void drawOwnButton(Gfx& g, TextRenderer& text, const OwnButton& b, const View& v,
                     const UiState& ui);
  // An image's picture when it is a sprite shape, scaled to the widget;
  // false when it is none.
  bool drawShapePicture(Gfx& g, GameObject& o, const Widget& w, const View& v, P at);
  // The "toggle" picture: an on/off switch drawn from the "On" parameter of
  // the animator on it or on its button, greyed with a button that is not
  // interactable.
  bool drawToggle(Gfx& g, GameObject& o, const Widget& w, const View& v, P at);
  // How far a touch control has faded to show a fighter behind it (0 to 1).
  float fadeFor(GameObject& o, const WidgetRect& r, double now);
  std::unordered_map<std::uint64_t, TextMemory> texts_;
  std::unordered_map<std::uint64_t, std::pair<float, double>> fades_;  // value, last update
  std::vector<WidgetRect> fighters_;
  KeptShapes kept_;  // fighters' canvas rectangles this frame
};

// A raised, rounded button face with its label, as the scene's buttons are
// drawn (greyed when not enabled).
struct ButtonLook {
  RGBA face, label;
  bool enabled = true, pressed = false, hovered = false;
};
void drawButtonFace(Gfx& g, TextRenderer& text, const std::string& s, TextStyle st, P centre,
                    float bw, float bh, const View& v, ButtonLook look);

// The focus: a bright band between dark ones around `r` (canvas units), which
// reads on the light and dark faces of either palette, and beside it why the
// focused widget is locked, if it is.
void drawFocus(Gfx& g, TextRenderer& text, const View& v, const WidgetRect& r,
               const std::string& reason);

// A label drawn with a dark rim and a soft drop shadow.
void drawLabel(Gfx& g, TextRenderer& text, const std::string& s, const TextStyle& st, P at,
               float opacity = 1.0f, float scale = 1.0f);

}  // namespace brawl::fe
