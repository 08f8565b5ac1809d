// Small components that show the match: health bar colours that follow the
// match mode, the floating damage text, effects that follow a fighter and
// vanish when it dies, timed self-removal and the counter of coins picked up
// in arenas. (The camera shake is camare_shake.h.)
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"
#include "state/combatants.h"

namespace brawl {

// Colours a fighter's health bar for the match mode.
class HealthBar : public Component {
 public:
  ObjectRef Healthbar;  // the bar's fill (an image)
  Color barTeam{};      // the side's colour in team and three-against-one matches
  Color Bar{};          // the fighter's own colour in free-for-all
  Color Bar3V1{};       // the colour of the three in three-against-one
  bool bar3v1 = false;  // this bar is one of the three

  void onStart() override;
  void onFrame() override;

  // The colour for the mode flags as they stand now.
  Color colour() const;

 private:
  void apply();
};

class EffectDamageText : public Component {
 public:
  ObjectRef text;  // a text shown in the world

  void onFrame() override;
};

// An effect that stays on a fighter and goes when the fighter dies.
class EffectHealth : public Component {
 public:
  std::string Player;  // tag of the fighter: "Player", "Player1", "Player2" or "Player3"
  ObjectRef Effect;    // the fighter, found when the component starts

  void onStart() override;
  void onFrame() override;
};

// Removes its object a lifetime after the object's first frame.
class Destroy : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"Destroy_"};

  float Desroy_ = 1.0f;  // lifetime in seconds

  void onFrame() override;
  void Destroy_();
};

// The count of arena coins the player has picked up, over all matches.
class PlayerCoin : public Component {
 public:
  ObjectRef Coin;  // "x12"

  void onStart() override;
  void onFrame() override;
};

// Puts a floating damage text over a fighter in the frame its health falls.
class DamageTextSpawner : public Component {
 public:
  TemplateRef Text;                // the floating text
  std::vector<ObjectRef> Anchors;  // where over each fighter, slots 0 to 3

  void onStart() override;
  void onFrame() override;

 private:
  std::array<float, state::kCombatantCount> last_{};
};

void registerHudComponents(ComponentRegistry& r);

}  // namespace brawl
