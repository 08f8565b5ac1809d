#include "sim/autopilot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/world.h"
#include "state/combatants.h"
#include "state/versus.h"
#include "state/weapons.h"

namespace brawl {

namespace {

constexpr std::string_view kAxis = "Horizontal";
constexpr std::string_view kJump = "Jump";
constexpr std::string_view kDash = "Dash";
constexpr std::string_view kHit = "AttckHand";
constexpr std::string_view kPlay = "Pasue.NextLevel";

// The strike reaches 1.5 round a point 0.6 ahead, and the other's body is
// half a unit wide: from 2 off it lands, and it lands before the other's.
constexpr float kPunchReach = 2.0f;
constexpr float kBallReach = 30.0f;   // as far as it runs in the ball's few seconds
constexpr float kFireRange = 16.0f;   // about as far as most shots fly
constexpr float kProbeDepth = 30.0f;  // deeper than any drop to a floor below
// A gun this far off is worth hopping about for: nearer, it is a punch away;
// farther, its shots fade first.
constexpr float kDodgeNear = 2.5f, kDodgeFar = 20.0f;

float length(Vec2 v) { return std::hypot(v.x, v.y); }
float sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

// The layers that fighters stand on: those of the arena's walls and platforms.
std::uint32_t groundMask(World& w) {
  std::uint32_t mask = 0;
  for (std::string_view tag : {"Wall", "Platform"})
    for (GameObject* o : w.findAllWithTag(tag)) mask |= layerBit(o->layer());
  return mask;
}

bool blocked(World& w, Vec2 from, Vec2 to, std::uint32_t mask) {
  return mask && w.physics().lineCast(from, to, mask).has_value();
}

bool inHole(World& w, Vec2 p) {
  for (GameObject* o : w.findAllWithTag("Hole")) {
    const Sprite* sp = o->sprite();
    const Vec2 half = sp ? sp->size * 0.5f : Vec2{0.5f, 0.5f};
    const Vec2 c = o->position();
    if (std::abs(p.x - c.x) < half.x + 0.6f && std::abs(p.y - c.y) < half.y + 1.0f) return true;
  }
  return false;
}

// Somewhere to stand below `p`: a floor that is no hole's bottom.
bool floorBelow(World& w, Vec2 p, std::uint32_t mask) {
  if (!mask) return true;
  const auto hit = w.physics().lineCast(p, p - Vec2{0.0f, kProbeDepth}, mask);
  return hit && !inHole(w, hit->point);
}

// The on-screen dash button is lit while the dash is ready.
bool dashLit(World& w) {
  for (GameObject* o : w.objects())
    if (const Widget* wd = o->widget(); wd && wd->inputButton == kDash) return wd->interactable;
  return true;
}

// A hazard of `tag` lying just ahead of `me` in direction `dir`.
bool hazardAhead(World& w, std::string_view tag, Vec2 me, float dir, float reach) {
  for (GameObject* o : w.findAllWithTag(tag)) {
    if (!o->activeInHierarchy()) continue;
    const Sprite* sp = o->sprite();
    const float half = sp ? sp->size.x / 2 : 0.5f;
    const float ahead = (o->position().x - me.x) * dir;
    if (ahead > -half && ahead < reach + half && std::abs(o->position().y - me.y) < 2.5f)
      return true;
  }
  return false;
}

// Which way the floor underfoot ends sooner: the way down to the level below.
float nearerEdge(World& w, Vec2 me, std::uint32_t mask) {
  if (!mask) return 0.0f;
  // A wall ends the floor too, but nobody drops through it.
  bool walled[2] = {false, false};
  for (float k = 0.5f; k <= 12.0f; k += 0.5f)
    for (float s : {-1.0f, 1.0f}) {
      bool& shut = walled[s > 0.0f];
      const Vec2 at = me + Vec2{s * k, 0.0f};
      shut = shut || blocked(w, me, at, mask);
      if (!shut && !w.physics().lineCast(at, at - Vec2{0.0f, 1.6f}, mask)) return s;
    }
  return 0.0f;
}

}  // namespace

AutopilotSkill AutopilotSkill::at(double level) {
  const double s = std::clamp(level, 0.0, 1.0);
  AutopilotSkill k;
  k.level = s;
  // Quickness and a sure eye come early with practice; tactics come later.
  const double clumsy = std::pow(1.0 - s, 2.0);
  k.reaction = 0.1 + clumsy;
  k.aimError = 4.0 * clumsy;
  k.noise = 0.5 * (1.0 - s);
  // A careless player charges in, passes weapons by, turns tail early, walks
  // off edges and botches jumps; a skilled one arms itself, lets the others
  // wear each other down and fights on where backing off only gives the
  // chasers free hits.
  k.fleeBelow = 0.03 + 0.6 * (1.0 - s) * (1.0 - s);
  k.patience = std::clamp((s - 0.2) / 0.5, 0.0, 1.0);
  k.notice = std::clamp(2.5 * s - 0.4, 0.0, 1.0);
  k.slip = 0.3 * std::pow(1.0 - s, 3.0);
  k.fumble = 0.8 * std::pow(1.0 - s, 3.0);
  // Not standing still under fire is a tactic: it comes late.
  k.dodge = std::clamp((s - 0.3) / 0.5, 0.0, 1.0);
  return k;
}

std::optional<double> parseSkill(std::string_view text) {
  if (text == "low") return 0.2;
  if (text == "middle" || text == "mid") return 0.5;
  if (text == "high") return 0.85;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !(v >= 0.0 && v <= 1.0))
    return std::nullopt;
  return v;
}

