/*
 * Draws the arena: a generated backdrop, the sprites with their health bars, the effects and the
 * world texts. sceneChanged forgets the last scene and builds a new skyline; update then measures
 * what changed since the last frame (speed, health, deaths) and feeds the effects; draw paints
 * from that state, so update has to run first for the times to be current. What is known about an
 * object lives in a memory entry made on first use. Still parts are kept as pictures under a key
 * of what shapes them, and are drawn directly when a picture cannot be made.
 */
#include "frontend/arena.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "frontend/access.h"
#include "frontend/palette.h"
#include "frontend/shapes.h"
#include "frontend/text.h"
#include "platform/world.h"
#include "state/versus.h"

namespace brawl::fe {

namespace {

// The index fills the upper 32 bits and the generation the lower, so two references that share an
// index but differ in generation never share a memory entry or a picture.
std::uint64_t keyOf(const GameObject& o) {
  return (std::uint64_t{o.ref().index} << 32) | o.ref().generation;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isProjectile(const std::string& shape) {
  std::string s = lower(shape);
  return s == "bullet" || s == "projectile" || s == "ammo" || s == "shot" || s == "pellet" ||
         s == "rocket" || s == "missile" || s == "rpgrocket";
}

// Weighted brightness on the scale of the channels, 0 to 255. A sky top of (20, 24, 60) gives
// about 26, well under the limit of 90 below which the moon's marks and the stars are drawn.
float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The search starts at the parent, so a fighter is not its own ancestor; an object outside a
// fighter gives null.
GameObject* fighterAncestor(World& w, GameObject& o) {
  for (GameObject* p = o.parent(); p; p = p->parent())
    if (p->sprite() && p->sprite()->shape == "fighter") return p;
  return nullptr;
}

// The picture of the fighter a text rides on is hidden: it is dead.
bool holderHidden(const GameObject& o) {
  // The nearest ancestor with a sprite decides, whether it is a fighter or not. With none above it
  // the text counts as visible.
  for (GameObject* p = o.parent(); p; p = p->parent())
    if (const Sprite* sp = p->sprite()) return !sp->enabled;
  return false;
}

// A world text may carry a picture (a ball counter's ball), drawn just before
// its words at their height.
void drawWorldPicture(Gfx& g, TextRenderer& text, const View& v, GameObject& o, double time) {
  const Widget& w = *o.widget();
  if (w.picture.empty() || w.text.empty()) return;
  TextStyle st;
  // The size and outline follow the same formula as in drawWorldText; if they differ, the measured
  // width no longer fits the words and the picture drifts away from them.
  st.px = std::max(
      6, static_cast<int>(w.fontSize * v.canvasScale * std::fabs(o.lossyScale().y) + 0.5f));
  st.outline = std::max(1, st.px / 12);
  const float textWidth = static_cast<float>(text.measure(w.text, st).x);
  const auto unit = static_cast<float>(st.px);  // the picture is as tall as the words
  const P at = v.world(o.position());
  ShapeContext c;
  c.time = time;
  c.size = {0.8f, 0.8f};
  c.pixelsPerUnit = unit;
  c.outline = std::max(1.0f, unit * 0.06f);
  // The negative y scale turns the shape upright, as rows grow downwards on the screen. With words
  // 60 pixels wide and 20 high centred at x 400, their left edge is at 370 and the picture's
  // centre at 359.
  const Affine m{unit, 0, 0, -unit, at.x - textWidth / 2 - unit * 0.55f, at.y};
  drawShape(g, m, w.picture, rgba(w.textColor), c, SceneLook{});
}

}  // namespace

// Finds or creates an object's entry. update holds one of these references while it asks for the
// fighter's, so the container must keep references valid when it grows, as the node-based standard
// maps do.
ArenaRenderer::Memory& ArenaRenderer::memoryOf(GameObject& o) {
  auto [it, fresh] = memory_.try_emplace(keyOf(o));
  if (fresh) {
    it->second.firstSeen = time_;
    it->second.lastPos = o.position();
    // A fixed spread over 0 to 9.99 taken from the index, so that equal objects do not animate in
    // step: index 3 gives 23757, then 757, then 7.57.
    it->second.seed = static_cast<float>((o.ref().index * 7919u) % 1000) / 100.0f;
    it->second.fighter.seed = it->second.seed;
  }
  return it->second;
}

void ArenaRenderer::sceneChanged(World& world, const SceneInfo* info) {
  memory_.clear();
  pieces_.clear();
  fx_.clear();
  layers_.clear();
  stars_.clear();
  clouds_.clear();
  drift_ = 0;
  // A negative scene index counts as 0, which keeps the style remainder and the random seed in
  // range.
  int index = std::max(0, world.sceneIndex());
  std::string name = info ? lower(info->name) : std::string();
  auto has = [&](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (name.find(w) != std::string::npos) return true;
    return false;
  };
  // The word lists are tried in order and the first match wins, anywhere in the name: "Ice Town"
  // gets style 0 through "town" before "ice" is looked at. Without a matching name the index
  // chooses, so index 6 gives style 2.
  if (has({"roof", "city", "street", "neon", "town", "dock", "factory", "menu"}))
    style_ = 0;
  else if (has({"mount", "peak", "snow", "ice", "cliff"}))
    style_ = 1;
  else if (has({"forest", "wood", "jungle", "temple", "garden"}))
    style_ = 2;
  else if (has({"desert", "dune", "canyon", "sand", "mesa", "lava", "volcano"}))
    style_ = 3;
  else
    style_ = index % 4;

  // Seeded from the index and style alone, so a scene gets the same skyline at each visit. All
  // shapes draw from this one generator in turn: an added or dropped call to rnd changes
  // everything generated after it.
  std::mt19937 rng(1000u + static_cast<unsigned>(index) * 77u + static_cast<unsigned>(style_));
  auto rnd = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  for (int layer = 0; layer < 3; ++layer) {
    Silhouette s;
    s.layer = layer;
    // Layer 0 is the farthest. Parallax grows 0.06, 0.18, 0.30 while the typical height falls
    // 0.42, 0.30, 0.18, so nearer layers slide faster and leave the farther ones visible above
    // them.
    s.parallax = 0.06f + 0.12f * layer;
    float base = 0.42f - 0.12f * layer;   // typical height above the bottom of the view
    float rough = 0.12f + 0.03f * layer;  // how much it varies
    // A layer runs from -0.35 to at least 1.35 of the view's width, which leaves spare outline on
    // both sides for sliding. drawSilhouette and the picture width in drawBackdrop count on the
    // same 0.35 and 1.7.
    float x = -0.35f;
    bool blocks = style_ == 0 || (style_ == 3 && layer == 0);
    if (blocks) {
      while (x < 1.35f) {
        float w = rnd(0.035f, 0.09f) * (1 + 0.4f * layer);
        float h = base + rnd(-rough, rough) * (style_ == 3 ? 0.4f : 1.0f);
        // Two points at one height make a flat roof. The next block begins at this one's right
        // edge or just after it, so the jump between their heights is drawn as a wall.
        s.top.push_back({x, h});
        s.top.push_back({x + w, h});
        // A lit window is stored as four numbers in a row: left, bottom, right and top, as
        // fractions of the view with the height counted from the bottom.
        if (style_ == 0 && layer > 0) {
          // Lit windows in a grid on the nearer towers.
          for (float wy = h - 0.03f; wy > 0.08f; wy -= 0.045f)
            for (float wx = x + 0.012f; wx < x + w - 0.015f; wx += 0.022f)
              if (rnd(0, 1) < 0.33f)
                s.windows.insert(s.windows.end(), {wx, wy - 0.018f, wx + 0.01f, wy});
          if (rnd(0, 1) < 0.3f) {  // an antenna
            float ax = x + w * rnd(0.3f, 0.7f);
            s.top.back() = {x + w, h};
            // The antenna shares the window list. drawSilhouette tells it by its width, 0.003
            // against a window's 0.01 with the limit at 0.005, and paints it in the layer's
            // colour.
            s.windows.insert(s.windows.end(), {ax, h, ax + 0.003f, h + 0.05f});
          }
        }
        x += w + (style_ == 0 ? rnd(0.0f, 0.012f) : 0.0f);
      }
    } else {
      // Style 1 has peaks on the two far layers and pines in front, style 2 has hills behind two
      // layers of pines, and style 3 has hills on the layers in front of its blocks.
      int kind = style_ == 1 ? (layer == 2 ? 2 : 0) : style_ == 2 ? (layer == 0 ? 1 : 2) : 1;
      // 0 jagged peaks, 1 rolling hills, 2 pine trees
      float step = kind == 0 ? rnd(0.05f, 0.09f) : kind == 1 ? 0.02f : 0.0f;
      float phase = rnd(0, 6.28f);
      while (x < 1.35f) {
        if (kind == 0) {
          float h = base + rnd(-rough, rough * 1.3f);
          s.top.push_back({x, h});
          x += step;
          step = rnd(0.04f, 0.1f);
        } else if (kind == 1) {
          // The two waves add up to at most 0.8 of rough either way. On layer 1, with base 0.30
          // and rough 0.15, the hills stay between 0.18 and 0.42.
          float h = base + rough * 0.5f * std::sin(x * 7.0f + phase) +
                    rough * 0.3f * std::sin(x * 17.0f + phase * 2);
          s.top.push_back({x, h});
          x += step;
        } else {
          float w = rnd(0.025f, 0.045f) * (1 + 0.5f * layer);
          float h = base * 0.7f + rnd(0, rough);
          float trunk = base * 0.55f;
          s.top.push_back({x, trunk});
          s.top.push_back({x + w * 0.5f, h + rough * 0.6f});
          s.top.push_back({x + w, trunk});
          // Moving on by less than the tree's width makes neighbours overlap. The outline steps
          // back a little here, at trunk height on both ends.
          x += w * rnd(0.55f, 0.9f);
        }
      }
    }
    layers_.push_back(std::move(s));
  }
  // Heights count from the bottom of the view, so 0.5 to 1 keeps the stars in the upper half.
  for (int i = 0; i < 90; ++i) stars_.push_back({rnd(0, 1), rnd(0.5f, 1.0f)});
  for (int i = 0; i < 5; ++i) clouds_.push_back({rnd(0, 1.2f), rnd(0.62f, 0.9f)});
}

void ArenaRenderer::update(World& world, double dt) {
  time_ = world.time().time;
  lastDt_ = dt;
  fx_.update(dt);
  float sumX = 0;
  int fighters = 0;
  std::uint64_t frame = world.time().frame;
  for (GameObject* o : world.objects()) {
    if (const Widget* wt = o->widget();
        wt && wt->kind == WidgetKind::WorldText && o->activeInHierarchy())
      memoryOf(*o).lastFrame = frame;  // its age animates floating texts
    Sprite* sp = o->sprite();
    if (!sp || !o->activeInHierarchy()) continue;
    // Asked before memoryOf, which creates the entry and would make each object look known.
    bool fresh = memory_.find(keyOf(*o)) == memory_.end();
    Memory& m = memoryOf(*o);
    Vec2 pos = o->position();
    // A speed needs a position from an earlier frame, so a new object keeps its initial speed, and
    // a second call within one frame leaves it alone. Averaging with the old value smooths jitter:
    // from rest, a steady 8 units per second reads 4, then 6, then 7.
    if (dt > 0 && m.lastFrame != 0 && m.lastFrame != frame) {
      Vec2 v = (pos - m.lastPos) * static_cast<float>(1.0 / dt);
      m.vel = m.vel * 0.5f + v * 0.5f;
    }
    m.lastPos = pos;
    m.lastFrame = frame;
    // Shots already there in the first 0.3 s belong to the scene's start and get no muzzle flash.
    if (fresh && isProjectile(sp->shape) && world.time().time > 0.3)
      fx_.flash(pos, 0.45f, RGBA{255, 226, 120, 255});
    if (sp->shape == "fighter") {
      sumX += pos.x;
      ++fighters;
      // A fighter going down (its figure hidden, or lying dead) bursts apart.
      FighterMemory& f = m.fighter;
      bool down = !sp->enabled || readFighter(world, *o).dead;
      // The burst needs a fighter that was seen alive, so one hidden from the start does not
      // explode. The mark stays up while the fighter is down, giving one burst per death, and
      // drops when it is back up, so the next death bursts again.
      if (down && f.seenAlive && !f.burst)
        fx_.burst(pos, slotColour(slotOfTag(o->tag()), rgba(sp->color)), 28);
      f.burst = down && (f.burst || f.seenAlive);
      if (!down) f.seenAlive = true;
    }
    if (sp->shape == "healthbar") {
      float fill = o->widget() ? std::clamp(o->widget()->fill, 0.0f, 1.0f) : 1.0f;
      // A negative fill means the bar has not been read yet, so its first reading is not taken for
      // a hit. A real drop is noted on the fighter that owns the bar, not on the bar.
      if (m.fill >= 0 && fill < m.fill - 0.001f) {
        if (GameObject* f = fighterAncestor(world, *o)) {
          memoryOf(*f).fighter.hurtTime = time_;
          fx_.sparks(f->position() + Vec2{0, 0.3f}, RGBA{255, 255, 255, 255}, 9);
        }
      }
      // The shown fill jumps up with healing but sinks by 0.6 of the bar per second after a hit:
      // from full to 0.4 it trails for one second.
      if (m.shownFill < fill) m.shownFill = fill;
      m.shownFill = std::max(fill, m.shownFill - static_cast<float>(dt) * 0.6f);
      m.fill = fill;
    }
  }
  if (fighters > 0) {
    float target = sumX / fighters;
    // The backdrop follows the fighters' average x with a delay, about 2.4 % of the gap in a 16 ms
    // frame. The cap at 1 makes a very long frame land on the target instead of shooting past it.
    drift_ += (target - drift_) * std::min(1.0f, static_cast<float>(dt) * 1.5f);
  }
  // Forget what has not been seen for a while.
  if (frame % 120 == 0)
    for (auto it = memory_.begin(); it != memory_.end();)
      it = frame - it->second.lastFrame > 240 ? memory_.erase(it) : std::next(it);
}

void ArenaRenderer::drawSky(Gfx& g, float w, float h, const SceneLook& look) const {
  RGBA top = rgba(look.skyTop), bottom = rgba(look.skyBottom);
  // The two gradients meet in the same colour at 62 % of the height, so no edge shows. The lower
  // one is a pixel taller to cover rounding at the bottom.
  g.vGradient(0, 0, w, h * 0.62f, top, mix(top, bottom, 0.7f));
  g.vGradient(0, h * 0.62f, w, h * 0.38f + 1, mix(top, bottom, 0.7f), bottom);
}

// The colours drawSky's two gradients give each row of pixels, at its middle.
std::vector<RGBA> ArenaRenderer::skyRows(float h, const SceneLook& look) {
  RGBA top = rgba(look.skyTop), bottom = rgba(look.skyBottom), middle = mix(top, bottom, 0.7f);
  std::vector<RGBA> rows(static_cast<std::size_t>(std::max(1.0f, std::ceil(h))));
  // The split, the extra pixel and the middle colour repeat drawSky and have to change with it, or
  // the sky would look different when it is drawn without its picture.
  const float split = h * 0.62f, lower = h * 0.38f + 1;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    float at = static_cast<float>(y) + 0.5f;
    rows[y] = at < split ? mix(top, middle, at / split) : mix(middle, bottom, (at - split) / lower);
    // The rows are made opaque whatever alpha the scene's colours carry.
    rows[y].a = 255;
  }
  return rows;
}

void ArenaRenderer::drawSun(Gfx& g, float w, float h, const SceneLook& look) const {
  RGBA bottom = rgba(look.skyBottom);
  // Sun or moon, low in the sky, with a soft halo.
  P sun{w * 0.74f, h * 0.26f};
  RGBA sunCol = mix(bottom, RGBA{255, 248, 220, 255}, 0.82f);
  // Painted from the wide faint halo inwards, so that the solid disc lies on top.
  g.radial(sun, h * 0.2f, alpha(sunCol, 0.22f), alpha(sunCol, 0));
  g.radial(sun, h * 0.085f, alpha(sunCol, 0.5f), alpha(sunCol, 0));
  g.circle(sun, h * 0.05f, sunCol);
  if (luminance(look.skyTop) < 90) {  // a moon, then
    g.circle({sun.x - h * 0.014f, sun.y - h * 0.01f}, h * 0.012f, alpha(shade(sunCol, 0.9f), 0.6f));
    g.circle({sun.x + h * 0.016f, sun.y + h * 0.014f}, h * 0.008f,
             alpha(shade(sunCol, 0.9f), 0.6f));
  }
}

// One silhouetted layer, its left edge (view fraction -0.35) at x0 pixels and
// the view's row y0 at the top.
void ArenaRenderer::drawSilhouette(Gfx& g, const Silhouette& s, float w, float h, float x0,
                                   float y0, const SceneLook& look) const {
  RGBA bottom = rgba(look.skyBottom);
  RGBA far = mix(rgba(look.far), bottom, 0.4f), near = rgba(look.near);
  RGBA window = alpha(mix(bottom, RGBA{255, 230, 140, 255}, 0.65f), 0.55f);
  RGBA col = s.layer == 0 ? far : s.layer == 1 ? mix(far, near, 0.55f) : near;
  // Undoes the 0.35 margin: in a view 1000 pixels wide with x0 at 0, fraction 0 lands at 350 and
  // fraction 1 at 1350.
  auto X = [&](float fx) { return (fx + 0.35f) * w + x0; };
  auto Y = [&](float fy) { return (1 - fy) * h - y0; };
  const float foot = h - y0;
  // Each pair of neighbouring points becomes a quad down to the foot. Comparing i + 1 with the
  // size keeps an empty outline from wrapping round below zero.
  for (std::size_t i = 0; i + 1 < s.top.size(); ++i) {
    P a = s.top[i], b = s.top[i + 1];
    g.quad({X(a.x), Y(a.y)}, {X(b.x), Y(b.y)}, {X(b.x), foot}, {X(a.x), foot}, col);
  }
  for (std::size_t i = 0; i + 3 < s.windows.size(); i += 4) {
    float wx0 = X(s.windows[i]), wx1 = X(s.windows[i + 2]);
    float wy0 = Y(s.windows[i + 3]), wy1 = Y(s.windows[i + 1]);
    bool antenna = s.windows[i + 2] - s.windows[i] < 0.005f;
    g.rect(wx0, wy0, std::max(1.0f, wx1 - wx0), wy1 - wy0, antenna ? col : window);
  }
  // Haze at the foot of each layer keeps the depth.
  float hazeTop = Y(0.42f - 0.12f * s.layer);
  g.vGradient(X(-0.35f), hazeTop, 1.7f * w, foot - hazeTop, alpha(bottom, 0), alpha(bottom, 0.22f));
}

void ArenaRenderer::drawBackdrop(Gfx& g, const View& v, const SceneLook& look) {
  auto w = static_cast<float>(v.w), h = static_cast<float>(v.h);
  RGBA top = rgba(look.skyTop), bottom = rgba(look.skyBottom);
  SDL_Renderer* r = g.renderer();
  // The sky and each layer are pictures of their own, drawn once for the
  // scene and the window's size; the layers slide over the sky by whole pixels.
  // The sun or moon does not move either: it is part of the sky's picture.
  PictureKey skyKey;
  skyKey.add(look.skyTop).add(look.skyBottom);
  // The redraw is tried when the picture is stale; if it fails, the sky counts as not ready and is
  // drawn directly further down.
  const bool skyReady = !sky_.stale(skyKey.value(), v.w, v.h) ||
                        sky_.redrawOnRows(r, skyKey.value(), v.w, v.h, skyRows(h, look),
                                          [&](Gfx& p) { drawSun(p, w, h, look); });
  struct Layer {
    float x = 0;
    int y0 = 0;
    bool ready = false;
  };
  std::vector<Layer> placed(layers_.size());
  layerPictures_.resize(layers_.size());
  int layersTop = v.h;
  bool layersReady = true;
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const Silhouette& s = layers_[i];
    // The layer moves against the camera and the fighters. With a drift of 2, a camera at x 1,
    // parallax 0.18 and 60 pixels per unit it shifts by 1.7 * 0.18 * 60, about 18 pixels to the
    // left.
    float shift = -(drift_ * 0.6f + v.center.x * 0.5f) * s.parallax * v.ppu;
    // The picture spans the layer from its highest point to the bottom.
    float topY = 0.42f - 0.12f * s.layer;
    for (P p : s.top) topY = std::max(topY, p.y);
    for (std::size_t k = 3; k < s.windows.size(); k += 4) topY = std::max(topY, s.windows[k]);
    // Two spare rows above the highest point leave room for soft edges. With a height of 720 and a
    // top at 0.5 the picture begins at row 358.
    int y0 = std::max(0, static_cast<int>(std::floor((1 - topY) * h)) - 2);
    int pw = static_cast<int>(std::ceil(1.7f * w)) + 2, ph = v.h - y0;
    PictureKey key;
    // The slide is not part of the key, as it moves the finished picture without changing it.
    key.add(look.skyBottom).add(look.far).add(look.near).add(style_).add(i).add(y0);
    CachedPicture& pic = layerPictures_[i];
    placed[i].ready =
        !pic.stale(key.value(), pw, ph) || pic.redraw(r, key.value(), pw, ph, [&](Gfx& p) {
          drawSilhouette(p, s, w, h, 0, static_cast<float>(y0), look);
        });
    placed[i].x = std::round(shift - 0.35f * w);
    placed[i].y0 = y0;
    layersTop = std::min(layersTop, y0);
    layersReady = layersReady && placed[i].ready;
  }
  auto drawLayers = [&](Gfx& to) {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
      if (placed[i].ready)
        layerPictures_[i].compose(to, placed[i].x, static_cast<float>(placed[i].y0));
      else
        drawSilhouette(to, layers_[i], w, h, placed[i].x, 0, look);
    }
  };

  // Stars and clouds, which move, as pictures put in over the sky.
  auto t = static_cast<float>(time_);
  int lowest = 0;  // the lowest row a star or a cloud reaches
  auto drawStars = [&](Gfx& to) {
    if (luminance(look.skyTop) >= 90) return;
    const RGBA starInk{255, 252, 235, 255};
    starPictures_.resize(stars_.size());
    const P moon{w * 0.74f, h * 0.26f};
    const float moonR = h * 0.05f;
    for (std::size_t i = 0; i < stars_.size(); ++i) {
      // Each star twinkles at one of five speeds and with its own phase, between 0 and 1.
      float tw = 0.5f + 0.5f * std::sin(t * (1.5f + (i % 5) * 0.4f) + i * 1.7f);
      P s{stars_[i].x * w, (1 - stars_[i].y) * h};
      float rad = std::max(0.8f, h * (i % 7 == 0 ? 0.0024f : 0.0012f));
      // The moon, in the sky's picture, used to hide the stars behind it.
      if (len(s - moon) < moonR + rad) continue;
      // Higher stars twinkle brighter: the height factor runs from 0.2 in mid-view to 0.7 at the
      // top, so the opacity stays between 0.25 and about 0.64.
      RGBA col = alpha(starInk, 0.25f + 0.55f * tw * (stars_[i].y - 0.3f));
      // The picture keeps the star's place within its pixel.
      const float x0 = std::floor(s.x - rad) - 2, y0 = std::floor(s.y - rad) - 2;
      const int side = static_cast<int>(std::ceil(2 * rad)) + 6;
      lowest = std::max(lowest, static_cast<int>(y0) + side);
      PictureKey key;
      key.add(s).add(rad);
      CachedPicture& pic = starPictures_[i];
      // The picture holds the star at full strength and the twinkle is applied as opacity when it
      // is put in, so a change of brightness needs no repaint.
      if (!pic.stale(key.value(), side, side) ||
          pic.redrawInk(r, key.value(), side, side, starInk, [&](Gfx& p) {
            p.circle({s.x - x0, s.y - y0}, rad, starInk);
          }))
        pic.compose(to, x0, y0, col.a);
      else
        to.circle(s, rad, col);
    }
  };
  // Slow, flat-bottomed clouds.
  RGBA cloud = alpha(mix(mix(top, bottom, 0.5f), RGBA{255, 255, 255, 255}, 0.22f), 0.5f);
  auto drawClouds = [&](Gfx& to) {
    cloudPictures_.resize(clouds_.size());
    for (std::size_t i = 0; i < clouds_.size(); ++i) {
      // A cloud travels from -0.2 to 1.2 of the width and then starts again on the left. One
      // placed at 1.0 with the slowest speed is at 1.1 after 100 s and, having wrapped, at 0 after
      // 200 s.
      float cx = std::fmod(clouds_[i].x + t * 0.003f * (1 + i % 3), 1.4f) - 0.2f;
      P c{cx * w, (1 - clouds_[i].y) * h};
      float s = h * (0.022f + 0.008f * (i % 3));
      auto paintCloud = [&](Gfx& p, P at) {
        p.roundRect(at.x - s * 2.6f, at.y - s * 0.5f, s * 5.2f, s, s * 0.5f, cloud);
        p.circle({at.x - s * 0.9f, at.y - s * 0.5f}, s * 0.85f, cloud);
        p.circle({at.x + s * 0.5f, at.y - s * 0.7f}, s * 1.15f, cloud);
      };
      // The picture holds the cloud from 2.6 s left of its point to 2.6 s
      // right, 1.85 s above to 0.5 s below, and moves by whole pixels.
      const P inside{s * 2.6f + 3, s * 1.85f + 3};
      const int pw = static_cast<int>(std::ceil(s * 5.2f)) + 7;
      const int ph = static_cast<int>(std::ceil(s * 2.35f)) + 7;
      const P at{std::round(c.x - inside.x), std::round(c.y - inside.y)};
      lowest = std::max(lowest, static_cast<int>(at.y) + ph);
      PictureKey key;
      key.add(cloud).add(s);
      CachedPicture& pic = cloudPictures_[i];
      if (!pic.stale(key.value(), pw, ph) ||
          pic.redrawInk(r, key.value(), pw, ph, cloud, [&](Gfx& p) { paintCloud(p, inside); }))
        pic.compose(to, at.x, at.y);
      else
        paintCloud(to, c);
    }
  };

  // Stars and clouds above every layer (as they are in every arena) go over
  // one picture of the sky with its layers where they stand, drawn again
  // only when a layer slides by a pixel.
  Gfx probe(r);
  // A rehearsal whose output is thrown away: it finds the lowest row the stars and clouds reach
  // and gets their pictures ready, so the path below is chosen before anything is drawn to g.
  probe.setRecording(true);
  drawStars(probe);
  drawClouds(probe);
  probe.discard();
  if (skyReady && layersReady && lowest <= layersTop) {
    PictureKey key;
    // The versions stand for the contents, so repainting the sky or a layer also renews the
    // combined picture.
    key.add(sky_.version());
    for (std::size_t i = 0; i < layers_.size(); ++i)
      key.add(layerPictures_[i].version()).add(placed[i].x);
    if (!background_.stale(key.value(), v.w, v.h) || background_.redraw(
                                                         r, key.value(), v.w, v.h,
                                                         [&](Gfx& p) {
                                                           sky_.compose(p, 0, 0);
                                                           drawLayers(p);
                                                         },
                                                         true)) {
      background_.compose(g, 0, 0);
      drawStars(g);
      drawClouds(g);
      return;
    }
  }
  // Taken when a picture is missing or a star or cloud reaches down to the layers. The layers then
  // go last, so that they cover what is behind them.
  if (skyReady) {
    sky_.compose(g, 0, 0);
  } else {
    drawSky(g, w, h, look);
    drawSun(g, w, h, look);
  }
  drawStars(g);
  drawClouds(g);
  drawLayers(g);
}

