/*
 * Moves a keyboard or controller focus among the rectangles a screen offers, and turns SDL events
 * into the requests that drive it. NavInput::take() and tick() yield Nav values, and
 * Focus::apply() carries one out after refreshing its copy of the screen through show(). The focus
 * is kept as an id, because show() replaces the target list; target() looks it up again, and the
 * last rectangle serves when that id is gone. Positions are in canvas units with y growing
 * upwards. Held directions repeat by elapsed time, so tick() must be called regularly.
 */
#include "frontend/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace brawl::fe {

namespace {

struct Edges {
  float left, right, bottom, top;
};
Edges edges(const WidgetRect& r) {
  return {r.center.x - r.size.x / 2, r.center.x + r.size.x / 2, r.center.y - r.size.y / 2,
          r.center.y + r.size.y / 2};
}

// How far apart two intervals are (0 when they overlap).
float gapBetween(float a0, float a1, float b0, float b1) {
  // When the intervals overlap, the later start lies before the earlier end and the difference is
  // negative, so it is cut to 0. For 0..10 and 14..20 it is 14 - 10 = 4.
  return std::max(0.0f, std::max(a0, b0) - std::min(a1, b1));
}

}  // namespace

const FocusTarget* Focus::target() const {
  if (!current_) return nullptr;
  for (const FocusTarget& t : targets_)
    if (t.id == *current_) return &t;
  return nullptr;
}

std::vector<std::size_t> Focus::readingOrder() const {
  // Rows from the top; within a row from the left (from the right in Arabic).
  std::vector<std::size_t> order(targets_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return targets_[a].rect.center.y > targets_[b].rect.center.y;
  });
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < order.size();) {
    const WidgetRect& first = targets_[order[i]].rect;
    std::size_t j = i;
    // Heights are compared with the row's first target, not the previous one, so a slanting line
    // of targets cannot drift into one row. With heights 80 and 60 the limit is 30: a centre 25
    // lower joins, one 35 lower starts the next row.
    while (j < order.size() && first.center.y - targets_[order[j]].rect.center.y <
                                   0.5f * std::min(first.size.y, targets_[order[j]].rect.size.y))
      ++j;
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(i),
                     order.begin() + static_cast<std::ptrdiff_t>(j),
                     [&](std::size_t a, std::size_t b) {
                       float xa = targets_[a].rect.center.x, xb = targets_[b].rect.center.x;
                       return rightToLeft_ ? xa > xb : xa < xb;
                     });
    out.insert(out.end(), order.begin() + static_cast<std::ptrdiff_t>(i),
               order.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
  return out;
}

std::uint64_t Focus::preferred() const {
  // The main button, then what can be pressed, a way back last, then what is locked.
  auto rank = [](const FocusTarget& t) {
    int r = t.main ? 0 : t.back ? 2 : 1;
    // Locked targets take 3 to 5, so even a way back (2) is chosen before a locked main button
    // (3).
    return t.enabled ? r : 3 + r;
  };
  std::uint64_t best = 0;
  int bestRank = std::numeric_limits<int>::max();
  for (std::size_t i : readingOrder())
    if (int r = rank(targets_[i]); r < bestRank) {
      bestRank = r;
      best = targets_[i].id;
    }
  return best;
}

void Focus::show(const FocusScreen& screen) {
  if (screen.scope != scope_) {
    // Must run before scope_ changes, as it files the focus under the screen being left.
    if (current_) left_[scope_] = *current_;
    scope_ = screen.scope;
    current_.reset();
    lastRect_.reset();
    // The remembered id may no longer be among the new targets. lastRect_ was cleared, so the code
    // below then falls back to preferred() instead of measuring from another screen's rectangle.
    if (auto it = left_.find(scope_); it != left_.end()) current_ = it->second;
  }
  targets_ = screen.targets;
  rightToLeft_ = screen.rightToLeft;
  if (targets_.empty()) {
    current_.reset();
    return;
  }
  if (const FocusTarget* t = target()) {
    lastRect_ = t->rect;
    return;
  }
  if (current_ && lastRect_) {
    // The focused one went (a page changed, a button was removed): the
    // nearest one takes over.
    float best = std::numeric_limits<float>::max();
    for (const FocusTarget& t : targets_)
      if (float d = (t.rect.center - lastRect_->center).length(); d < best) {
        best = d;
        current_ = t.id;
      }
  } else {
    current_ = preferred();
  }
  lastRect_ = target()->rect;
}