Autopilot::Autopilot(double skill, std::uint64_t seed)
    : skill_(AutopilotSkill::at(skill)), rng_(seed * 0x9E3779B97F4A7C15ull + 0xA5A5u) {}

Autopilot::Autopilot(double skill, std::uint64_t seed, int slot)
    // Each slot's own draws, the same for slot 0 as the player's.
    : Autopilot(skill, seed + static_cast<std::uint64_t>(slot) * 0xD1B54A32D192ED03ull) {
  slot_ = slot;
  record_ = true;
  breaksStandoffs_ = true;
}

namespace {
std::uint8_t recordBit(std::string_view button) {
  using In = state::versus::SlotInput;
  return button == kJump ? In::kJump : button == kDash ? In::kDash : In::kHit;
}
}  // namespace

void Autopilot::setAxis(World& w, float v) {
  if (record_)
    state::versus::input(slot_).axis = std::clamp(v, -1.0f, 1.0f);
  else
    w.input().setAxis(kAxis, v);
}

void Autopilot::press(World& w, std::string_view button) {
  if (record_) {
    // The record's jump press is also the call for the air jump.
    state::versus::input(slot_).press(recordBit(button));
    return;
  }
  w.input().press(button);
  // The on-screen jump control also asks for the air jump.
  if (button == kJump) w.callOperation(nullptr, "PlayerMove.DubleJump");
}

void Autopilot::release(World& w, std::string_view button) {
  if (record_)
    state::versus::input(slot_).release(recordBit(button));
  else
    w.input().release(button);
}

bool Autopilot::dashReady(World& w) const {
  return record_ ? state::versus::match().dashReady[static_cast<std::size_t>(slot_)] : dashLit(w);
}

Vec2 Autopilot::blur(Vec2 p) {
  if (skill_.aimError <= 0) return p;
  std::normal_distribution<float> n(0.0f, static_cast<float>(skill_.aimError) * 0.5f);
  return {p.x + n(rng_), p.y + n(rng_) * 0.5f};
}

void Autopilot::releaseButtons(World& w) {
  setAxis(w, 0.0f);
  for (auto b : {kJump, kDash, kHit}) release(w, b);
  firing_ = false;
}

void Autopilot::before(World& w) {
  const double now = w.time().time;
  if (w.sceneLoads() != sceneLoads_) {
    sceneLoads_ = w.sceneLoads();
    maxHealth_ = 0.0f;
    nextLook_ = now;
    nextClick_ = w.time().unscaledTime + 1.5;
    mask_ = groundMask(w);
    goal_ = Goal::Idle;
    jumped_ = false;
    releaseButtons(w);
  }
  if (!record_) clickThrough(w);
  const state::Combatant& me = state::combatant(slot_);
  GameObject* body = w.findWithTag(me.bodyTag);
  if (!body || !me.living() || !me.isActive()) {
    if (firing_) releaseButtons(w);
    return;
  }
  maxHealth_ = std::max(maxHealth_, *me.health);
  if (now + 1e-9 >= nextLook_) {
    look(w);
    std::uniform_real_distribution<double> jitter(0.7, 1.3);
    nextLook_ = now + skill_.reaction * jitter(rng_);
  }
  drive(w);
}