bool ArenaRenderer::drawPiece(Gfx& g, const View& v, GameObject& o, const ShapeContext& c,
                              const SceneLook& look) {
  const Sprite& sp = *o.sprite();
  static constexpr std::string_view kPieces[] = {"ground", "platform", "wall", "box",
                                                 "crate",  "hole",     "pit"};
  // False tells draw to paint the object itself, both for shapes not listed here and when no
  // picture could be made.
  if (std::find(std::begin(kPieces), std::end(kPieces), sp.shape) == std::end(kPieces))
    return false;
  const Vec2 scale = o.lossyScale();
  const float rotation = o.rotation();
  const Affine tm = v.objectTransform(o.position(), rotation, scale);
  // The picture holds the piece's corners, its outline and the drips on its top.
  const float hw = sp.size.x * 0.5f, hh = sp.size.y * 0.5f;
  // All four corners are transformed because a turned piece reaches beyond its unturned box; the
  // smallest upright rectangle around them sizes the picture.
  const P corners[4] = {tm(-hw, -hh), tm(hw, -hh), tm(hw, hh), tm(-hw, hh)};
  P lo = corners[0], hi = corners[0];
  for (P p : corners) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const float margin = c.outline * 1.2f + 0.16f * v.ppu + 3;
  const float x0 = std::floor(lo.x - margin), y0 = std::floor(lo.y - margin);
  // The size does not depend on where the piece is, so a moving one keeps its picture.
  const int pw = static_cast<int>(std::ceil(hi.x - lo.x + 2 * margin)) + 1;
  const int ph = static_cast<int>(std::ceil(hi.y - lo.y + 2 * margin)) + 1;
  PictureKey key;
  // Position and time are left out: a piece that moves keeps its picture, while a turn, a new
  // colour or a different zoom paints it again.
  key.add(sp.shape).add(sp.size).add(scale).add(rotation).add(sp.color).add(look.ground);
  key.add(look.groundTop).add(look.near).add(c.seed).add(v.ppu).add(c.outline);
  const P at = v.world(o.position());
  Piece& piece = pieces_[keyOf(o)];
  piece.lastFrame = drawnFrames_;
  if (piece.picture.stale(key.value(), pw, ph)) {
    const Affine local = Affine::translate(-x0, -y0) * tm;
    auto paint = [&](Gfx& p) { drawShape(p, local, sp.shape, rgba(sp.color), c, look); };
    if (!piece.picture.redraw(g.renderer(), key.value(), pw, ph, paint)) {
      // This destroys the entry that piece refers to, so nothing may touch piece afterwards.
      pieces_.erase(keyOf(o));
      return false;
    }
    // Kept from the moment of painting and added to the current position, so the margin around the
    // piece stays the same as it moves.
    piece.offset = {x0 - at.x, y0 - at.y};
  }
  piece.picture.compose(g, std::round(at.x + piece.offset.x), std::round(at.y + piece.offset.y));
  return true;
}

