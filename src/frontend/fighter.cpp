/*
 * Draws a fighter afresh each frame from its animator parameters, velocity and child objects.
 * readFighter() reduces these to a few flags and timings; drawFighter() picks one base pose from
 * them, lets a weapon, a punch or a recent hit alter it, and then paints limbs from back to front.
 * Legs go through the figure's transform and the upper body through a second one that also leans
 * and bobs. What must last between frames, such as the run phase and the time of death, sits in
 * FighterMemory, so a fighter needs the same memory passed in every frame.
 */
#include "frontend/fighter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/access.h"
#include "frontend/palette.h"
#include "platform/world.h"
#include "state/combatants.h"

namespace brawl::fe {

namespace {

constexpr float kPi = 3.14159265f;

// Figure proportions in figure units: the sprite's height is 2.
constexpr float kHipY = -0.18f, kThigh = 0.36f, kShin = 0.36f, kLegR = 0.13f;
constexpr float kUpperArm = 0.31f, kForearm = 0.3f, kArmR = 0.1f, kFistR = 0.13f;
const P kShoulder[2] = {{-0.05f, 0.25f}, {0.07f, 0.25f}};  // back, front
const P kHead{0.06f, 0.64f};
constexpr float kHeadR = 0.37f;
// A straight leg ends at -0.18 - 0.36 - 0.36 = -0.9 and the foot's radius of 0.1 brings the sole
// to y = -1, the height this enlargement leaves fixed.
constexpr float kChunk = 1.12f;  // drawn a little larger than the body, feet kept on the ground

// Angles are in radians. A thigh at 0 hangs straight down and a positive one swings forward; a
// positive knee folds the shin backwards from the thigh. Hands flagged as being in figure space
// are converted to body space before the arms are drawn.
struct Pose {
  float lean = 0, bob = 0, tilt = 0;
  float thigh[2] = {0, 0}, knee[2] = {0, 0};  // back, front
  P hand[2];                                  // body space
  bool handsInFigureSpace[2] = {false, false};
  float punchReach = 0;
  int frontArm = 1;  // the arm drawn over the body
  P shoulder[2] = {kShoulder[0], kShoulder[1]};
};

P rotateAbout(P p, P pivot, float a) {
  float c = std::cos(a), s = std::sin(a);
  P d = p - pivot;
  return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

// Elbow of a two-bone arm from shoulder `s` reaching for `t`.
P elbowFor(P s, P& t) {
  // Finds the elbow with the law of cosines. `t` is a reference because a target out of reach is
  // pulled back along the same line, so the caller draws the fist at the end of the arm.
  P d = t - s;
  float dist = len(d);
  // Stopping just short of the full 0.61 keeps the elbow slightly bent.
  float maxReach = kUpperArm + kForearm - 0.002f;
  if (dist > maxReach) {
    t = s + d * (maxReach / dist);
    dist = maxReach;
  }
  // Keeps the division below away from zero when the hand sits on the shoulder.
  dist = std::max(dist, 0.06f);
  float theta = std::atan2(d.y, d.x);
  float cosA = (kUpperArm * kUpperArm + dist * dist - kForearm * kForearm) / (2 * kUpperArm * dist);
  // Rounding can push the cosine just past 1, where acos would give NaN.
  float alpha = std::acos(std::clamp(cosA, -1.0f, 1.0f));
  // Subtracting the angle puts the elbow below the line to a hand held out in front.
  return {s.x + kUpperArm * std::cos(theta - alpha), s.y + kUpperArm * std::sin(theta - alpha)};
}

// Looks at direct children only and returns the first match, or null, for which the caller has a
// default hand position.
GameObject* handPoint(World& w, GameObject& f) {
  for (auto r : f.children())
    if (GameObject* c = w.get(r); c && state::withHandPoint(c->tag())) return c;
  return nullptr;
}

// The weapon the fighter holds when it is an object of its own near the hand.
GameObject* heldWeapon(World& w, GameObject& f, Vec2 hand) {
  // Searches twice. An active weapon anywhere below the fighter wins whatever its distance;
  // failing that, the nearest weapon in the world less than 0.9 units from the hand is taken, and
  // null means neither was found.
  GameObject* best = nullptr;
  float bestD = 0.9f;
  std::vector<ObjectRef> stack(f.children().begin(), f.children().end());
  while (!stack.empty()) {
    GameObject* o = w.get(stack.back());
    stack.pop_back();
    if (!o) continue;
    for (auto r : o->children()) stack.push_back(r);
    if (o->activeInHierarchy() && o->sprite() && weaponKind(o->sprite()->shape) != WeaponKind::None)
      return o;
  }
  for (GameObject* o : w.objects()) {
    if (!o->sprite() || !o->activeInHierarchy()) continue;
    if (weaponKind(o->sprite()->shape) == WeaponKind::None) continue;
    float d = distance(o->position(), hand);
    if (d < bestD) {
      bestD = d;
      best = o;
    }
  }
  return best;
}

}  // namespace

// Without a body the velocity stays 0, and without an animator no flag is set, so the motion
// fallback at the end decides the pose.
FighterState readFighter(World& world, GameObject& f) {
  FighterState s;
  if (Body* b = f.body()) {
    s.vx = b->velocity().x;
    s.vy = b->velocity().y;
  }
  const Animator* a = f.animator();
  bool anySet = false;
  if (a)
    for (auto& [name, on] : a->bools()) anySet |= on;
  if (a) {
    s.dead = a->getBool("Death");
    // These strings are lookup keys and must stay spelt as the animator has them.
    s.armed = a->getBool("Pastol") || a->getBool("IsIdelWeapon") || a->getBool("IsJumpingPastol");
    s.airborne =
        a->getBool("isJumping") || a->getBool("IsJumpingPastol") || a->getBool("JumpingSwitch");
    s.running = a->getBool("isRuning");
    std::int64_t tf = a->triggerFrame("AttackHand");
    if (tf >= 0) {
      // Frames count as sixtieths of a second: a trigger at frame 108 seen at frame 120 gives 0.2
      // s. The frame number is made signed first, so a trigger ahead of the clock comes out
      // negative and is ignored.
      double since = static_cast<double>(static_cast<std::int64_t>(world.time().frame) - tf) / 60.0;
      // The punch pose is back at rest by 0.30 s, so this window ends after the movement does.
      if (since >= 0 && since < 0.32) s.punch = static_cast<float>(since);
      s.punchCount = a->triggerCount("AttackHand");
    }
  }
  // An animator with even one bool on is trusted as it stands; this fallback can choose between
  // standing, running and airborne, never dead or armed.
  if (!anySet) {  // nothing drives the pose yet: read the motion instead
    s.airborne = std::fabs(s.vy) > 1.0f;
    s.running = std::fabs(s.vx) > 0.5f;
  }
  return s;
}

// Meant to run once a frame for each fighter, as it advances the run phase by `dt` and spawns dust
// when the airborne state flips. The object must have a sprite, which is dereferenced without a
// test.
void drawFighter(Gfx& g, const View& v, World& world, GameObject& f, FighterMemory& mem,
                 Effects& fx, double time, double dt) {
  const Sprite& sp = *f.sprite();
  FighterState st = readFighter(world, f);
  auto t = static_cast<float>(time);
  // A sprite 2 units high gives u = 1. The floor keeps the later divisions by u finite for a very
  // flat sprite.
  float u = std::max(0.2f, sp.size.y * 0.5f);  // units per figure unit
  Vec2 scale = f.lossyScale();
  Vec2 pos = f.position();

  // Dust where the feet leave or meet the ground.
  bool air = st.airborne && !st.dead;
  Vec2 feet{pos.x, pos.y - u * std::fabs(scale.y)};
  // The first call just records the state, so a fighter first seen in mid-air raises no dust.
  if (mem.initialised && air != mem.wasAirborne) {
    if (air)
      fx.dust(feet, 4, 0.7f);
    else
      fx.dust(feet, 7, 1.0f);
  }
  mem.wasAirborne = air;
  mem.initialised = true;
  // A negative deathStart means not dead. It is set once, on the first dead frame, so the fall
  // plays a single time, and standing up again clears it.
  if (st.dead && mem.deathStart < 0) mem.deathStart = time;
  if (!st.dead) mem.deathStart = -1;

  // ---- pose
  Pose p;
  float seed = mem.seed;
  if (st.dead) {
    // Squaring makes the fall start slowly: halfway, at 0.225 s, the tilt is a quarter of the
    // right angle, 22.5 degrees.
    float k = std::clamp(static_cast<float>((time - mem.deathStart) / 0.45), 0.0f, 1.0f);
    p.tilt = k * k * (kPi / 2);
    p.thigh[0] = 0.1f;
    p.thigh[1] = -0.1f;
    p.knee[0] = p.knee[1] = 0.15f;
    p.hand[0] = {-0.25f, -0.02f};
    p.hand[1] = {0.22f, -0.08f};
  } else if (air) {
    // The limit is below zero so that the tucked pose lasts through the top of the jump.
    if (st.vy > -2.0f) {  // rising: tucked
      p.thigh[0] = 0.45f;
      p.thigh[1] = 1.15f;
      p.knee[0] = 1.3f;
      p.knee[1] = 1.7f;
      p.hand[0] = {-0.18f, 0.68f};
      p.hand[1] = {0.36f, 0.7f};
      p.lean = 0.12f;
    } else {  // falling: reaching for the ground
      p.thigh[0] = -0.08f;
      p.thigh[1] = 0.38f;
      p.knee[0] = 0.35f;
      p.knee[1] = 0.7f;
      p.hand[0] = {-0.42f, 0.42f};
      p.hand[1] = {0.45f, 0.5f};
    }
  } else if (st.running) {
    // Stride follows speed within limits: 3.5 units a second would give 0.5 and is raised to 0.75,
    // while 14 is held at 1.4.
    float rate = std::clamp(std::fabs(st.vx) / 7.0f, 0.75f, 1.4f);
    // The phase is accumulated, not computed from the time, so a change of speed alters the pace
    // without making the legs jump.
    mem.runPhase += static_cast<float>(dt) * 12.5f * rate;
    float ph = mem.runPhase;
    for (int leg = 0; leg < 2; ++leg) {
      float phi = ph + (leg == 0 ? kPi : 0.0f);
      p.thigh[leg] = 0.78f * std::sin(phi);
      // The cosine is positive while the thigh swings forward, so the knee folds on that half of
      // the stride and stays nearly straight on the other.
      p.knee[leg] = 0.25f + 1.1f * std::max(0.0f, std::cos(phi));
      // The arm on this side swings against this leg.
      float a = -0.95f * std::sin(phi);
      P s = kShoulder[leg];
      p.hand[leg] = {s.x + 0.4f * std::sin(a) + 0.1f, s.y - 0.4f * std::cos(a) + 0.14f};
    }
    p.lean = 0.22f;
    // Highest when the legs pass each other, which happens twice in a cycle.
    p.bob = 0.07f * std::fabs(std::cos(ph));
  } else {
    // The seed shifts the breathing so fighters with different seeds do not move in step.
    float b = std::sin(t * 3.4f + seed);
    p.bob = 0.025f * b;
    p.thigh[0] = -0.16f;
    p.thigh[1] = 0.2f;
    p.knee[0] = 0.14f + 0.04f * b;
    p.knee[1] = 0.2f + 0.04f * b;
    p.hand[0] = {0.22f, 0.3f + 0.02f * b};
    p.hand[1] = {0.42f, 0.36f + 0.02f * b};
    p.lean = 0.06f;
  }

  // Armed: the front hand at the hand point, the other on the foregrip.
  WeaponKind drawnWeapon = WeaponKind::None;
  float aim = 0;
  float weaponLen = 0;
  if (st.armed && !st.dead) {
    // Positions near the hand are in the object's own units; dividing by u turns them into figure
    // units.
    P hand{0.6f / u, 0.1f / u};
    GameObject* hp = handPoint(world, f);
    if (hp) hand = {hp->localPosition().x / u, hp->localPosition().y / u};
    Vec2 handWorld = hp ? hp->position() : f.transformPoint({0.6f, 0.1f});
    GameObject* held = heldWeapon(world, f, handWorld);
    WeaponKind kind = WeaponKind::Pistol;
    if (held) {
      kind = weaponKind(held->sprite()->shape);
      float rel = held->rotation() - f.rotation();
      // Mirroring reverses the sense of rotation, so a fighter facing left needs the opposite
      // sign: a relative 30 degrees becomes -30.
      aim = (scale.x < 0 ? -rel : rel) * kPi / 180.0f;
      if (std::fabs(aim) > kPi / 2) aim = 0;  // flipped sprites keep the arm level
    } else {
      // Set only when no weapon object was found; the figure then draws a pistol itself.
      drawnWeapon = kind;
      weaponLen = weaponLength(kind) * 0.85f / u;
    }
    p.hand[1] = hand;
    // The hand point belongs to the object, which does not lean, so this position has to be
    // converted before the leaning body uses it.
    p.handsInFigureSpace[1] = true;
    if (twoHanded(kind)) {
      p.hand[0] = {hand.x + 0.3f * std::cos(aim), hand.y + 0.3f * std::sin(aim) - 0.02f};
      p.handsInFigureSpace[0] = true;
    } else {
      p.hand[0] = {0.2f, 0.3f};
    }
    p.lean = std::min(p.lean, 0.1f);
  } else if (st.punch >= 0 && !st.dead) {
    // A weapon takes precedence: this branch is not reached while the fighter is armed.
    float q = st.punch;
    // Out within 0.06 s, held until 0.14 s, back by 0.30 s.
    float k = q < 0.06f ? q / 0.06f : q < 0.14f ? 1.0f : std::max(0.0f, 1.0f - (q - 0.14f) / 0.16f);
    // Eases the movement, so that half of the way in time is already 75% of the reach.
    k = 1 - (1 - k) * (1 - k);
    // An odd count uses arm 1, the front one, and an even count arm 0.
    int arm = st.punchCount % 2 ? 1 : 0;  // left, right, left...
    // The base pose's hand is read before it is overwritten, so the blow leaves from and returns
    // to wherever that pose held it.
    P guard = p.hand[arm];
    p.shoulder[arm] = kShoulder[arm] + P{0.2f, 0.02f} * k;  // the torso turns into it
    P reach = p.shoulder[arm] + P{kUpperArm + kForearm, 0.08f};
    p.hand[arm] = guard + (reach - guard) * k;
    p.frontArm = arm;
    p.lean += 0.18f * k;
    p.punchReach = k;
  }

  // ---- a hit knocks the drawn figure back a little and lets it spring back
  float knock = static_cast<float>(time - mem.hurtTime);
  if (!st.dead && knock >= 0 && knock < kRecoilSeconds) {
    // Halfway through, k is 0.5 and its square 0.25, so the figure is 0.055 u behind its place.
    // `pos` is a local copy: the object itself does not move.
    float k = 1 - knock / kRecoilSeconds;
    float facing = scale.x < 0 ? -1.0f : 1.0f;
    pos.x -= facing * u * 0.22f * k * k;
    p.lean -= 0.25f * k * k;
  }

  // ---- transforms
  Affine fig = v.objectTransform(pos, f.rotation(), scale) * Affine::scaling(u, u) *
               Affine::translate(0, -1) * Affine::scaling(kChunk, kChunk) * Affine::translate(0, 1);
  // Matrix products act on a point from right to left: the feet are moved to the origin, turned,
  // then put back. The growing 0.3 makes room for the thickness of the body once it lies flat.
  if (p.tilt > 0) {
    // Falls backwards about the feet, coming to rest on the ground.
    fig = fig * Affine::translate(0, -1 + 0.3f * (p.tilt / (kPi / 2))) * Affine::rotate(p.tilt) *
          Affine::translate(0, 1);
  }
  P hip{0, kHipY};
  Affine body = fig * Affine::translate(hip.x, hip.y) * Affine::rotate(-p.lean) *
                Affine::translate(-hip.x, -hip.y + p.bob);
  // The exact inverse of what `body` adds to `fig`: undo the lean about the hip, then take off the
  // bob. It must change whenever `body` does, or armed hands drift from the hand point.
  auto toBody = [&](P figPoint) {
    P q = rotateAbout(figPoint, hip, p.lean);
    return P{q.x, q.y - p.bob};
  };
  for (int i = 0; i < 2; ++i)
    if (p.handsInFigureSpace[i]) p.hand[i] = toBody(p.hand[i]);

  // In pixels, with a minimum so the outline stays visible when the view is zoomed out.
  float ow = std::max(1.5f, v.ppu * u * 0.055f);
  int slot = slotOfTag(f.tag());
  RGBA col = slotColour(slot, rgba(sp.color));
  // Shapes are filled over a larger shape in outline colour, which a see-through fill would let
  // show.
  col.a = 255;
  float hurt = static_cast<float>(time - mem.hurtTime);
  // Starts at 60% white and fades out: 30% is left after 0.07 s.
  float flash = hurt >= 0 && hurt < 0.14f ? 0.6f * (1 - hurt / 0.14f) : 0.0f;
  if (accessibility().reduceMotion) flash *= 0.25f;
  RGBA white{255, 255, 255, 255};
  RGBA torso = flash > 0 ? mix(col, white, flash) : col;
  RGBA dark = mix(shade(col, 0.7f), white, flash), mid = mix(shade(col, 0.86f), white, flash);
  RGBA light = mix(shade(col, 1.22f), white, flash);
  RGBA glove = mix(shade(col, 1.45f), white, flash);
  // Legs use the unleaned transform, so the feet stay planted while the body sways.
  Pen legs{g, fig, ow}, pb{g, body, ow};

  auto drawLeg = [&](int i, RGBA c) {
    P h{i == 0 ? -0.07f : 0.07f, kHipY};
    P d1{std::sin(p.thigh[i]), -std::cos(p.thigh[i])};
    P knee = h + d1 * kThigh;
    float shinAng = p.thigh[i] - p.knee[i];
    P d2{std::sin(shinAng), -std::cos(shinAng)};
    P foot = knee + d2 * kShin;
    // The foot points at a right angle to the shin, forward when the shin hangs straight.
    P toe = foot + P{std::cos(shinAng), std::sin(shinAng)} * 0.13f;
    legs.capsule(h, knee, kLegR, c);
    legs.capsule(knee, foot, kLegR * 0.92f, c);
    legs.capsule(foot, toe, 0.1f, shade(c, 0.55f));
  };
  auto drawArm = [&](int i, RGBA c) {
    P s = p.shoulder[i];
    // A copy, because elbowFor() may pull it back; p.hand keeps the position asked for.
    P hand = p.hand[i];
    P elbow = elbowFor(s, hand);
    pb.capsule(s, elbow, kArmR, c);
    pb.capsule(elbow, hand, kArmR * 0.95f, c);
    pb.circle(hand, kFistR * (i == p.frontArm && p.punchReach > 0.5f ? 1.18f : 1.0f), glove);
  };

  // Back limbs, torso, front leg, head, weapon, front arm.
  drawArm(1 - p.frontArm, dark);
  drawLeg(0, dark);
  pb.capsule({0, -0.14f}, {0.02f, 0.22f}, 0.31f, torso);
  g.capsule(body(0.14f, 0.04f), body(0.16f, 0.22f), pb.px(0.06f), alpha(light, 0.55f));
  pb.capsule({-0.2f, -0.2f}, {0.2f, -0.2f}, 0.05f, shade(col, 0.45f), false);
  drawLeg(1, mid);
  // A negative slot has no cue, and the test also keeps it from becoming a huge array index.
  if (accessibility().safePalette && slot >= 0)
    drawCue(g, body(0.01f, 0.05f), pb.px(0.15f), kSafePalette.cues[static_cast<std::size_t>(slot)],
            hex(0xf4f4f8), hex(0x1b1a2a));

  // Head: a round helmet in the slot colour with a dark visor and a headband tail.
  float wave = std::sin(t * 9 + seed) * (st.running ? 0.12f : 0.05f);
  pb.capsule({kHead.x - 0.28f, kHead.y + 0.12f}, {kHead.x - 0.62f, kHead.y + 0.02f + wave}, 0.06f,
             hex(0xf4f4f8));
  pb.circle(kHead, kHeadR, light);
  g.circle(body(kHead.x - 0.1f, kHead.y + 0.14f), pb.px(0.09f), alpha(white, 0.45f));
  pb.capsule({kHead.x - 0.3f, kHead.y + 0.1f}, {kHead.x + 0.3f, kHead.y + 0.1f}, 0.06f,
             hex(0xf4f4f8), false);
  pb.capsule({kHead.x + 0.02f, kHead.y - 0.04f}, {kHead.x + 0.26f, kHead.y - 0.04f}, 0.1f,
             hex(0x1b1a2a), false);
  if (st.dead) {
    for (float ex : {0.1f, 0.22f}) {
      P c{kHead.x + ex, kHead.y - 0.04f};
      pb.line(c + P{-0.04f, -0.04f}, c + P{0.04f, 0.04f}, 0.03f, white);
      pb.line(c + P{-0.04f, 0.04f}, c + P{0.04f, -0.04f}, 0.03f, white);
    }
  } else {
    float squint = p.punchReach > 0.3f ? 0.5f : 1.0f;
    // Closes the eyes for 0.1 s in every 3.7 s, shifted by the seed.
    bool blink = std::fmod(t + seed * 3.1f, 3.7f) < 0.1f;
    for (float ex : {0.12f, 0.24f}) {
      P c{kHead.x + ex, kHead.y - 0.04f};
      if (blink)
        pb.line(c + P{-0.035f, 0}, c + P{0.035f, 0}, 0.025f, white);
      else
        g.capsule(body(c.x, c.y - 0.03f * squint), body(c.x, c.y + 0.03f * squint), pb.px(0.03f),
                  white);
    }
  }

  // Comes after the torso and head but before the front arm, so the fist closes over the grip.
  if (drawnWeapon != WeaponKind::None) {
    P hand = p.hand[1];
    drawWeapon(g, body * Affine::translate(hand.x, hand.y) * Affine::rotate(aim), drawnWeapon,
               weaponLen, t * 20, ow);
  }
  drawArm(p.frontArm, mid);
  // With the easing, this holds from about 0.02 s to 0.24 s into a punch.
  if (p.punchReach > 0.6f) {
    // Speed lines behind the fist.
    P fist = p.hand[p.frontArm];
    for (int i = -1; i <= 1; ++i)
      pb.line(fist + P{-0.22f, i * 0.09f}, fist + P{-0.5f, i * 0.11f}, 0.035f, alpha(white, 0.7f));
  }
}

}  // namespace brawl::fe