void Autopilot::after(World& w) {
  release(w, kJump);
  release(w, kDash);
  if (!firing_) release(w, kHit);
}

void Autopilot::clickThrough(World& w) {
  // The menu's play button and the win panel's next-arena button: a watcher
  // sees the game go on.
  const double now = w.time().unscaledTime;
  if (now < nextClick_) return;
  nextClick_ = now + 1.0;
  if (GameObject* b = w.findButton(kPlay)) w.click(*b);
}

void Autopilot::look(World& w) {
  const state::Combatant& self = state::combatant(slot_);
  const Vec2 me = w.findWithTag(self.bodyTag)->position();
  std::uniform_real_distribution<double> u(0.0, 1.0);
  wantJump_ = false;
  dashReady_ = dashReady(w);

  const bool noisy = u(rng_) < skill_.noise;
  const double r = u(rng_);
  heedless_ = u(rng_) < skill_.slip;
  if (noisy && r >= 0.8) {
    // Something else than the plan: run a random way, or hop.
    goal_ = Goal::Wander;
    wanderDir_ = u(rng_) < 0.5 ? -1.0f : 1.0f;
    wantJump_ = r > 0.9;
    return;
  }
  // The other plan gone wrong: straight at the nearest, whoever it is.
  const float wornDown = noisy ? 0.0f : 8.0f * static_cast<float>(skill_.patience);

  haveThreat_ = false;
  float best = 1e9f, nearest = 1e9f;
  const GameObject* chosen = nullptr;
  float chosenShare = 1.0f;
  for (const state::Combatant& c : state::kCombatants) {
    if (c.slot == self.slot || !c.living() || c.side() == self.side()) continue;
    const GameObject* o = w.findWithTag(c.bodyTag);
    if (!o || !o->activeInHierarchy()) continue;
    const Vec2 d = o->position() - me;
    // Those on one's own level are nearer than they look; a skilled player
    // goes for the ones the others have worn down.
    const float share = maxHealth_ > 0 ? std::clamp(*c.health / maxHealth_, 0.0f, 1.0f) : 1.0f;
    const float dist = std::hypot(d.x, d.y * 1.5f) + wornDown * share;
    if (dist < best) {
      best = dist;
      nearest = std::hypot(d.x, d.y);
      threat_ = blur(o->position());
      haveThreat_ = true;
      chosen = o;
      chosenShare = share;
    }
  }
  // A gun out there pointed its way, with nothing between: it hops about
  // rather than stand still to be shot (a shot is aimed where it was).
  underFire_ = false;
  if (u(rng_) < skill_.dodge)
    for (const state::Combatant& c : state::kCombatants) {
      if (c.slot == self.slot || !c.living() || c.side() == self.side() || !*c.holding) continue;
      const GameObject* o = w.findWithTag(c.bodyTag);
      if (!o || !o->activeInHierarchy()) continue;
      const float d = length(o->position() - me);
      if (d > kDodgeNear && d < kDodgeFar && !blocked(w, me, o->position(), mask_))
        underFire_ = true;
    }
  // Busy with someone else: let them wear each other down first.
  bool busy = false;
  if (chosen && !noisy && nearest > 3.0f && chosenShare > 0.35f)
    for (const state::Combatant& c : state::kCombatants) {
      const GameObject* o = w.findWithTag(c.bodyTag);
      if (c.slot == self.slot || !c.living() || !o || o == chosen) continue;
      if (length(o->position() - chosen->position()) < 2.5f) busy = true;
    }
  if (noisy) {
    goal_ = haveThreat_ ? Goal::Fight : Goal::Idle;
    target_ = threat_;
    return;
  }

  const bool armed = *self.holding;
  const float health = maxHealth_ > 0 ? *self.health / maxHealth_ : 1.0f;
  // Two worn-down people would only run from each other: the stronger one
  // stands.
  const bool outmatched = chosenShare > health;
  // With one opponent left nobody else wears it down: running only puts off
  // the end (and the chase never ends between two who run alike).
  int opponents = 0;
  for (const state::Combatant& c : state::kCombatants) {
    const GameObject* o = w.findWithTag(c.bodyTag);
    if (c.slot != self.slot && c.living() && c.side() != self.side() && o && o->activeInHierarchy())
      ++opponents;
  }
  const bool duel = breaksStandoffs_ && opponents == 1;
  if (!armed && haveThreat_ && health < skill_.fleeBelow && nearest < 7.0f && outmatched && !duel) {
    goal_ = Goal::Flee;
    target_ = threat_;
    return;
  }

  // A glowing ball on screen is the match itself: the nearest one it can
  // reach before it fades, fight or no fight.
  const auto fetchNearest = [&](std::string_view tag, float& closest, auto&& usable) {
    bool found = false;
    for (GameObject* o : w.findAllWithTag(tag)) {
      if (!o->activeInHierarchy() || !usable(*o)) continue;
      const float d = length(o->position() - me);
      if (d < closest) {
        closest = d;
        target_ = o->position();
        found = true;
      }
    }
    return found;
  };
  float ballReach = kBallReach;
  if (!noisy && fetchNearest("Ball", ballReach, [](GameObject& o) {
        const Sprite* sp = o.sprite();
        return !sp || sp->enabled;
      })) {
    goal_ = Goal::Fetch;
    return;
  }

  if (!armed && u(rng_) < skill_.notice) {
    // A weapon lying nearer than the fight is worth the detour.
    float closest = haveThreat_ ? std::max(nearest * 1.3f, 6.0f) : 1e9f;
    bool found = false;
    const double now = w.time().time;
    for (const auto& row : state::kWeapons) {
      found |= fetchNearest(row.tag, closest, [&](GameObject& o) {
        return !o.parent() &&
               !(now < unreachableUntil_ && length(o.position() - unreachable_) < 2.0f);
      });
    }
    if (found) {
      goal_ = Goal::Fetch;
      return;
    }
  }
  if (haveThreat_) {
    goal_ = busy && u(rng_) < skill_.patience ? Goal::Wait : Goal::Fight;
    target_ = threat_;
  } else {
    goal_ = Goal::Idle;
  }
}