namespace {
// What the lit DASH button tells: the player's dash is ready; none where
// there is no dash button (the menu's demo fight).
std::optional<bool> dashReady(World& world) {
  // The first widget bound to "Dash" decides, in the world's object order.
  for (GameObject* o : world.objects())
    if (const Widget* w = o->widget(); w && w->inputButton == "Dash") return w->interactable;
  return std::nullopt;
}
}  // namespace

void ArenaRenderer::drawHealthBar(Gfx& g, TextRenderer& text, const View& v, GameObject& o,
                                  Memory& m) {
  const Sprite& sp = *o.sprite();
  const Widget* wd = o.widget();
  float fill = wd ? std::clamp(wd->fill, 0.0f, 1.0f) : 1.0f;
  RGBA col = wd ? rgba(wd->color) : rgba(sp.color);
  GameObject* fighter = fighterAncestor(o.world(), o);
  int slot = fighter ? slotOfTag(fighter->tag()) : -1;
  col = barColour(slot, col);
  col.a = 255;
  Vec2 s = o.lossyScale();
  // The minimum of 1.3 by 0.3 world units keeps the bar of a small or shrunken object readable.
  float bw = std::max(sp.size.x * std::fabs(s.x) * 1.2f, 1.3f) * v.ppu;
  float bh = std::max(sp.size.y * std::fabs(s.y) * 1.6f, 0.3f) * v.ppu;
  P c = v.world(o.position());
  float x = c.x - bw / 2, y = c.y - bh / 2, ow = std::max(1.5f, bh * 0.16f), r = bh * 0.5f;
  g.roundRect(x - ow + 1, y - ow + 3, bw + 2 * ow, bh + 2 * ow, r + ow, RGBA{0, 0, 0, 70});
  g.outlinedRoundRect(x, y, bw, bh, r, ow, RGBA{30, 26, 40, 230}, kInk);
  // A negative shown fill means update has not read this bar yet, so no trail is drawn.
  float ghost = m.shownFill < 0 ? fill : m.shownFill;
  // Drawn under the real fill, so just the lost part shows: with 0.4 left and 0.7 still shown, a
  // pale strip covers the 0.3 between them.
  if (ghost > fill) g.roundRect(x, y, bw * ghost, bh, r, RGBA{255, 245, 235, 220});
  if (fill > 0) {
    // At least as wide as it is high, so the round ends keep their shape when little health is
    // left. At zero nothing is drawn.
    g.roundRect(x, y, std::max(bh, bw * fill), bh, r, col);
    g.roundRect(x + bh * 0.25f, y + bh * 0.14f, std::max(0.0f, bw * fill - bh * 0.5f), bh * 0.28f,
                bh * 0.14f, alpha(shade(col, 1.5f), 0.7f));
  }
  // The slot's shape at the bar's start, in its colour, with the safe palette.
  if (accessibility().safePalette && slot >= 0)
    drawCue(g, {x - bh * 0.9f, c.y}, bh * 0.85f, kSafePalette.cues[static_cast<std::size_t>(slot)],
            col, kInk);
  const bool person =
      slot >= 0 && state::versus::on() && state::versus::seat(slot) == state::versus::Seat::Person;
  // The dash mark: the player's lit DASH button, or in versus each person's
  // dash readiness.
  bool showDash = false, ready = false;
  if (dashMark_ && state::versus::on() && person) {
    showDash = true;
    ready = state::versus::match().dashReady[static_cast<std::size_t>(slot)];
  } else if (dashMark_ && !state::versus::on() && slot == 0) {
    if (std::optional<bool> lit = dashReady(o.world())) {
      showDash = true;
      ready = *lit;
    }
  }
  if (person) {
    // A person's fighter carries its place's name in its colour, with its
    // shape of the colour-blind palette, over its bar.
    TextStyle st;
    st.px = std::max(9, static_cast<int>(bh * 1.9f));
    // fighter cannot be null here: person requires a slot of 0 or more, which needs a fighter
    // above the bar.
    st.color = shade(
        slotColour(slot, rgba(fighter->sprite() ? fighter->sprite()->color : sp.color)), 1.15f);
    st.outline = std::max(1, st.px / 9);
    const std::string name = "P" + std::to_string(slot + 1);
    const float tw = static_cast<float>(text.measure(name, st).x);
    const float ly = y - ow - st.px * 0.62f;
    const float cue = st.px * 0.42f;
    drawCue(g, {c.x - tw / 2 - cue * 1.2f, ly}, cue,
            kSafePalette.cues[static_cast<std::size_t>(slot)], st.color, kInk);
    text.draw(g, name, st, c.x + cue * 0.6f, ly);
  }
  if (showDash) {
    // Gold with a double chevron while the dash is ready, grey while it cools down.
    const float r = std::max(3.0f, bh * 1.05f);
    const P m{x + bw + ow + r * 1.25f, c.y};
    g.outlinedCircle(m, r, ow, ready ? hex(0xffd166) : RGBA{90, 90, 102, 255}, kInk);
    const RGBA ink = ready ? kInk : RGBA{150, 150, 160, 255};
    for (float dx : {-0.32f, 0.18f}) {
      const P tip{m.x + (dx + 0.2f) * r, m.y};
      g.line({tip.x - 0.3f * r, m.y - 0.42f * r}, tip, std::max(1.5f, r * 0.2f), ink);
      g.line({tip.x - 0.3f * r, m.y + 0.42f * r}, tip, std::max(1.5f, r * 0.2f), ink);
    }
  }
}

