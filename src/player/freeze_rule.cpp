#include "player/freeze_rule.h"

#include "state/shared.h"

namespace brawl::player {

namespace {
constexpr int kBallsToWin = 3;
bool dead(float health) { return health <= 0.0f; }
}  // namespace

bool matchDecidedForPlayer() {
  using namespace state;
  if (CollectTheBalls::GoToBall) {
    return CollectTheBallsEnemy::Balls >= kBallsToWin ||
           CollectTheBallsEnemy1::Balls >= kBallsToWin ||
           CollectTheBallsEnemy2::Balls >= kBallsToWin ||
           CollectTheBallsPlayer::Balls >= kBallsToWin;
  }
  const bool slots2and3Dead = dead(EnemyHealth1::HealthPlayer) && dead(EnemyHealth2::HealthPlayer);
  if (Team::_3V1 || !Team::_Team) return dead(EnemyHealth::HealthPlayer) && slots2and3Dead;
  return slots2and3Dead;
}

}  // namespace brawl::player