bool Focus::take(std::uint64_t id) {
  for (const FocusTarget& t : targets_)
    if (t.id == id) {
      current_ = id;
      lastRect_ = t.rect;
      return true;
    }
  return false;
}

bool Focus::move(Nav direction) {
  const FocusTarget* from = target();
  if (!from) return false;
  const Edges a = edges(from->rect);
  const bool horizontal = direction == Nav::Left || direction == Nav::Right;
  const float sign = direction == Nav::Right || direction == Nav::Up ? 1.0f : -1.0f;
  const FocusTarget* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const FocusTarget& t : targets_) {
    if (t.id == from->id) continue;
    const Edges b = edges(t.rect);
    Vec2 d = t.rect.center - from->rect.center;
    // A target level with the focus gives about 0 here and must not count as lying that way.
    float ahead = horizontal ? d.x * sign : d.y * sign;
    if (ahead <= 1.0f) continue;  // not that way
    // The gap to cross that way, and how far off to the side it lies: one in
    // line wins over a nearer one off to the side.
    float along = horizontal ? gapBetween(a.left, a.right, b.left, b.right)
                             : gapBetween(a.bottom, a.top, b.bottom, b.top);
    float aside = horizontal ? gapBetween(a.bottom, a.top, b.bottom, b.top)
                             : gapBetween(a.left, a.right, b.left, b.right);
    float offCentre = std::fabs(horizontal ? d.y : d.x);
    // A target in line and 100 away scores 100, while one 40 away but 50 off to the side, with
    // centres 90 apart sideways, scores 40 + 100 + 9 = 149 and loses.
    float score = along + 2.0f * aside + 0.1f * offCentre;
    if (score < bestScore) {
      bestScore = score;
      best = &t;
    }
  }
  if (!best) return false;
  current_ = best->id;
  lastRect_ = best->rect;
  return true;
}

void Focus::cycle(int step) {
  if (targets_.empty()) return;
  std::vector<std::size_t> order = readingOrder();
  auto at = std::find_if(order.begin(), order.end(),
                         [&](std::size_t i) { return current_ && targets_[i].id == *current_; });
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  // With no focus in the list, the start is placed so that one step forward gives the first (-1 +
  // 1 = 0) and one step back gives the last (0 - 1, wrapped).
  std::ptrdiff_t i = at == order.end() ? (step > 0 ? -1 : 0) : at - order.begin();
  // In C++ % keeps the sign of its left side, so n is added before the second %. With n = 5, -1
  // becomes 4.
  i = ((i + step) % n + n) % n;
  current_ = targets_[order[static_cast<std::size_t>(i)]].id;
  lastRect_ = targets_[order[static_cast<std::size_t>(i)]].rect;
}

bool Focus::apply(const FocusScreen& screen, Nav nav) {
  show(screen);
  const FocusTarget* t = target();
  switch (nav) {
    case Nav::Left:
    case Nav::Right:
      // A locked slider, or a screen without adjust, goes on to move(), so the focus can still
      // leave it.
      if (t && t->slider && t->enabled && screen.adjust) {
        // A slider grows the way it fills: to the left in Arabic.
        int step = nav == Nav::Right ? 1 : -1;
        screen.adjust(*t, screen.rightToLeft ? -step : step);
        return true;
      }
      return move(nav);
    case Nav::Up:
    case Nav::Down:
      return move(nav);
    case Nav::Next:
    case Nav::Previous:
      cycle(nav == Nav::Next ? 1 : -1);
      return t != nullptr;
    case Nav::Press:
      if (!t || !t->enabled || !screen.press) return false;
      screen.press(*t);
      return true;
    case Nav::Back:
      for (const FocusTarget& b : targets_)
        if (b.back && b.enabled && screen.press) {
          current_ = b.id;
          screen.press(b);
          return true;
        }
      return false;
  }
  return false;
}

// ------------------------------------------------------------------ input

