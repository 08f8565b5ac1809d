/*
 * Keeps one list of short-lived parts in world units: the spawning calls append to it, update()
 * ages and moves what is there, and draw() reads it without changing it. A part's fade and growth
 * are worked out from age / life at drawing time, so after spawning only its age, position and
 * velocity change. Random values come from one generator with a fixed seed, so the same calls in
 * the same order give the same flourishes.
 */
#include "frontend/effects.h"

#include <algorithm>
#include <cmath>

#include "frontend/access.h"

namespace brawl::fe {

void Effects::dust(Vec2 at, int count, float spread) {
  for (int i = 0; i < count; ++i) {
    // Alternates sides so the puff opens both ways: a count of 7 sends four parts left and three
    // right.
    float dir = i % 2 ? 1.0f : -1.0f;
    parts_.push_back({Kind::Dust,
                      {at.x + rnd(-0.2f, 0.2f) * spread, at.y + rnd(0.0f, 0.15f)},
                      {dir * rnd(0.8f, 2.4f) * spread, rnd(0.2f, 1.0f)},
                      0,
                      rnd(0.35f, 0.6f),
                      rnd(0.14f, 0.3f),
                      0,
                      RGBA{236, 228, 214, 200}});
  }
}

void Effects::scatter(Kind kind, Vec2 at, int count, const Spread& s, RGBA most, RGBA every,
                      int nth) {
  for (int i = 0; i < count; ++i) {
    float a = rnd(s.fromAngle, s.toAngle), speed = rnd(s.minSpeed, s.maxSpeed);
    // i = 0 already takes `every`, so any count above zero shows that colour at least once. `nth`
    // is a divisor and must not be 0.
    Part p{kind,
           at,
           {std::cos(a) * speed, std::sin(a) * speed + s.lift},
           0,
           rnd(s.minLife, s.maxLife),
           rnd(s.minSize, s.maxSize),
           0,
           i % nth ? most : every};
    // A zero spin draws no random number: sparks use four numbers a part, chunks five.
    if (s.spin > 0) p.spin = rnd(-s.spin, s.spin);
    parts_.push_back(p);
  }
}

void Effects::sparks(Vec2 at, RGBA color, int count) {
  // Two in three sparks are pale yellow; `color` goes to i = 0, 3, 6 and 9 when count is 10.
  scatter(Kind::Spark, at, count, {0, 6.283f, 4.0f, 10.0f, 2, 0.15f, 0.3f, 0.05f, 0.09f, 0},
          RGBA{255, 240, 160, 255}, color, 3);
  // For a flash, `spin` holds a fixed starting angle for its rays; for a chunk it is a turning
  // rate.
  parts_.push_back(
      {Kind::Flash, at, {}, 0, 0.12f, 0.55f, rnd(0, 6.283f), RGBA{255, 255, 255, 255}});
}

void Effects::flash(Vec2 at, float size, RGBA color) {
  parts_.push_back({Kind::Flash, at, {}, 0, 0.09f, size, rnd(0, 6.283f), color});
}

void Effects::burst(Vec2 at, RGBA color, int count) {
  // Thrown upwards, tumbling; one in four white.
  scatter(Kind::Chunk, at, count, {0.15f, 2.99f, 4.0f, 11.0f, 3, 0.7f, 1.2f, 0.11f, 0.21f, 12},
          color, RGBA{255, 255, 255, 255}, 4);
  // The ring's size is the radius it ends at. Later parts are drawn over earlier ones, so sparks
  // and flash cover the ring.
  parts_.push_back({Kind::Ring, at, {}, 0, 0.4f, 2.0f, 0, color});
  sparks(at, color, 10);
}

void Effects::update(double dt) {
  auto d = static_cast<float>(dt);
  for (auto& p : parts_) {
    p.age += d;
    p.pos += p.vel * d;
    if (p.kind == Kind::Spark) p.vel.y -= 22.0f * d;
    if (p.kind == Kind::Chunk) p.vel.y -= 18.0f * d;
    // Drag: at 60 updates a second the speed keeps about 93% per step. The floor of 0 stops a step
    // longer than 0.25 s from reversing the puff.
    if (p.kind == Kind::Dust) p.vel = p.vel * std::max(0.0f, 1.0f - 4.0f * d);
  }
  // Parts go once age reaches life, so draw() always has t below 1 and its 1 - t factors stay
  // positive.
  parts_.erase(
      std::remove_if(parts_.begin(), parts_.end(), [](const Part& p) { return p.age >= p.life; }),
      parts_.end());
  // New parts join at the end and removal keeps the order, so the front holds the oldest: with 650
  // parts the first 50 go.
  if (parts_.size() > 600) parts_.erase(parts_.begin(), parts_.begin() + (parts_.size() - 600));
}

void Effects::draw(Gfx& g, const View& v) const {
  for (auto& p : parts_) {
    float t = p.age / p.life;
    P at = v.world(p.pos);
    switch (p.kind) {
      case Kind::Dust:
        g.circle(at, p.size * v.ppu * (0.6f + 0.9f * t), alpha(p.color, 1.0f - t));
        break;
      case Kind::Spark: {
        // The tail is where the spark would have been 0.03 s ago at its present speed: 10 units a
        // second gives a 0.3 unit streak.
        P tail = v.world(p.pos - p.vel * 0.03f);
        g.line(tail, at, p.size * v.ppu, alpha(p.color, 1.0f - t * 0.7f));
        break;
      }
      case Kind::Chunk: {
        // A tumbling square, fading over its last third.
        float half = p.size * v.ppu, a = p.spin * p.age;
        RGBA c = alpha(p.color, std::min(1.0f, 3.0f * (1 - t)));
        P q[4];
        for (int i = 0; i < 4; ++i) {
          // Corners lie a quarter turn apart at distance `half` from the centre.
          float k = a + i * 1.5708f;
          q[i] = {at.x + half * std::cos(k), at.y + half * std::sin(k)};
        }
        g.quad(q[0], q[1], q[2], q[3], c);
        break;
      }
      case Kind::Ring:
        // Grows from 30% to full radius while its stroke thins to nothing.
        g.ring(at, p.size * v.ppu * (0.3f + 0.7f * t), p.size * v.ppu * 0.12f * (1 - t),
               alpha(p.color, flashStrength() * (1 - t)));
        break;
      case Kind::Flash: {
        float r = p.size * v.ppu * (0.7f + 0.5f * t);
        float k = flashStrength();
        g.radial(at, r * 1.4f, alpha(p.color, 0.7f * k * (1 - t)), alpha(p.color, 0));
        for (int i = 0; i < 4; ++i) {
          float a = p.spin + i * 1.5708f;
          P tip{at.x + r * std::cos(a), at.y + r * std::sin(a)};
          g.line(at, tip, r * 0.18f * (1 - t), alpha(p.color, k * (1 - t)));
        }
        break;
      }
    }
  }
}

}  // namespace brawl::fe
