/*
 * Draws the scene's widgets over the game and answers which of them lies under the pointer.
 * widgetRect() gives the place used both for drawing and for hit tests, in canvas units, and the
 * View turns it into pixels. screenWidgets() sets the order: later ones are drawn on top, so hit
 * tests walk it backwards. Hud::draw() first gathers the fighters' boxes, which fadeFor() reads,
 * then finds out whether shut panels hide the canvas, and passes the widgets to be shown to
 * drawWidget(). Label changes, fades and transition start frames persist between frames, keyed by
 * object.
 */
#include "frontend/hud.h"

#include <algorithm>
#include <cmath>

#include "frontend/access.h"
#include "frontend/layout.h"
#include "frontend/pictures.h"
#include "frontend/shapes.h"
#include "frontend/words.h"
#include "platform/world.h"
#include "state/shared.h"
#include "state/versus.h"

namespace brawl::fe {

namespace {

// Index in the upper half, generation in the lower: index 3 with generation 2 gives 0x300000002. A
// new generation at the same index gets another key, so it does not inherit what was remembered
// for the old object.
std::uint64_t keyOf(const GameObject& o) {
  return (std::uint64_t{o.ref().index} << 32) | o.ref().generation;
}

bool underFighter(GameObject& o) {
  for (GameObject* p = o.parent(); p; p = p->parent())
    if (p->sprite()) return true;
  return false;
}

bool insidePanel(const GameObject& o) {
  for (GameObject* p = o.parent(); p; p = p->parent())
    if (const Widget* w = p->widget(); w && w->kind == WidgetKind::Panel) return true;
  return false;
}

// Callers read plain opaque white as no colour chosen and put their own default in its place.
bool isWhite(Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// The scale may be negative on a flipped object, hence fabs; adding 0.5 rounds to the nearest
// pixel. Font size 45 at canvas scale 0.5 and text scale 1 gives 22.5 + 0.5, so 23. Nothing goes
// below 6.
int pxFor(const Widget& w, const View& v, Vec2 scale) {
  return std::max(
      6, static_cast<int>(
             w.fontSize * v.canvasScale * std::fabs(scale.y) * accessibility().textScale() + 0.5f));
}

TextStyle labelStyle(const Widget& w, const View& v, Vec2 scale) {
  TextStyle st;
  st.px = pxFor(w, v, scale);
  st.color = rgba(w.textColor);
  // The label is made opaque here; drawText() brings the colour's own alpha back as opacity.
  st.color.a = 255;
  st.outline = std::max(1, st.px / 14);
  st.rightToLeft = w.rightToLeft;
  return st;
}

}  // namespace

// Keeps the order of world.objects(). World text, objects with a sprite, inactive ones and those
// below a sprite are left out, and callers may use widget() on the result without a null test.
std::vector<GameObject*> screenWidgets(World& world) {
  std::vector<GameObject*> out;
  for (GameObject* o : world.objects()) {
    const Widget* w = o->widget();
    if (!w || w->kind == WidgetKind::WorldText || o->sprite() || !o->activeInHierarchy()) continue;
    if (underFighter(*o)) continue;
    out.push_back(o);
  }
  return out;
}

// The object must have a widget. Sizes are made positive, so a flipped object still gets a usable
// rectangle.
WidgetRect widgetRect(GameObject& o) {
  Vec2 s = o.lossyScale();
  const Widget& w = *o.widget();
  Vec2 at = o.position();
  if (mirrored(o)) at.x = -at.x;
  Vec2 size{w.size.x * std::fabs(s.x), w.size.y * std::fabs(s.y)};
  if (std::optional<HudPlace> place = hudPlace(o)) {
    at = place->at;
    if (mirrored(o)) at.x = -at.x;
    size = place->size;
  } else if (onScreenControl(o)) {
    // A control's children (its label) move with it.
    Vec2 place = controlPosition(o, at);
    at = place;
    size = size * accessibility().touchScale;
  } else if (GameObject* p = o.parent(); p && p->widget() && onScreenControl(*p)) {
    // The label keeps its offset from the control: the control's old position is taken off and its
    // new one added. The label's own size is not multiplied by touchScale.
    at = at - p->position() + controlPosition(*p, p->position());
  }
  return {at, size};
}

bool drawnOnScreen(const GameObject& o, const UiState* ui) {
  if (ui && !ui->touchControls) {
    for (const GameObject* p = &o; p; p = p->parent())
      if (onScreenControl(*p)) return false;
  }
  // "0/0" says nothing to a player with no weapon in hand.
  if (o.name() == "AmmoAmount" && state::PastolFire::numperweapon == 0) return false;
  // Versus pays nothing and is even: no wallet, coins picked up or level,
  // and no one person's ammunition in the corner.
  if (state::versus::on())
    for (const GameObject* p = &o; p; p = p->parent())
      for (std::string_view name : {"AmmoAmount", "WalletPill", "PickedCoinsPill", "XPPill"})
        if (p->name() == name) return false;
  return true;
}

// Panels are included so that they stop the pointer from reaching what lies behind them; texts and
// images let it through. The const_cast serves only to read the widget.
bool catchesPointer(const GameObject& o, const UiState* ui) {
  const Widget* w = const_cast<GameObject&>(o).widget();
  if (!w || !drawnOnScreen(o, ui)) return false;
  switch (w->kind) {
    case WidgetKind::Button:
    case WidgetKind::Slider:
    case WidgetKind::InputField:
    case WidgetKind::Joystick:
    case WidgetKind::Panel:
      return true;
    default:
      return false;
  }
}

// p is in canvas units. The topmost widget that catches the pointer there decides: when it is a
// panel or not interactable the answer is null, even if a live button lies beneath.
GameObject* widgetAt(World& world, Vec2 p, const UiState* ui) {
  auto widgets = screenWidgets(world);
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    GameObject* o = *it;
    const Widget& w = *o->widget();
    if (!catchesPointer(*o, ui)) continue;
    WidgetRect r = widgetRect(*o);
    // A size of 200 becomes 250, so a touch counts up to 125 from the centre along an axis.
    if (w.kind == WidgetKind::Joystick) r.size = r.size * 1.25f;  // generous for thumbs
    if (!r.contains(p)) continue;
    return w.kind != WidgetKind::Panel && w.interactable ? o : nullptr;
  }
  return nullptr;
}

namespace {
bool within(const GameObject& o, const GameObject& ancestor) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}
}  // namespace

