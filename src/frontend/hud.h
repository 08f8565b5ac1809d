// Screen widgets (text, buttons, sliders, images, panels, input fields, the
// on-screen joystick) on the 1600 x 900 canvas, origin at the centre, y up,
// scaled to the letterbox: drawing and finding what a pointer touches.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/camera.h"
#include "frontend/gfx.h"
#include "frontend/picture.h"
#include "frontend/text.h"
#include "platform/world.h"

namespace brawl::fe {

// What the pointers are doing to the widgets, for their looks.
struct UiState {
  ObjectRef hovered;
  std::set<std::pair<std::uint32_t, std::uint32_t>> pressed;
  std::map<std::pair<std::uint32_t, std::uint32_t>, Vec2> knobs;  // joystick offsets, canvas units
  ObjectRef focused;                                              // input field taking text
  bool isPressed(ObjectRef r) const { return pressed.count({r.index, r.generation}) != 0; }
};

// Canvas-space rectangle of a screen widget: centre and full size.
struct WidgetRect {
  Vec2 center, size;
  bool contains(Vec2 p) const {
    return std::abs(p.x - center.x) <= size.x * 0.5f && std::abs(p.y - center.y) <= size.y * 0.5f;
  }
};

// Screen widgets in drawing order (later ones on top).
std::vector<GameObject*> screenWidgets(World& world);
WidgetRect widgetRect(GameObject& o);
// The topmost widget a pointer at `p` acts on: an interactable button,
// joystick, slider or input field; none when nothing, or something that
// catches pointers (a panel, a greyed-out button), is on top there.
GameObject* widgetAt(World& world, Vec2 p);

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
  void drawText(Gfx& g, TextRenderer& text, GameObject& o, const View& v, double now,
                float opacity = 1.0f);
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
  void drawButton(Gfx& g, TextRenderer& text, GameObject& o, const View& v, const UiState& ui);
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

// A label drawn with a dark rim and a soft drop shadow.
void drawLabel(Gfx& g, TextRenderer& text, const std::string& s, const TextStyle& st, P at,
               float opacity = 1.0f, float scale = 1.0f);

}  // namespace brawl::fe
