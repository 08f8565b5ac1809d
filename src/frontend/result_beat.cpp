/*
 * Turns the shared win and loss flags into a short overlay timed by the unscaled clock. update()
 * catches the step on which a flag goes up and keeps the result with its start time; draw() works
 * the whole animation out from the time since then and changes no state. reset() takes the flags
 * as they stand, so one still up when a scene loads does not count as new.
 */
#include "frontend/result_beat.h"

#include <algorithm>
#include <cmath>

#include "frontend/access.h"
#include "platform/world.h"
#include "state/shared.h"

namespace brawl::fe {

void ResultBeat::reset() {
  result_ = Result::None;
  wasWon_ = state::Winner::WinXpCoin;
  wasLost_ = state::Pasue::Lossit;
}

void ResultBeat::update(World& world) {
  bool won = state::Winner::WinXpCoin, lost = state::Pasue::Lossit;
  if ((won && !wasWon_) || (lost && !wasLost_)) {
    // With both flags up the win is the one shown.
    result_ = won ? Result::Win : Result::Loss;
    start_ = world.time().unscaledTime;
  }
  wasWon_ = won;
  wasLost_ = lost;
}

void ResultBeat::draw(Gfx& g, const View& v, World& world) const {
  if (result_ == Result::None) return;
  double t = world.time().unscaledTime - start_;
  if (t < 0 || t >= kSeconds) return;
  const auto w = static_cast<float>(v.w), h = static_cast<float>(v.h);
  const float k = flashStrength();
  const bool win = result_ == Result::Win;
  const RGBA tint = win ? RGBA{255, 236, 170, 255} : RGBA{200, 30, 40, 255};
  // Fast at first, then slowing: halfway in it gives 1 - 0.5^3 = 0.875. The clamp holds it at 0
  // before its start and at 1 after its end, so the bars' two factors can simply be multiplied.
  auto ease = [](double x) {
    return static_cast<float>(1 - std::pow(1 - std::clamp(x, 0.0, 1.0), 3));
  };
  // The flash of the moment.
  if (t < 0.3) g.rect(0, 0, w, h, alpha(tint, 0.55f * k * static_cast<float>(1 - t / 0.3)));
  // The bars close in and part again at the end.
  float bars = ease(t / 0.35) * (1 - ease((t - (kSeconds - 0.3)) / 0.3));
  // Each bar covers at most 8.5 % of the height, 76.5 of 900 pixels; they start to part at 1.6 -
  // 0.3 = 1.3 s.
  float bh = h * 0.085f * bars;
  g.rect(0, 0, w, bh, RGBA{0, 0, 0, 230});
  g.rect(0, h - bh, w, bh, RGBA{0, 0, 0, 230});
  if (win) {
    // A ring of light opening around the player.
    if (GameObject* p = world.findWithTag("Player")) {
      P at = v.world(p->position());
      float r = v.ppu * (0.6f + 3.0f * ease(t / 0.9));
      float fade = 1 - static_cast<float>(std::clamp(t / 0.9, 0.0, 1.0));
      g.radial(at, r, alpha(tint, 0.35f * k * fade), alpha(tint, 0));
      g.ring(at, r, v.ppu * 0.12f * fade + 1, alpha(tint, 0.9f * fade));
    }
  } else {
    // The edges darken towards red.
    float dim = 0.5f * bars;
    g.vGradient(0, bh, w, h * 0.3f, RGBA{60, 0, 0, static_cast<std::uint8_t>(200 * dim)},
                RGBA{60, 0, 0, 0});
    g.vGradient(0, h * 0.7f - bh, w, h * 0.3f, RGBA{60, 0, 0, 0},
                RGBA{60, 0, 0, static_cast<std::uint8_t>(200 * dim)});
  }
}

}  // namespace brawl::fe