bool uncoveredAfter(World& world, GameObject& o, Vec2 p, const UiState* ui) {
  return uncoveredAfter(screenWidgets(world), o, p, ui);
}

// Looks from the top of the drawing order down to o itself. Descendants of o do not count as
// covering it. If o is not in the list, the whole list is tested.
bool uncoveredAfter(const std::vector<GameObject*>& widgets, GameObject& o, Vec2 p,
                    const UiState* ui) {
  for (auto it = widgets.rbegin(); it != widgets.rend() && *it != &o; ++it)
    if (!within(**it, o) && catchesPointer(**it, ui) && widgetRect(**it).contains(p)) return false;
  return true;
}

// An own button is drawn right after its `after` widget, so what covers that widget at p covers
// the button too. Where two overlap, the first in ui.own is returned.
const OwnButton* ownButtonAt(World& world, const UiState& ui, Vec2 p) {
  for (const OwnButton& b : ui.own) {
    if (!b.rect.contains(p)) continue;
    GameObject* after = world.get(b.after);
    if (after && uncoveredAfter(world, *after, p, &ui)) return &b;
  }
  return nullptr;
}

bool isModalPanel(GameObject& o) {
  const Widget* w = o.widget();
  if (!w || w->kind != WidgetKind::Panel || insidePanel(o)) return false;
  WidgetRect r = widgetRect(o);
  return r.size.x >= 700 && r.size.y >= 400;
}

void drawLabel(Gfx& g, TextRenderer& text, const std::string& s, const TextStyle& st, P at,
               float opacity, float scale) {
  const TextImage* img = text.image(s, st);
  if (!img) return;
  // A soft shadow under the label, then the label.
  text.draw(g, s, st, at.x, at.y + std::max(1.0f, st.px * 0.07f), 0, opacity * 0.45f, scale,
            RGBA{0, 0, 0, 255});
  text.draw(g, s, st, at.x, at.y, 0, opacity, scale);
}

