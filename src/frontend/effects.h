// Short-lived flourishes the window adds on its own, from what it sees in the
// world: dust puffs on jumps and landings, hit sparks, muzzle flashes, the
// pieces a fighter bursts into when it dies.
#pragma once

#include <random>
#include <vector>

#include "frontend/camera.h"
#include "frontend/gfx.h"

namespace brawl::fe {

class Effects {
 public:
  void dust(Vec2 at, int count, float spread);
  void sparks(Vec2 at, RGBA color, int count);
  void flash(Vec2 at, float size, RGBA color);
  // A death: chunks in the fighter's colour thrown up and falling, a ring.
  void burst(Vec2 at, RGBA color, int count);
  void update(double dt);
  void draw(Gfx& g, const View& v) const;
  void clear() { parts_.clear(); }

 private:
  enum class Kind { Dust, Spark, Flash, Chunk, Ring };
  struct Part {
    Kind kind;
    Vec2 pos, vel;
    float age = 0, life = 0.5f, size = 0.2f, spin = 0;
    RGBA color;
  };
  // `count` parts flying out from `at`: colour `every` for each `nth`, else `most`.
  struct Spread {
    float fromAngle, toAngle, minSpeed, maxSpeed, lift, minLife, maxLife, minSize, maxSize, spin;
  };
  void scatter(Kind kind, Vec2 at, int count, const Spread& s, RGBA most, RGBA every, int nth);
  float rnd(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  std::vector<Part> parts_;
  std::mt19937 rng_{1234};
};

}  // namespace brawl::fe