void ArenaRenderer::drawShadow(Gfx& g, const View& v, GameObject& o,
                               const std::vector<Floor>& floors) {
  const Sprite& sp = *o.sprite();
  Vec2 p = o.position();
  float feet = p.y - sp.size.y * std::fabs(o.lossyScale().y) * 0.5f;
  const Floor* best = nullptr;
  // Picks the highest floor under the fighter's centre. The allowance of 0.15 still accepts a
  // floor the feet have sunk into slightly, which would otherwise pass the shadow to a lower one.
  for (auto& f : floors)
    if (p.x >= f.x0 && p.x <= f.x1 && f.top <= feet + 0.15f && (!best || f.top > best->top))
      best = &f;
  if (!best) return;
  float height = feet - best->top;
  // The shadow shrinks and fades with height and is gone at 6 units. At 3 units k is 0.5, so its
  // half-width is 0.625 of the sprite's width and its alpha 35.
  float k = std::clamp(1.0f - height / 6.0f, 0.0f, 1.0f);
  if (k <= 0) return;
  P c = v.world({p.x, best->top});
  float rx = sp.size.x * (0.45f + 0.35f * k) * v.ppu, ry = rx * 0.22f;
  P pts[28];
  for (int i = 0; i < 28; ++i) {
    float a = 6.2831853f * i / 28;
    pts[i] = {c.x + rx * std::cos(a), c.y + ry * std::sin(a)};
  }
  g.poly(pts, 28, RGBA{0, 0, 0, static_cast<std::uint8_t>(70 * k)});
}