// Works out how far a transition has moved this object from its shut place. An inactive result
// means that the object takes no part in one. drawWidget() uses the offset for panels and the
// opacity for texts.
Hud::Shutter Hud::shutterFor(World& world, GameObject& o) {
  Shutter sh;
  GameObject* parent = o.parent();
  const Animator* a = parent ? parent->animator() : nullptr;
  if (!a || parent->sprite()) return sh;
  // Only an animated group holding an edge-to-edge panel is a transition.
  bool shutters = false;
  for (ObjectRef r : parent->children()) {
    GameObject* c = world.get(r);
    const Widget* cw = c ? c->widget() : nullptr;
    if (cw && cw->kind == WidgetKind::Panel && (cw->size.x >= kCanvasW || cw->size.y >= kCanvasH))
      shutters = true;
  }
  if (!shutters) return sh;
  sh.active = true;
  std::uint64_t frame = world.time().frame;
  // Keyed by the parent, so the children of a group share one clock. try_emplace leaves a first
  // frame already recorded as it is.
  auto [it, fresh] = shownSince_.try_emplace(keyOf(*parent), frame);
  std::int64_t start = a->triggerFrame("Start");
  auto ease = [](double t) {
    t = std::clamp(t, 0.0, 1.0);
    return static_cast<float>(1 - (1 - t) * (1 - t) * (1 - t));
  };
  float open;  // 0 shut, 1 out of the way
  // A "Start" trigger since the group was first seen closes it, fully shut after 0.45 s (27
  // frames, counted at 60 a second).
  if (start >= static_cast<std::int64_t>(it->second)) {
    open = 1 - ease(static_cast<double>(frame - start) / 60.0 / 0.45);
  } else {
    // Otherwise it stays shut for 0.45 s and then opens over 0.5 s: it starts to move after frame
    // 27 and is clear at frame 57. The ease is quick at first: halfway in time it is already 0.875
    // open.
    open = ease((static_cast<double>(frame - it->second) / 60.0 - 0.45) / 0.5);
  }
  Vec2 local = o.localPosition();
  Vec2 dir{0, 0};
  // The object leaves away from its parent's centre, along the axis on which it lies further out;
  // a tie goes vertical.
  if (std::fabs(local.y) >= std::fabs(local.x) && local.y != 0)
    dir = {0, local.y > 0 ? 1.0f : -1.0f};
  else if (local.x != 0)
    dir = {local.x > 0 ? 1.0f : -1.0f, 0};
  const Widget& w = *o.widget();
  float travel = (dir.x != 0 ? w.size.x : w.size.y) * 1.05f;
  sh.offset = dir * (travel * open);
  // At the centre there is no direction to slide in, so it fades instead.
  if (dir.x == 0 && dir.y == 0) sh.opacity = 1 - open;
  return sh;
}