void Autopilot::drive(World& w) {
  const state::Combatant& self = state::combatant(slot_);
  GameObject* body = w.findWithTag(self.bodyTag);
  const Vec2 me = body->position();
  const float vy = body->body() ? body->body()->velocity().y : 0.0f;
  // A body on flat ground reports no vertical speed at all.
  const bool grounded = vy == 0.0f;
  const double now = w.time().time;
  const std::uint32_t mask = mask_;
  const bool armed = *self.holding;
  const bool facingRight = *self.facingRight;
  const Vec2 d = target_ - me;

  float dir = 0.0f;
  bool jump = wantJump_;
  bool dash = false;
  bool punch = false;
  bool fire = false;
  switch (goal_) {
    case Goal::Idle:
      break;
    case Goal::Wander:
      dir = wanderDir_;
      break;
    case Goal::Wait: {
      // Near enough to step in, out of reach of the brawl.
      const float ax = std::abs(d.x);
      dir = ax > 7.0f ? sign(d.x) : ax < 5.0f ? -sign(d.x) : 0.0f;
      // No hurry: it steps back on its feet, not in mid-air over what may be
      // a platform moving away.
      if (!grounded) dir = 0.0f;
      break;
    }
    case Goal::Fetch:
      dir = std::abs(d.x) > 0.3f ? sign(d.x) : 0.0f;
      jump = jump || (d.y > 1.5f && std::abs(d.x) < 5.0f);
      // Right above an item on the floor below: out of reach from here.
      if (breaksStandoffs_ && dir == 0.0f && d.y < -1.5f) {
        unreachable_ = target_;
        unreachableUntil_ = now + 5.0;
      }
      break;
    case Goal::Flee:
      dir = -sign(d.x == 0.0f ? 1.0f : d.x);
      dash = std::abs(d.x) < 3.0f && (dir > 0) == facingRight;
      break;
    case Goal::Fight: {
      const float ax = std::abs(d.x);
      if (armed) {
        // Keep some room, on the same level when it can.
        if (ax > 9.0f || std::abs(d.y) > 3.0f)
          dir = sign(d.x);
        else if (ax < 3.0f)
          dir = -sign(d.x);
        const Vec2 hand = me + Vec2{0.0f, 0.2f};
        fire = length(d) < kFireRange && !blocked(w, hand, target_, mask);
        // A wall between two armed people on one level: over it, at the other.
        if (breaksStandoffs_ && !fire && ax <= 9.0f && std::abs(d.y) <= 3.0f) dir = sign(d.x);
      } else {
        dir = ax > 0.8f ? sign(d.x) : 0.0f;
        const bool facing = (d.x >= 0) == facingRight;
        if (ax < kPunchReach && std::abs(d.y) < 1.3f) {
          punch = true;
          // Turn to face it first.
          if (!facing) dir = sign(d.x) * 0.2f;
        }
        dash = ax > 2.5f && ax < 5.5f && std::abs(d.y) < 1.0f && facing;
      }
      jump = jump || (d.y > 1.8f && std::abs(d.x) < 6.0f);
      // Right above it: off the nearer end of this floor, down to it, and on
      // to that end once set off (the end may lie farther from it than 3).
      if (d.y < -2.0f && ax < (dropDir_ != 0.0f ? 8.0f : 3.0f) && !fire) {
        if (dropDir_ == 0.0f && grounded) dropDir_ = nearerEdge(w, me, mask);
        if (dropDir_ != 0.0f) dir = dropDir_;
      } else {
        dropDir_ = 0.0f;
      }
      break;
    }
  }

  // Under fire and not in a punching match: a hop makes the shot miss.
  if (underFire_ && !punch && goal_ != Goal::Idle && goal_ != Goal::Flee) jump = true;
  if (std::abs(dir) > 0.5f) {
    const float s = sign(dir);
    // No floor ahead: jump the gap when the target is beyond it, else stop.
    bool floorAhead = true;
    for (float reach : {0.6f, 1.2f})
      floorAhead = floorAhead && floorBelow(w, me + Vec2{s * reach, 0.0f}, mask);
    if (!floorAhead && grounded && !heedless_) {
      const Vec2 far = me + Vec2{s * 4.5f, 0.0f};
      const bool landing = floorBelow(w, far, mask);
      if (landing && std::abs(d.x) > 2.0f) {
        jump = true;
        gapJump_ = true;
        fumbled_ = std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < skill_.fumble;
      } else {
        dir = 0.0f;
        // Out of reach for now: the next looks pass it by.
        if (goal_ == Goal::Fetch) {
          unreachable_ = target_;
          unreachableUntil_ = now + 5.0;
        }
      }
    }
    if (!heedless_ && (hazardAhead(w, "Hole", me, s, 1.5f) || hazardAhead(w, "Saw", me, s, 2.0f)))
      jump = true;
    // Pressing against a wall or a step: over it.
    if (std::abs(me.x - lastX_) > 0.02f)
      stuckSince_ = -1.0;
    else if (stuckSince_ < 0)
      stuckSince_ = now;
    if (stuckSince_ >= 0 && now - stuckSince_ > 0.3) jump = true;
  } else {
    stuckSince_ = -1.0;
  }
  lastX_ = me.x;
  // In the air, never drift out over a drop but on a jump meant to clear it.
  if (!grounded && !gapJump_ && std::abs(dir) > 0.0f &&
      !floorBelow(w, me + Vec2{sign(dir) * 1.5f, 0.0f}, mask) && floorBelow(w, me, mask))
    dir = 0.0f;
  // Over a drop with nothing to land on: steer back to the nearest floor and
  // spend the air jump on it.
  if (!grounded && vy < 0.0f && !floorBelow(w, me, mask) && !fumbled_) {
    const float s = dir != 0.0f ? sign(dir) : (facingRight ? 1.0f : -1.0f);
    for (float reach : {1.5f, 3.0f, 4.5f}) {
      if (floorBelow(w, me + Vec2{s * reach, 0.0f}, mask)) {
        dir = s;
        break;
      }
      if (floorBelow(w, me - Vec2{s * reach, 0.0f}, mask)) {
        dir = -s;
        break;
      }
    }
    jump = true;
  }
  if (dash &&
      (!dashReady_ || !floorBelow(w, me + Vec2{(facingRight ? 1.0f : -1.0f) * 4.5f, 0.0f}, mask)))
    dash = false;

  setAxis(w, dir);
  if (grounded && now - jumpAt_ > 0.25) jumped_ = airJumped_ = gapJump_ = fumbled_ = false;
  if (jump && grounded && !jumped_) {
    press(w, kJump);
    jumped_ = true;
    jumpAt_ = now;
  } else if (jumped_ && !airJumped_ && !fumbled_ && !grounded && vy < 1.0f && now - jumpAt_ > 0.3 &&
             (target_.y > me.y + 0.5f || jump)) {
    // The air jump near the top of the first.
    press(w, kJump);
    airJumped_ = true;
  }
  if (dash) press(w, kDash);
  firing_ = fire;
  if (fire || punch)
    press(w, kHit);
  else
    release(w, kHit);
}

}  // namespace brawl