namespace {

constexpr std::int64_t kPadSource = std::int64_t{1} << 40;

// Gives each pad 64 numbers: buttons use their own number and the stick uses 63. Pad 2 with button
// 3 gives kPadSource + 131. Keys use their bare scancode, far below kPadSource, so the two cannot
// clash.
std::int64_t padSource(SDL_JoystickID pad, int what) {
  return kPadSource + static_cast<std::int64_t>(pad) * 64 + what;
}

std::optional<Nav> keyNav(const SDL_Keysym& k) {
  switch (k.scancode) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W:
      return Nav::Up;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S:
      return Nav::Down;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A:
      return Nav::Left;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D:
      return Nav::Right;
    case SDL_SCANCODE_TAB:
      return (k.mod & KMOD_SHIFT) ? Nav::Previous : Nav::Next;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE:
      return Nav::Press;
    case SDL_SCANCODE_ESCAPE:
      return Nav::Back;
    default:
      return std::nullopt;
  }
}

std::optional<Nav> padNav(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Nav::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Nav::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Nav::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Nav::Right;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return Nav::Previous;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return Nav::Next;
    case SDL_CONTROLLER_BUTTON_A:
      return Nav::Press;
    case SDL_CONTROLLER_BUTTON_B:
      return Nav::Back;
    default:
      return std::nullopt;
  }
}

bool repeats(Nav n) { return n != Nav::Press && n != Nav::Back; }

}  // namespace

// One direction is held at a time and the newest replaces it. Press and Back leave it alone, so a
// held arrow goes on repeating through them.
void NavInput::hold(std::int64_t source, Nav nav) {
  if (repeats(nav)) held_ = Held{source, nav, kFirstRepeat};
}

// Releasing an older key changes nothing: with Left held and then Up pressed, letting go of Left
// keeps Up repeating.
void NavInput::let(std::int64_t source) {
  if (held_ && held_->source == source) held_.reset();
}

void NavInput::release() {
  held_.reset();
  // The axis values stay, but with pushed cleared a stick still held over counts as a new push at
  // its next motion event.
  for (auto& [id, s] : sticks_) s.pushed.reset();
}

std::vector<Nav> NavInput::take(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      if (e.key.repeat) return {};  // held keys repeat at our own pace
      auto nav = keyNav(e.key.keysym);
      if (!nav) return {};
      hold(e.key.keysym.scancode, *nav);
      return {*nav};
    }
    case SDL_KEYUP:
      let(e.key.keysym.scancode);
      return {};
    case SDL_CONTROLLERBUTTONDOWN: {
      auto nav = padNav(e.cbutton.button);
      if (!nav) return {};
      hold(padSource(e.cbutton.which, e.cbutton.button), *nav);
      return {*nav};
    }
    case SDL_CONTROLLERBUTTONUP:
      let(padSource(e.cbutton.which, e.cbutton.button));
      return {};
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return {};
      Stick& s = sticks_[e.caxis.which];
      float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
      (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? s.x : s.y) = v;
      const std::int64_t source = padSource(e.caxis.which, 63);
      // A push well past the middle counts once; it must come back near the
      // middle before it counts again, so a stick that wobbles at the edge
      // of the dead zone does not flicker.
      if (std::max(std::fabs(s.x), std::fabs(s.y)) < kStickRelease) {
        s.pushed.reset();
        let(source);
        return {};
      }
      std::optional<Nav> nav;
      if (std::fabs(s.x) >= kStickPush && std::fabs(s.x) >= std::fabs(s.y))
        nav = s.x > 0 ? Nav::Right : Nav::Left;
      else if (std::fabs(s.y) >= kStickPush)
        nav = s.y > 0 ? Nav::Down : Nav::Up;  // the stick's y grows downwards
      // Between the two thresholds nav is empty, so the earlier push and its repeat go on.
      // Swinging from one direction straight to another counts at once, without passing the
      // middle.
      if (!nav || nav == s.pushed) return {};
      s.pushed = nav;
      hold(source, *nav);
      return {*nav};
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      sticks_.erase(e.cdevice.which);
      // The release of a button on an unplugged pad may never arrive, and the direction would go
      // on repeating.
      if (held_ && held_->source >= kPadSource &&
          (held_->source - kPadSource) / 64 == static_cast<std::int64_t>(e.cdevice.which))
        held_.reset();
      return {};
    default:
      return {};
  }
}

std::vector<Nav> NavInput::tick(double dt) {
  std::vector<Nav> out;
  if (!held_) return out;
  held_->until -= dt;
  // Overshoot is carried over and a long frame yields several requests: right after a press, dt =
  // 0.65 leaves -0.25, then -0.13, then -0.01, so three come out and 0.11 s remains.
  while (held_->until <= 0) {
    out.push_back(held_->nav);
    held_->until += kRepeat;
  }
  return out;
}

}  // namespace brawl::fe