// Finds whether fully shut, opaque panels together hide the whole canvas, and returns the first of
// them in drawing order, or null. Widgets before that one are then out of sight, which draw()
// relies on.
GameObject* Hud::firstCovering(World& world, const std::vector<GameObject*>& widgets) {
  std::vector<std::pair<GameObject*, WidgetRect>> shut;
  for (GameObject* o : widgets) {
    const Widget& w = *o->widget();
    if (w.kind != WidgetKind::Panel || w.color.a != 255) continue;
    Shutter sh = shutterFor(world, *o);
    if (sh.active && sh.offset.x == 0 && sh.offset.y == 0) shut.emplace_back(o, widgetRect(*o));
  }
  if (shut.empty()) return nullptr;
  // The canvas cut along every panel edge: each cell must lie inside a panel.
  const float halfW = kCanvasW / 2, halfH = kCanvasH / 2;
  std::vector<float> xs{-halfW, halfW}, ys{-halfH, halfH};
  for (auto& [o, r] : shut) {
    for (float x : {r.center.x - r.size.x / 2, r.center.x + r.size.x / 2})
      if (x > -halfW && x < halfW) xs.push_back(x);
    for (float y : {r.center.y - r.size.y / 2, r.center.y + r.size.y / 2})
      if (y > -halfH && y < halfH) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      // Panels that meet on a line add the same edge twice, which gives an empty cell whose middle
      // proves nothing.
      if (xs[i + 1] - xs[i] < 1e-3f || ys[j + 1] - ys[j] < 1e-3f) continue;
      // No panel edge runs through a cell, so its middle speaks for all of it. Two panels that
      // meet at y = 0 leave two cells, each with its middle in one panel.
      const Vec2 mid{(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2};
      if (std::none_of(shut.begin(), shut.end(),
                       [&](const auto& s) { return s.second.contains(mid); }))
        return nullptr;
    }
  return shut.front().first;
}

// Asking can have an effect: shutterFor() starts the clock of a group it has not seen before.
bool Hud::shut(World& world) { return firstCovering(world, screenWidgets(world)) != nullptr; }

void Hud::drawText(Gfx& g, TextRenderer& text, GameObject& o, const View& v, const UiState& ui,
                   double now, float opacity) {
  const Widget& w = *o.widget();
  if (w.text.empty()) return;
  const std::string said = ui.bindings ? forDevice(w.text, ui.device, *ui.bindings) : w.text;
  auto& mem = texts_[keyOf(o)];
  // Compares the scene's text, not the words said for the device, so switching device does not
  // replay the punch below. A label seen for the first time counts as changed.
  if (mem.text != w.text) {
    mem.text = w.text;
    mem.changed = now;
  }
  const std::optional<HudPlace> place = hudPlace(o);
  TextStyle st = labelStyle(w, v, o.lossyScale() * (place ? place->textScale : 1.0f));
  WidgetRect r = widgetRect(o);
  st.wrap = static_cast<int>(r.size.x * v.canvasScale);
  if (said != w.text) {
    // Words said for the device may run longer than the scene's (long key
    // names): smaller, on one line, rather than over the next line.
    TextStyle line = st;
    line.wrap = 0;
    // Shrinks in proportion, but not below 60% of the size nor below 6 pixels. At 30 pixels with
    // room for 200, a width of 300 gives 20; a width of 500 would give 12 and stops at 18.
    if (int wide = text.measure(said, line).x; wide > st.wrap && wide > 0)
      st.px = std::max(6, std::max(st.px * 6 / 10, st.px * st.wrap / wide));
    st.outline = std::max(1, st.px / 14);
  }
  // Big labels (the countdown, "Fight!") land with a little punch.
  float scale = 1.0f;
  if (w.fontSize >= 80) {
    auto t = static_cast<float>(now - mem.changed);
    // Starts at 1.45 times the size and settles within 0.22 s: at 0.11 s it is 1 + 0.45 * 0.25,
    // about 1.11.
    if (t >= 0 && t < 0.22f) scale = 1.0f + 0.45f * (1 - t / 0.22f) * (1 - t / 0.22f);
    st.outline = std::max(2, st.px / 10);
  }
  drawLabel(g, text, said, st, v.canvas(r.center), opacity * w.textColor.a / 255.0f, scale);
}

// Returns 0 for a clear control and 1 for a fully faded one. fighters_ must already be filled for
// this frame. Call it once per object and frame, since each call stores `now` and moves the value
// on.
float Hud::fadeFor(GameObject& o, const WidgetRect& r, double now) {
  bool behind = false;
  for (auto& f : fighters_)
    if (std::abs(f.center.x - r.center.x) * 2 < f.size.x + r.size.x &&
        std::abs(f.center.y - r.center.y) * 2 < f.size.y + r.size.y)
      behind = true;
  auto& [value, last] = fades_[keyOf(o)];
  // A full change takes 1/6 s. The clamp limits one step to 0.6, so a long pause, or the first
  // call, does not jump all the way.
  float step = static_cast<float>(std::clamp(now - last, 0.0, 0.1)) * 6.0f;
  last = now;
  value = behind ? std::min(1.0f, value + step) : std::max(0.0f, value - step);
  return value;
}

void Hud::drawButton(Gfx& g, TextRenderer& text, GameObject& o, const View& v, const UiState& ui) {
  const Widget& w = *o.widget();
  WidgetRect r = widgetRect(o);
  P c = v.canvas(r.center);
  float bw = r.size.x * v.canvasScale, bh = r.size.y * v.canvasScale;
  bool pressed = ui.isPressed(o.ref());
  bool hovered = ui.hovered == o.ref();
  bool enabled = w.interactable;
  RGBA face = rgba(w.color);
  if (isWhite(w.color) && isWhite(w.textColor)) face = hex(0x3a86ff);
  RGBA label = rgba(w.textColor);
  float ow = std::max(2.0f, 3.0f * v.canvasScale);
  TextStyle st = labelStyle(w, v, o.lossyScale());
  st.wrap = static_cast<int>(bw * 0.94f);

  if (!w.inputButton.empty()) {
    // On-screen control: a round, see-through pad that steps aside (only its
    // rim stays) while a fighter is behind it.
    float fade = fadeFor(o, r, o.world().time().unscaledTime);
    // A pressed control keeps at least half its strength, so it stays visible under the thumb; an
    // untouched one can go down to 0.
    float keep = pressed ? 1.0f - 0.5f * fade : 1.0f - fade;
    float rad = std::min(bw, bh) * 0.5f * (pressed ? 0.93f : 1.0f);
    RGBA fill = pressed ? alpha(shade(face, 1.0f), std::min(1.0f, face.a / 255.0f * 2.2f)) : face;
    kept_.circle(g, {c.x, c.y + rad * 0.06f}, rad, alpha(RGBA{0, 0, 0, 50}, keep));
    kept_.circle(g, c, rad, alpha(fill, keep));
    kept_.ring(g, c, rad - ow, ow * 1.5f,
               RGBA{255, 255, 255, static_cast<std::uint8_t>(pressed ? 230 : 150)});
    // The label never vanishes: unpressed and with keep at 0 its opacity is 0.9 * 0.35 = 0.315.
    drawLabel(g, text, w.text, st, c, (pressed ? 1.0f : 0.9f) * (0.35f + 0.65f * keep),
              pressed ? 0.95f : 1.0f);
    return;
  }
  drawButtonFace(
      g, text, w.text, st, c, bw, bh, v,
      {.face = face, .label = label, .enabled = enabled, .pressed = pressed, .hovered = hovered});
}

void drawButtonFace(Gfx& g, TextRenderer& text, const std::string& s, TextStyle st, P c, float bw,
                    float bh, const View& v, ButtonLook look) {
  RGBA face = look.face, label = look.label;
  // Locked wins over pressed and hovered. Its alpha is cut to 178 at most, below the limit for
  // solid further down, so a locked button is always drawn flat.
  if (!look.enabled) {
    face = mix(face, RGBA{120, 120, 128, face.a}, 0.7f);
    face.a = static_cast<std::uint8_t>(face.a * 0.7f);
  } else if (look.pressed) {
    face = shade(face, 0.85f);
  } else if (look.hovered) {
    face = shade(face, 1.12f);
  }
  float ow = std::max(2.0f, 3.0f * v.canvasScale);
  float radius = std::min(bh * 0.32f, 26.0f * v.canvasScale);
  // Pressing moves the face down 4 units and cuts the depth from 6 to 2, so the base below stays
  // still (4 + 2 = 6) and the face seems to sink into it.
  float depth = (look.pressed ? 2.0f : 6.0f) * v.canvasScale;
  float x = c.x - bw / 2, y = c.y - bh / 2 + (look.pressed ? 4.0f * v.canvasScale : 0.0f);
  bool solid = face.a > 200;
  if (solid) {
    g.roundRect(x - ow, y - ow + depth, bw + 2 * ow, bh + 2 * ow, radius + ow, alpha(kInk, 0.9f));
    g.outlinedRoundRect(x, y, bw, bh, radius, ow, face, kInk);
    g.roundRect(x + ow, y + ow, bw - 2 * ow, bh * 0.42f, radius * 0.8f, RGBA{255, 255, 255, 46});
    g.roundRect(x, y + bh - depth * 0.8f, bw, depth * 0.8f, radius * 0.5f,
                alpha(shade(face, 0.7f), 0.8f));
  } else {
    g.roundRect(x, y, bw, bh, radius, face);
    g.roundRect(x + ow, y + ow, bw - 2 * ow, bh * 0.4f, radius * 0.8f, RGBA{255, 255, 255, 30});
  }
  float op = look.enabled ? 1.0f : 0.5f;
  if (!look.enabled) label = mix(label, RGBA{200, 200, 200, 255}, 0.5f);
  st.color = label;
  drawLabel(g, text, s, st, {c.x, y + bh / 2}, op);
}

namespace {

// The outline of a rounded rectangle, `width` wide inside its edges.
void frame(Gfx& g, float x, float y, float w, float h, float radius, float width, RGBA col) {
  // The corner radius must be at least the band's width, or the inner side of the corner would
  // have a negative radius.
  radius = std::clamp(radius, width, std::min(w, h) / 2);
  const float pi = 3.14159265f, mid = radius - width / 2;
  g.rect(x + radius, y, w - 2 * radius, width, col);
  g.rect(x + radius, y + h - width, w - 2 * radius, width, col);
  g.rect(x, y + radius, width, h - 2 * radius, col);
  g.rect(x + w - width, y + radius, width, h - 2 * radius, col);
  g.arc({x + radius, y + radius}, mid, width, pi, 1.5f * pi, col);
  g.arc({x + w - radius, y + radius}, mid, width, 1.5f * pi, 2 * pi, col);
  g.arc({x + w - radius, y + h - radius}, mid, width, 0, 0.5f * pi, col);
  g.arc({x + radius, y + h - radius}, mid, width, 0.5f * pi, pi, col);
}

}  // namespace

void drawFocus(Gfx& g, TextRenderer& text, const View& v, const WidgetRect& r,
               const std::string& reason) {
  const float s = v.canvasScale;
  const float gap = 5 * s, dark = std::max(2.0f, 3 * s), bright = std::max(3.0f, 5 * s);
  // At scale 1 this is 5 + 6 + 5 = 16 pixels on each side, of which the inner 5 are left free.
  const float out = gap + 2 * dark + bright;
  const P c = v.canvas(r.center);
  const float w = r.size.x * s + 2 * out, h = r.size.y * s + 2 * out;
  const float x = c.x - w / 2, y = c.y - h / 2;
  const float radius = std::min(h * 0.4f, 36 * s);
  // At scale 1 a dark band 11 wide comes first, then the bright one, 5 wide and 3 in from the
  // outer edge. That leaves 3 dark on both sides of it, so it stands out on light backgrounds too.
  frame(g, x, y, w, h, radius, 2 * dark + bright, alpha(kInk, 0.9f));
  frame(g, x + dark, y + dark, w - 2 * dark, h - 2 * dark, radius - dark, bright, hex(0xffd166));
  if (reason.empty()) return;
  // Why it is locked, under it (over it near the bottom), kept on screen.
  TextStyle st;
  st.px = std::max(8, static_cast<int>(26 * s * accessibility().textScale() + 0.5f));
  st.color = hex(0xffd166);
  st.outline = 0;
  st.rightToLeft = rightToLeftLayout();
  const SDL_Point size = text.measure(reason, st);
  const float pw = static_cast<float>(size.x) + 28 * s, ph = static_cast<float>(size.y) + 14 * s;
  float py = y + h + 6 * s;
  if (py + ph > static_cast<float>(v.h)) py = y - 6 * s - ph;
  // The inner max keeps the upper limit from falling under 4 when the pill is wider than the
  // window; std::clamp needs its limits in order.
  const float px = std::clamp(c.x - pw / 2, 4.0f, std::max(4.0f, static_cast<float>(v.w) - pw - 4));
  g.outlinedRoundRect(px, py, pw, ph, ph / 2, std::max(1.5f, 2.5f * s), RGBA{27, 26, 42, 240},
                      hex(0xffd166));
  g.flush();
  text.draw(g, reason, st, px + pw / 2, py + ph / 2);
}

void Hud::drawOwnButton(Gfx& g, TextRenderer& text, const OwnButton& b, const View& v,
                        const UiState& ui) {
  Widget look{.kind = WidgetKind::Button, .size = b.rect.size, .fontSize = 40};
  TextStyle st = labelStyle(look, v, {1, 1});
  float bw = b.rect.size.x * v.canvasScale, bh = b.rect.size.y * v.canvasScale;
  st.wrap = static_cast<int>(bw * 0.94f);
  drawButtonFace(g, text, b.label, st, v.canvas(b.rect.center), bw, bh, v,
                 {.face = rgba(b.face),
                  .label = RGBA{255, 255, 255, 255},
                  .pressed = ui.ownPressed == b.id,
                  .hovered = ui.ownHovered == b.id});
}

bool Hud::drawShapePicture(Gfx& g, GameObject& o, const Widget& w, const View& v, P at) {
  if (w.picture.empty()) return false;
  // One shape unit is 100 canvas units: the shape fills the widget's size.
  Vec2 s = o.lossyScale();
  float ppu = 100.0f * v.canvasScale;
  ShapeContext c;
  c.time = o.world().time().unscaledTime;
  c.size = {w.size.x * std::fabs(s.x) / 100.0f, w.size.y * std::fabs(s.y) / 100.0f};
  // A handgun is drawn by its length, and is as tall as it is long: keep it in the box.
  if (WeaponKind k = weaponKind(w.picture); k != WeaponKind::None && !twoHanded(k))
    c.size.x *= 0.6f;
  c.pixelsPerUnit = ppu;
  c.outline = std::max(1.5f, 3.0f * v.canvasScale);
  // Shapes have y up and pixels have y down, hence the negative scale on y.
  Affine m{ppu, 0, 0, -ppu, at.x, at.y};
  return drawShape(g, m, w.picture, rgba(w.color), c, SceneLook{});
}

bool Hud::drawToggle(Gfx& g, GameObject& o, const Widget& w, const View& v, P at) {
  if (w.picture != "toggle") return false;
  GameObject* button = o.parent();
  // The state comes from the object's own animator or, without one, from its parent's; with
  // neither, the switch shows off.
  const Animator* a = o.animator() ? o.animator() : button ? button->animator() : nullptr;
  const Widget* bw = button ? button->widget() : nullptr;
  const bool on = a && a->getBool("On");
  const bool enabled = !bw || bw->kind != WidgetKind::Button || bw->interactable;
  Vec2 s = o.lossyScale();
  const float width = w.size.x * std::fabs(s.x) * v.canvasScale;
  const float height = w.size.y * std::fabs(s.y) * v.canvasScale;
  const float ow = std::max(2.0f, 3.0f * v.canvasScale);
  RGBA track = on ? hex(0x06d6a0) : hex(0x3a506b);
  if (!enabled) track = mix(track, RGBA{90, 90, 98, 255}, 0.7f);
  const float r = height / 2;
  g.roundRect(at.x - width / 2, at.y - r + 4 * v.canvasScale, width, height, r, RGBA{0, 0, 0, 70});
  g.outlinedRoundRect(at.x - width / 2, at.y - r, width, height, r, ow, track, alpha(kInk, 0.9f));
  // The knob sits right when on (left in a right-to-left layout).
  float side = on ? 1.0f : -1.0f;
  if (mirrored(o)) side = -side;
  // The knob's centre stays one radius inside the end of the track: width 100 and height 40 put it
  // 30 from the middle.
  const P knob{at.x + side * (width / 2 - r), at.y};
  const RGBA face = enabled ? RGBA{255, 255, 255, 255} : RGBA{170, 170, 176, 255};
  g.circle(knob, r - ow * 1.6f, alpha(kInk, 0.9f));
  g.circle(knob, r - ow * 2.4f, face);
  return true;
}

void Hud::draw(Gfx& shown, Gfx* under, TextRenderer& text, World& world, const View& v,
               const UiState& ui) {
  double now = world.time().unscaledTime;
  kept_.nextFrame();
  fighters_.clear();
  for (GameObject* o : world.objects()) {
    const Sprite* sp = o->sprite();
    if (!sp || sp->shape != "fighter" || !o->activeInHierarchy()) continue;
    Vec2 s = o->lossyScale();
    // Half sizes of 0.7 and 0.6 make the box 1.4 times as wide and 1.2 times as tall as the
    // sprite, so a control starts to fade slightly before the sprite reaches it.
    Vec2 half{sp->size.x * std::fabs(s.x) * 0.7f, sp->size.y * std::fabs(s.y) * 0.6f};
    Vec2 a = v.toCanvas(v.world(o->position() - half)),
         b = v.toCanvas(v.world(o->position() + half));
    fighters_.push_back({(a + b) * 0.5f, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}});
  }
  const std::vector<GameObject*> widgets = screenWidgets(world);
  GameObject* cover = &shown == under ? nullptr : firstCovering(world, widgets);
  // Hidden widgets go to `under`; if that is null they are skipped until the cover is reached.
  Gfx* to = cover ? under : &shown;
  for (GameObject* o : widgets) {
    // Must come before the skip below: from the first shut panel on, everything goes to `shown`,
    // and with `to` null nothing else would bring drawing back.
    if (o == cover) to = &shown;
    if (!to || !drawnOnScreen(*o, &ui)) continue;
    Gfx& g = *to;
    drawWidget(g, text, world, *o, v, ui, now);
    // Drawn straight after its widget, which gives the stacking that ownButtonAt() assumes.
    for (const OwnButton& b : ui.own)
      if (b.after == o->ref()) drawOwnButton(g, text, b, v, ui);
  }
}