void ArenaRenderer::drawWorldText(Gfx& g, TextRenderer& text, const View& v, GameObject& o) {
  const Widget& w = *o.widget();
  if (w.text.empty()) return;
  TextStyle st;
  Vec2 s = o.lossyScale();
  st.px = std::max(6, static_cast<int>(w.fontSize * v.canvasScale * std::fabs(s.y) + 0.5f));
  st.color = rgba(w.textColor);
  st.outline = std::max(1, st.px / 12);
  st.rightToLeft = w.rightToLeft;
  Vec2 pos = o.position();
  float opacity = w.textColor.a / 255.0f, scale = 1.0f;
  if (o.getByType("EffectDamageText")) {
    // A damage text pops, drifts up and fades.
    auto age = static_cast<float>(time_ - memoryOf(o).firstSeen);
    // It rises quickly and then slows towards 1.4 units; after 0.25 s it has climbed about 0.88.
    pos.y += 1.4f * (1.0f - std::exp(-age * 4.0f));
    // Starts at one and a half times its size and settles to normal within 0.15 s.
    scale = 1.0f + 0.5f * std::max(0.0f, 1.0f - age / 0.15f);
    // Fully visible for 0.45 s, then fading to nothing at 0.8 s.
    opacity *= std::clamp(1.0f - (age - 0.45f) / 0.35f, 0.0f, 1.0f);
    st.outline = std::max(2, st.px / 8);
  }
  P at = v.world(pos);
  text.draw(g, w.text, st, at.x, at.y, 0, opacity, scale);
}

