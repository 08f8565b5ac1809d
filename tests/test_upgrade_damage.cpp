// The weapon upgrades' damage top-ups: the bought bonus, loaded when the
// projectile appears, taken from an active enemy at every body or head contact,
// partner or not.
#include <gtest/gtest.h>

#include "match_rig.h"
#include "progression/upgrade_damage.h"

namespace brawl::matchtest {
namespace {

using matchtest::PrintTo;  // table rows print as their name

// A projectile with one top-up and nothing else, touching what is at `at`.
GameObject& shotWith(MatchRig& rig, std::string_view component, Vec2 at) {
  GameObject& shot = rig.hitBox("Shot", at, {0.2f, 0.2f});
  // The component comes by name so that a table row can choose it as text. The name must be
  // registered, as the result is dereferenced at once.
  shot.addByType(*ComponentRegistry::global().find(component));
  return shot;
}

// One shot at one enemy. Slots 1 to 3 are enemies, slot 0 is the player.
struct TopUpCase {
  const char* name;
  const char* component;
  // The key the bonus is stored under. It is given apart from the component because the two
  // spellings differ, as with UpgradePastolGoldDamage and DamagePastoGold.
  keys::Key<float> key;
  float stored;  // < 0: never bought
  int slot;
  bool head;
  Mode mode;
  bool active;
  float lost;
};

// The plain tests below share this suite name but take no case from it.
class UpgradeTopUp : public ::testing::TestWithParam<TopUpCase> {};

TEST_P(UpgradeTopUp, TakesTheBoughtBonusFromAnActiveEnemy) {
  const TopUpCase& c = GetParam();
  MatchRig rig;
  setMode(c.mode);
  setActive(c.slot, c.active);
  // Written before the shot exists, because the top-up loads its bonus at the start. A negative
  // value leaves the key absent, which is a different case from a stored 0.
  if (c.stored >= 0.0f) rig.w.prefs().setFloat(c.key.name, c.stored);
  // The head alone, or the body alone.
  rig.head[c.slot]->setLocalPosition({0.0f, 3.0f});
  // Read after the head has been moved up, so the two targets lie apart and the shot meets one of
  // them.
  const Vec2 target = c.head ? rig.head[c.slot]->position() : rig.body[c.slot]->position();
  shotWith(rig, c.component, target);
  // The shot stays where it is for three frames, yet the loss expected is a single bonus: a
  // contact that lasts counts once.
  rig.frames(3);
  EXPECT_NEAR(rig.lost(c.slot), c.lost, 1e-4f);
}

// The partner in team mode loses the full 2.0, while the held enemy loses nothing although 1.0 is
// stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeTopUp,
    ::testing::Values(TopUpCase{"never_bought", "UpgradePastolDamage", keys::DamagePastol, -1, 2,
                                false, Mode::FreeForAll, true, 0.0f},
                      TopUpCase{"pistol_body", "UpgradePastolDamage", keys::DamagePastol, 0.3f, 2,
                                false, Mode::FreeForAll, true, 0.3f},
                      TopUpCase{"pistol_head", "UpgradePastolDamage", keys::DamagePastol, 0.3f, 2,
                                true, Mode::FreeForAll, true, 0.3f},
                      TopUpCase{"ak_slot3_head", "UpgradeAk47Damage", keys::DamageAK_47, 1.5f, 3,
                                true, Mode::FreeForAll, true, 1.5f},
                      TopUpCase{"partner_in_team_mode", "UpgradeDamageSniper", keys::DamageSniper,
                                2.0f, 1, false, Mode::Team, true, 2.0f},
                      TopUpCase{"gold_key_spelling", "UpgradePastolGoldDamage",
                                keys::DamagePastoGold, 0.7f, 1, true, Mode::FreeForAll, true, 0.7f},
                      TopUpCase{"held_enemy", "UpgradeUziDamage", keys::DamageUzi, 1.0f, 3, false,
                                Mode::FreeForAll, false, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpgradeTopUp, EveryContactAppliesItAgainAndThePlayerAndWallsAreSpared) {
  MatchRig rig;
  rig.w.prefs().setFloat(keys::Damage357.name, 0.5f);
  rig.head[1]->setLocalPosition({0.0f, 3.0f});
  // x = 50 is a parking place clear of the fighters. Going back there ends a contact, so the next
  // touch is a new one.
  GameObject& shot = shotWith(rig, "Upgrade357Damage", {50.0f, 0.0f});
  rig.frames();
  EXPECT_FLOAT_EQ(state::Weapon357Upgrade::DamageweaponUpgrade, 0.5f) << "loaded at start";
  // Body, then head of slot 1, then the player.
  for (Vec2 at : {rig.body[1]->position() + Vec2{0.0f, -0.6f}, Vec2{50.0f, 0.0f},
                  rig.head[1]->position(), Vec2{50.0f, 0.0f}, rig.body[0]->position()}) {
    shot.setPosition(at);
    rig.frames(2);
  }
  // One body and one head contact at 0.5 each make 1.0.
  EXPECT_NEAR(rig.lost(1), 1.0f, 1e-4f) << "two contacts";
  EXPECT_EQ(rig.lost(0), 0.0f);
}

TEST(UpgradeTopUp, EachOfTheTwelveReadsItsOwnKey) {
  // The keys are written out as text instead of taken from the constants, so a changed spelling
  // that would lose stored upgrades fails here.
  const std::pair<const char*, const char*> kKeyOf[] = {
      {"Upgrade357Damage", "Damage357"},
      {"UpgradeAk47Damage", "DamageAK-47"},
      {"UpgradeDamageMP5", "DamageMP5"},
      {"UpgradeDamageRPG47", "DamageRPG-47"},
      {"UpgradeDamageSMG", "DamageSMG"},
      {"UpgradeDamageShotgun", "DamageShotgun"},
      {"UpgradeDamageSniper", "DamageSniper"},
      {"UpgradeFlameGun", "DamageFlameGun"},
      {"UpgradeMinigunDamage", "DamageMinigun"},
      {"UpgradePastolDamage", "DamagePastol"},
      {"UpgradePastolGoldDamage", "DamagePastoGold"},
      {"UpgradeUziDamage", "DamageUzi"}};
  for (auto [component, key] : kKeyOf) {
    SCOPED_TRACE(component);
    // A new rig for each pair starts with no loss and no key from the pair before. A component
    // that read another key would take 0 instead of 2.5.
    MatchRig rig;
    rig.w.prefs().setFloat(key, 2.5f);
    // Aiming 0.6 below the body's position keeps the shot off the head, which is not moved away
    // here; touching both would take the bonus twice.
    shotWith(rig, component, rig.body[2]->position() + Vec2{0.0f, -0.6f});
    rig.frames(3);
    EXPECT_NEAR(rig.lost(2), 2.5f, 1e-4f);
  }
}

}  // namespace
}  // namespace brawl::matchtest