void Hud::drawWidget(Gfx& g, TextRenderer& text, World& world, GameObject& widget, const View& v,
                     const UiState& ui, double now) {
  GameObject* o = &widget;
  {
    const Widget& w = *o->widget();
    WidgetRect r = widgetRect(*o);
    P c = v.canvas(r.center);
    float bw = r.size.x * v.canvasScale, bh = r.size.y * v.canvasScale;
    float ow = std::max(2.0f, 3.0f * v.canvasScale);
    switch (w.kind) {
      case WidgetKind::Text:
        drawText(g, text, *o, v, ui, now, shutterFor(world, *o).opacity);
        break;
      case WidgetKind::Button:
        drawButton(g, text, *o, v, ui);
        break;
      case WidgetKind::Panel: {
        if (Shutter sh = shutterFor(world, *o); sh.active) {
          // A shutter: square, edge to edge, with a bright seam.
          P sc = v.canvas(r.center + sh.offset);
          RGBA fill = rgba(w.color);
          g.rect(sc.x - bw / 2, sc.y - bh / 2, bw, bh, fill);
          float seam = 6 * v.canvasScale;
          // The seam lies on the edge facing the centre: for a panel above it, that is the lower
          // edge, which has the larger y in pixels.
          float sy = o->localPosition().y > 0 ? sc.y + bh / 2 - seam : sc.y - bh / 2;
          g.rect(sc.x - bw / 2, sy, bw, seam, hex(0xffd166));
          break;
        }
        // Big panels dim the game behind them (once: not again inside another panel).
        if (isModalPanel(*o))
          g.rect(0, 0, static_cast<float>(v.w), static_cast<float>(v.h), RGBA{0, 0, 0, 90});
        RGBA fill = rgba(w.color);
        if (fill.a == 0) break;  // a clear backdrop: it only dims and catches touches
        float radius = 30 * v.canvasScale;
        g.roundRect(c.x - bw / 2 + 4, c.y - bh / 2 + 10 * v.canvasScale, bw, bh, radius,
                    RGBA{0, 0, 0, 80});
        g.outlinedRoundRect(c.x - bw / 2, c.y - bh / 2, bw, bh, radius, ow, fill,
                            alpha(kInk, 0.9f));
        g.roundRect(c.x - bw / 2 + ow * 2, c.y - bh / 2 + ow * 2, bw - ow * 4, 6 * v.canvasScale,
                    3 * v.canvasScale, RGBA{255, 255, 255, 40});
        if (!w.text.empty()) {
          TextStyle st = labelStyle(w, v, o->lossyScale());
          drawLabel(g, text, w.text, st, {c.x, c.y - bh / 2 + st.px * 1.1f});
        }
        break;
      }
      case WidgetKind::Image: {
        float fill = std::clamp(w.fill, 0.0f, 1.0f);
        RGBA col = rgba(w.color);
        float radius = std::min(bh * 0.5f, 10 * v.canvasScale);
        // Tried in this order, and the first that draws ends the search. A plain bar or box is
        // drawn when none of them takes the picture.
        bool picture = drawToggle(g, *o, w, v, c) ||
                       drawPicture(g, w.picture, c, bw, bh, col, ow) ||
                       drawShapePicture(g, *o, w, v, c);
        if (picture) {
          // A star, a coin, a weapon and the like: the picture is the whole image.
        } else if (fill < 1.0f) {
          g.outlinedRoundRect(c.x - bw / 2, c.y - bh / 2, bw, bh, radius, ow, RGBA{30, 26, 40, 200},
                              kInk);
          // A mirrored bar fills from the right: width 200 at 0.25 gives 50 pixels, starting 50 to
          // the right of the centre.
          float from = mirrored(*o) ? c.x + bw / 2 - bw * fill : c.x - bw / 2;
          if (fill > 0) g.roundRect(from, c.y - bh / 2, bw * fill, bh, radius, col);
        } else {
          g.roundRect(c.x - bw / 2, c.y - bh / 2, bw, bh, radius, col);
        }
        if (!w.text.empty()) drawLabel(g, text, w.text, labelStyle(w, v, o->lossyScale()), c);
        break;
      }
      case WidgetKind::Slider: {
        // A slider with no range shows empty.
        float span = w.maxValue - w.minValue;
        float k = span > 0 ? std::clamp((w.value - w.minValue) / span, 0.0f, 1.0f) : 0.0f;
        float th = std::max(6.0f, bh * 0.32f);
        float x0 = c.x - bw / 2;
        RGBA accent = isWhite(w.color) ? hex(0x3a86ff) : rgba(w.color);
        bool fromRight = mirrored(*o);
        float knobX = fromRight ? x0 + bw * (1 - k) : x0 + bw * k;
        // At least as wide as the track is high, so a small value still gets round ends.
        float filled = std::max(th, bw * k);
        g.outlinedRoundRect(x0, c.y - th / 2, bw, th, th / 2, ow, RGBA{30, 26, 40, 220}, kInk);
        if (k > 0)
          g.roundRect(fromRight ? x0 + bw - filled : x0, c.y - th / 2, filled, th, th / 2, accent);
        // One that cannot be dragged is a bar (the XP bar): no knob.
        if (!w.interactable) break;
        float kr = std::max(th * 0.9f, bh * 0.42f);
        g.outlinedCircle({knobX, c.y}, kr, ow, RGBA{250, 250, 255, 255}, kInk);
        break;
      }
      case WidgetKind::InputField: {
        bool focused = ui.focused == o->ref();
        g.outlinedRoundRect(c.x - bw / 2, c.y - bh / 2, bw, bh, 10 * v.canvasScale, ow,
                            focused ? RGBA{255, 255, 255, 255} : RGBA{236, 236, 242, 255},
                            focused ? hex(0x3a86ff) : kInk);
        TextStyle st = labelStyle(w, v, o->lossyScale());
        st.color = isWhite(w.textColor) ? hex(0x22222e) : rgba(w.textColor);
        st.outline = 0;
        SDL_Rect drawn = text.draw(g, w.text, st, c.x, c.y, 0);
        // The caret shows for the first 0.55 s of each second.
        if (focused && std::fmod(now, 1.0) < 0.55) {
          float cx = w.text.empty() ? c.x : static_cast<float>(drawn.x + drawn.w + 2);
          g.rect(cx, c.y - st.px * 0.5f, std::max(2.0f, 2 * v.canvasScale), st.px * 1.0f,
                 hex(0x22222e));
        }
        break;
      }
      case WidgetKind::Joystick: {
        float rad = std::min(bw, bh) * 0.5f;
        float fade = fadeFor(*o, r, now);
        bool held = ui.knobs.count({o->ref().index, o->ref().generation}) != 0;
        float keep = held ? 1.0f - 0.5f * fade : 1.0f - fade;
        RGBA base = alpha(rgba(w.color), keep);
        kept_.circle(g, c, rad, base);
        kept_.ring(g, c, rad - ow, ow * 1.5f, RGBA{255, 255, 255, 120});
        for (float dir : {-1.0f, 1.0f}) {
          P tip{c.x + dir * rad * 0.82f, c.y};
          g.tri(tip, {tip.x - dir * rad * 0.16f, c.y - rad * 0.14f},
                {tip.x - dir * rad * 0.16f, c.y + rad * 0.14f}, RGBA{255, 255, 255, 140});
        }
        Vec2 knob{};
        if (auto it = ui.knobs.find({o->ref().index, o->ref().generation}); it != ui.knobs.end())
          knob = it->second;
        P k = v.canvas(r.center + knob);
        kept_.circle(g, {k.x, k.y + rad * 0.05f}, rad * 0.42f, alpha(RGBA{0, 0, 0, 60}, keep));
        kept_.circle(g, k, rad * 0.4f, alpha(RGBA{255, 255, 255, 170}, keep));
        kept_.ring(g, k, rad * 0.4f, ow, RGBA{255, 255, 255, 150});
        break;
      }
      case WidgetKind::WorldText:
        break;
    }
  }
}

}  // namespace brawl::fe
