// The rate prompt: offered once the player has come back often enough, five
// stars open the game's store page, any submitted rating ends it for good and
// "not now" starts the count again.
#pragma once

#include <string_view>
#include <vector>

#include "platform/world.h"

namespace brawl {

class RateGame : public Component {
 public:
  // Images: the five stars of the prompt, then the filled-star picture and
  // the empty-star picture.
  std::vector<ObjectRef> Star;
  ObjectRef panel;     // the prompt
  int NumperStar = 0;  // the rating chosen, 0 to 5
  int StopRate = 0;    // 1 once the prompt has been answered with a rating

  static constexpr std::size_t kStars = 5;
  static constexpr std::size_t kFilledPicture = 5, kEmptyPicture = 6;
  // The game's page in the app store (a build setting).
  static std::string_view storePage();

  void onStart() override;
  void onFrame() override;

  // Buttons: a rating of one to five stars, then submit or postpone.
  void Star1() { choose(1); }
  void Star2() { choose(2); }
  void Star3() { choose(3); }
  void Star4() { choose(4); }
  void Star5() { choose(5); }
  void RateNow();
  void NotNow();

 private:
  void choose(int stars);
};

}  // namespace brawl
