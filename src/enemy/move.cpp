#include "enemy/move.h"

#include <string>

#include "enemy/opponent.h"

namespace brawl::enemy {

template <int Slot>
Vec2 EnemyMove<Slot>::rbPosition() const {
  return rb ? world().physics().position(rb->id()) : position();
}

template <int Slot>
void EnemyMove<Slot>::faceToward(float x) {
  const float own = position().x;
  if (own < x)
    Shared::Move::facingRight = true;
  else if (own > x)
    Shared::Move::facingRight = false;
}

template <int Slot>
void EnemyMove<Slot>::onStart() {
  Shared::Move::timeattck = 1;
  Shared::Move::StopRun = false;
  StopRun2 = false;
  Shared::Move::positiontme = false;
  Shared::Move::BallsDis = false;
  rb = object().body();
  anim = object().animator();
  localScale = object().localScale();
  // The candidate table always has room for its three distances.
  if (Dis.size() < 3) Dis.resize(3, 0.0f);
  invokeRepeating(kTimedCalls("_Timeposition"), kFirstTurnTick, kRow.timepositionPeriod);
  RendomDis();
  invokeRepeating(kTimedCalls("RendomDis"), kRandomdisPeriod, kRandomdisPeriod);
}

template <int Slot>
void EnemyMove<Slot>::RendomDis() {
  Randomdis = world().randomRange(kRandomdisMin, kRandomdisMax + 1);
}

template <int Slot>
void EnemyMove<Slot>::timeAttck() {
  if (Shared::Move::timeattck == 0) Shared::Move::timeattck = 1;
}

template <int Slot>
void EnemyMove<Slot>::onFrame() {
  Win();
  const bool pose = armed();
  setBool(anim, anim::JumpingSwitch, pose);
  setBool(anim, pose ? anim::isIdleing : anim::IsIdelWeapon, false);
  if (!active()) return;

  Shared::Aim::Enemy = Enemy;
  GoToEneny();
  if (state::Winner::StopWin) return;

  bool ballsDis = false;
  const GameObject* ball = world().get(state::Balls::_Balls);
  if (ball && state::CollectTheBalls::GoToBall && state::StopRunToBalllllllls::StopruntoBall) {
    const float d = distance(position(), ball->position());
    ballsDis =
        (d > 0.0f && d <= kBallNear) || (d > kBallNear && d < kBallFar && allOpponentsDead<Slot>());
  }
  Shared::Move::BallsDis = ballsDis;
  if (ballsDis) {
    balls();
    return;
  }
  if (Shared::Move::StopRun) return;
  if (Shared::AttckFire::StopRunToEnemy) {
    if (!StopRun2) RunenemyFire();
  } else if (!Shared::AttckFire::RunToWeapon && !StopRun2) {
    // While it runs to a weapon the weapon seeker moves the fighter.
    Runenemy();
  }
}

template <int Slot>
void EnemyMove<Slot>::Win() {
  if (!state::CollectTheBalls::GoToBall) {
    // Once won, the fighter stands down for the rest of the match, even if an
    // opponent comes back.
    if (allOpponentsDead<Slot>()) {
      Shared::Move::StopRun = true;
      standStill();
    }
    return;
  }
  if (state::StopRunToBalllllllls::Win) {
    const bool someoneHasThree =
        state::CollectTheBallsEnemy::Balls >= 3 || state::CollectTheBallsEnemy1::Balls >= 3 ||
        state::CollectTheBallsEnemy2::Balls >= 3 || state::CollectTheBallsPlayer::Balls >= 3;
    if (someoneHasThree) {
      Shared::Move::StopRun = true;
      standStill();
    }
    return;
  }
  StopRun2 = allOpponentsDead<Slot>();
  if (StopRun2) standStill();
}

template <int Slot>
void EnemyMove<Slot>::standStill() {
  Shared::Fire::FirePastol = false;
  object().setPosition(rbPosition());
  if (armed()) {
    setBool(anim, anim::IsIdelWeapon, true);
    setBool(anim, anim::Pastol, false);
  } else {
    setBool(anim, anim::isIdleing, true);
    setBool(anim, anim::isRuning, false);
  }
}

template <int Slot>
void EnemyMove<Slot>::GoToEneny() {
  chooseOpponent<Slot>(world(), position(), target, Dis, Enemy);
}

template <int Slot>
void EnemyMove<Slot>::Runenemy() {
  const GameObject* opp = opponent();
  if (!opp) return;
  const Vec2 own = position();
  const Vec2 at = opp->position();

  if (Shared::Head::UpHead) {
    // Something stands on the head: slip out sideways, still facing the opponent.
    if (distance(own, at) < kHeadBackAway && own.x != at.x) {
      stepFrom(own, {at.x, own.y}, -step());
      Shared::Move::facingRight = own.x < at.x;
      setBool(anim, anim::isRuning, true);
      setBool(anim, anim::isIdleing, false);
    }
    return;
  }
  if (Shared::Move::positiontme) {
    setBool(anim, anim::isRuning, true);
    Shared::Move::positiontme = false;
    faceToward(at.x);
    return;
  }
  const float d = distance(own, at);
  if (d > kStrikeDistance) {
    if (own.x == at.x) return;
    faceToward(at.x);
    stepFrom(kRow.chaseFromBody ? rbPosition() : own, at, step());
    setBool(anim, anim::isRuning, true);
    setBool(anim, anim::isIdleing, false);
  } else if (d < kStrikeDistance) {
    setBool(anim, anim::isRuning, false);
    Attck();
  }
}

template <int Slot>
void EnemyMove<Slot>::Attck() {
  if (Shared::Move::timeattck != 1) return;
  Shared::Melee::DamagePlayer = true;
  if (anim) anim->setTrigger(anim::AttackHand, world().time().frame);
  Shared::Move::timeattck = 0;
  invoke(kTimedCalls("timeAttck"), kStrikeCooldown * state::versus::strikePace(Slot));
  if (const GameObject* opp = opponent()) faceToward(opp->position().x);
}

template <int Slot>
void EnemyMove<Slot>::RunenemyFire() {
  // The weapon seeker moves the fighter while it runs to a pick-up.
  if (Shared::AttckFire::RunToWeapon) return;
  const GameObject* opp = opponent();
  if (!opp) return;
  const Vec2 own = position();
  const Vec2 at = opp->position();
  const float d = distance(own, at);
  const auto R = static_cast<float>(Randomdis);
  bool cornered = false;  // too near to fire, and its retreat went nowhere

  // Its shots would only hit the ground: it closes in the way an unarmed
  // chase does, which jumps it out from under a ledge when it gets stuck.
  if (Shared::Jump::NoLineOfFire) {
    if (own.x != at.x) {
      faceToward(at.x);
      stepFrom(rbPosition(), at, step());
    }
    setBool(anim, anim::Pastol, true);
  } else if (d > R + kSpacingBand) {
    if (own.x != at.x) {
      faceToward(at.x);
      stepFrom(rbPosition(), at, step());
    }
    setBool(anim, anim::Pastol, true);
  } else if (d <= R) {
    if constexpr (kRow.retreatClearsFireFacesAway) Shared::Fire::FirePastol = false;
    const Vec2 body = rbPosition();
    if (own.x != at.x) {
      stepFrom(body, at, -step());
      const bool towardOpponent = own.x < at.x;
      Shared::Move::facingRight =
          kRow.retreatClearsFireFacesAway ? !towardOpponent : towardOpponent;
    } else if (d < kFireMin) {
      // Level with the opponent and too near to fire: two armed fighters that
      // ran into the same spot would stand there for good. It backs off the
      // way it faces away from, keeping its facing.
      stepFrom(body, body + Vec2{Shared::Move::facingRight ? 1.0f : -1.0f, 0.0f}, -step());
    }
    cornered = d < kFireMin && distance(position(), body) < 0.5f * step();
    setBool(anim, anim::Pastol, true);
  }
  if (d >= kFireMin && d < kFireMax) {
    Shared::Fire::FirePastol = true;
    faceToward(at.x);
  } else if (cornered) {
    // Too near to fire and backed against a wall, so its retreat goes
    // nowhere: it would stand beside its opponent for good, neither hurting
    // the other. It strikes with its hand, as an unarmed fighter in reach does.
    Attck();
  }
}

template <int Slot>
void EnemyMove<Slot>::balls() {
  const GameObject* ball = world().get(state::Balls::_Balls);
  if (!ball) return;
  const float d = distance(position(), ball->position());
  if (d <= kBallNear) {
    if (position().x != ball->position().x) {
      runTowardBall(*ball);
      if constexpr (kRow.ballNearClearsIdle) clearIdleOfPose();
    }
  } else if (allOpponentsDead<Slot>()) {
    runTowardBall(*ball);
    if (!state::teamMode() || kRow.ballFarClearsIdleInTeam) clearIdleOfPose();
  }

  const GameObject* opp = opponent();
  if (!opp) return;
  const float od = distance(position(), opp->position());
  if (Shared::AttckFire::RunToWeapon) return;
  if (Shared::Move::positiontme)
    Shared::Move::positiontme = false;
  else if (od < kStrikeDistance)
    Attck();
  if (active()) {
    if (od <= static_cast<float>(Randomdis)) Shared::Fire::FirePastol = false;
    if (od >= kFireMin && od < kFireMax) Shared::Fire::FirePastol = true;
  }
}

template <int Slot>
void EnemyMove<Slot>::runTowardBall(const GameObject& ball) {
  faceToward(ball.position().x);
  stepFrom(rbPosition(), ball.position(), step());
  const bool pose = armed();
  setBool(anim, anim::Pastol, pose);
  setBool(anim, anim::isRuning, !pose);
}

template <int Slot>
void EnemyMove<Slot>::clearIdleOfPose() {
  setBool(anim, armed() ? anim::IsIdelWeapon : anim::isIdleing, false);
}

template <int Slot>
void EnemyMove<Slot>::onLate() {
  // The sprite is mirrored by the sign of its x scale.
  if (Shared::Move::facingRight && localScale.x < 0.0f) localScale.x = -localScale.x;
  if (!Shared::Move::facingRight && localScale.x > 0.0f) localScale.x = -localScale.x;
  object().setLocalScale(localScale);
}

template class EnemyMove<1>;
template class EnemyMove<2>;
template class EnemyMove<3>;

void registerMoves(ComponentRegistry& r) {
  forEachSlot([&]<int Slot>() {
    using M = EnemyMove<Slot>;
    auto type = r.add<M>(std::string(M::Shared::Move::kClass));
    type.field("Speed", &M::Speed)
        .field("target", &M::target)
        .field("Dis", &M::Dis)
        .field("Enemy", &M::Enemy)
        .op("_Timeposition", &M::_Timeposition)
        .op("Timeposition", &M::Timeposition)
        .op("RendomDis", &M::RendomDis)
        .op("timeAttck", &M::timeAttck);
    if constexpr (M::kRow.jumpUpForce > 0.0f) type.op("Jump_", &M::Jump_);
  });
}

}  // namespace brawl::enemy