void ArenaRenderer::draw(Gfx& g, TextRenderer& text, World& world, const View& v,
                         const SceneLook& look) {
  // drawPiece stamps its entries with this count, which is how the clean-up below knows what was
  // drawn lately.
  ++drawnFrames_;
  // Pictures of pieces gone from the scene go too.
  if (drawnFrames_ % 120 == 0)
    for (auto it = pieces_.begin(); it != pieces_.end();)
      it = drawnFrames_ - it->second.lastFrame > 240 ? pieces_.erase(it) : std::next(it);
  drawBackdrop(g, v, look);
  struct Item {
    int order;
    std::size_t seq;
    GameObject* o;
  };
  std::vector<Item> items;
  std::vector<GameObject*> texts;
  std::size_t seq = 0;
  for (GameObject* o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    if (o->sprite()) items.push_back({o->sprite()->order, seq++, o});
    if (o->widget() && o->widget()->kind == WidgetKind::WorldText) texts.push_back(o);
  }
  // What a fighter can stand on, for its shadow: the tops of the arena pieces.
  std::vector<Floor> floors;
  // Collected before anything is drawn, since a fighter early in the order may stand on a piece
  // that comes later.
  for (auto& it : items) {
    const Sprite& sp = *it.o->sprite();
    if (sp.shape != "ground" && sp.shape != "platform" && sp.shape != "shuttle" &&
        sp.shape != "box")
      continue;
    Vec2 p = it.o->position(), s = it.o->lossyScale();
    float hw = sp.size.x * std::fabs(s.x) * 0.5f, hh = sp.size.y * std::fabs(s.y) * 0.5f;
    floors.push_back({p.x - hw, p.x + hw, p.y + hh});
  }
  // The sort is stable, so sprites of equal order keep the world's sequence and do not swap places
  // from frame to frame.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.order < b.order; });
  for (auto& it : items) {
    GameObject& o = *it.o;
    const Sprite& sp = *o.sprite();
    // A hidden picture is not drawn; a fighter's own figure shows its death.
    if (!sp.enabled && sp.shape != "fighter") continue;
    Memory& m = memoryOf(o);
    if (sp.shape == "fighter") {
      drawShadow(g, v, o, floors);
      drawFighter(g, v, world, o, m.fighter, fx_, time_, lastDt_);
      continue;
    }
    if (sp.shape == "healthbar") {
      drawHealthBar(g, text, v, o, m);
      continue;
    }
    ShapeContext c;
    c.time = time_;
    c.age = time_ - m.firstSeen;
    // Projectiles are moved by hand: their bodies report no velocity.
    const Vec2 bodyVelocity = o.body() ? o.body()->velocity() : Vec2{};
    // A body that is almost at rest falls back to the speed update measured from positions.
    c.velocity = bodyVelocity.length() > 0.01f ? bodyVelocity : m.vel;
    c.size = sp.size;
    c.pixelsPerUnit = v.ppu;
    c.outline = std::max(1.5f, v.ppu * 0.06f);
    c.seed = m.seed;
    Affine tm = v.objectTransform(o.position(), o.rotation(), o.lossyScale());
    const bool weapon = weaponKind(sp.shape) != WeaponKind::None;
    // A weapon in a hand has no body of its own; one lying in the arena has.
    c.gripAtOrigin = weapon && !o.body();
    if (weapon && o.body() && !fighterAncestor(world, o)) {
      // A weapon lying in the arena glows a little, so it reads as a pick-up.
      float pulse = 0.8f + 0.2f * static_cast<float>(std::sin(time_ * 4 + m.seed));
      g.radial(v.world(o.position()), std::max(sp.size.x, 0.8f) * 0.75f * v.ppu,
               RGBA{255, 244, 200, static_cast<std::uint8_t>(90 * pulse)}, RGBA{255, 244, 200, 0});
    }
    if (drawPiece(g, v, o, c, look)) continue;
    if (!drawShape(g, tm, sp.shape, rgba(sp.color), c, look)) {
      // A shape that drawShape does not know appears as a plain box of its size and colour rather
      // than vanishing.
      Pen p{g, tm, c.outline};
      p.box(-sp.size.x / 2, -sp.size.y / 2, sp.size.x / 2, sp.size.y / 2, rgba(sp.color));
    }
  }
  // The effects cover all sprites but stay under the texts, which remain readable.
  fx_.draw(g, v);
  for (GameObject* o : texts) {
    // Texts with a picture disappear with their hidden holder; those without one, such as damage
    // numbers, are still drawn.
    if (!o->widget()->picture.empty() && holderHidden(*o)) continue;
    drawWorldPicture(g, text, v, *o, time_);
    drawWorldText(g, text, v, *o);
  }
}

}  // namespace brawl::fe
