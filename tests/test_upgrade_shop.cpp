// The fifteen upgrade screens: prices in single precision at several upgrade
// levels, the red price and the buy button's state, a press with the wallet
// just below, at and just above the price (with the sounds and the two quiet
// screens), the cap at the player's level, and the stored bonus.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/components.h"
#include "platform/world.h"
#include "progression/upgrade_shop.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};

// One screen on its own object with an audio source, its widgets, and the
// store prepared before its first frame.
struct ScreenRig {
  World w;
  UpgradeScreen* screen = nullptr;

  ScreenRig(const UpgradeRow& row, std::int32_t upgradeLevel) {
    registerAllComponents();
    state::resetAll();
    keys::write(w.prefs(), row.level, upgradeLevel);
    GameObject& card = w.create(std::string(row.className));
    card.addAudio();
    auto* type = ComponentRegistry::global().find(row.className);
    screen = static_cast<UpgradeScreen*>(&card.addByType(*type));
    screen->Price = widget("Price");
    screen->LevelWeapon = widget("Level");
    screen->button = widget("Buy", WidgetKind::Button);
    screen->sound = Clip{"buy"};
    if (row.errorSound) screen->Error = Clip{"error"};
  }
  ~ScreenRig() { state::resetAll(); }

  ObjectRef widget(const std::string& name, WidgetKind kind = WidgetKind::Text) {
    GameObject& o = w.create(name);
    o.addWidget({.kind = kind});
    return o.ref();
  }
  const Widget& get(const std::string& name) { return *w.findByName(name)->widget(); }
  void frame() { w.frame(kDt); }
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    for (auto& e : const_cast<World&>(w).audio().played) out.push_back(e.clip);
    return out;
  }
};

std::string nameOf(const ::testing::TestParamInfo<const UpgradeRow*>& info) {
  return std::string(info.param->className);
}

std::vector<const UpgradeRow*> allScreens() {
  std::vector<const UpgradeRow*> rows;
  for (const UpgradeRow& row : kUpgradeRows) rows.push_back(&row);
  return rows;
}

// The price at upgrade levels 0, 1, 2, 4 and 9.
const std::map<std::string_view, std::array<float, 5>> kPrices{
    {"FlameGunUpgrade", {315, 680, 1'125, 2'375, 9'000}},
    {"HealthUpgrade", {90, 230, 450, 1'250, 6'750}},
    {"PastolUpgrade", {90, 230, 450, 1'250, 6'750}},
    {"RPG47Upgrade", {90, 230, 450, 1'250, 6'750}},
    {"SMGUpgrade", {330, 760, 1'350, 3'250, 15'000}},
    {"DashUpgrade", {270, 640, 1'170, 2'950, 14'400}},
    {"UziUpgrade", {135, 320, 585, 1'475, 7'200}},
    {"MP5Upgrade", {195, 440, 765, 1'775, 7'800}},
    {"MinigunUpgrade", {285, 620, 1'035, 2'225, 8'700}},
    {"PastolGoldUpgrade", {180, 410, 720, 1'700, 7'650}},
    {"ShotgunUpgrade", {210, 470, 810, 1'850, 7'950}},
    {"SniperUpgrade", {285, 620, 1'035, 2'225, 8'700}},
    {"Weapon357Upgrade", {195, 440, 765, 1'775, 7'800}},
    {"AK47Upgrade", {240, 530, 900, 2'000, 8'250}},
    {"AttackMeleeUpgrade", {150, 350, 630, 1'550, 7'350}},
};

class EveryScreen : public ::testing::TestWithParam<const UpgradeRow*> {};

TEST_P(EveryScreen, PriceFollowsTheUpgradeLevel) {
  const UpgradeRow& row = *GetParam();
  const auto& prices = kPrices.at(row.className);
  constexpr std::array<std::int32_t, 5> kLevels{0, 1, 2, 4, 9};
  for (std::size_t i = 0; i < kLevels.size(); ++i) {
    SCOPED_TRACE("upgrade level " + std::to_string(kLevels[i]));
    ScreenRig rig(row, kLevels[i]);
    rig.frame();
    EXPECT_EQ(rig.screen->Price_, prices[i]);
    EXPECT_EQ(rig.get("Price").text, std::to_string(static_cast<int>(prices[i])));
    EXPECT_EQ(rig.get("Level").text, std::to_string(kLevels[i]));
    EXPECT_EQ(keys::read(rig.w.prefs(), row.price), prices[i]);
  }
}

TEST_P(EveryScreen, BuyButtonWorksOnlyBelowThePlayersLevel) {
  const UpgradeRow& row = *GetParam();
  struct Case {
    std::int32_t upgrade, player;
    bool interactable;
  };
  for (const Case c : {Case{0, 0, false}, Case{3, 3, false}, Case{2, 3, true}}) {
    SCOPED_TRACE(std::to_string(c.upgrade) + " of " + std::to_string(c.player));
    ScreenRig rig(row, c.upgrade);
    state::LEVELS::Levels = c.player;
    state::CoinLevels::Coin = 1'000'000;  // the wallet does not matter
    rig.frame();
    EXPECT_EQ(rig.get("Buy").interactable, c.interactable);
  }
}

// A press with the wallet below, at and one above the price.
TEST_P(EveryScreen, PressAgainstTheWallet) {
  const UpgradeRow& row = *GetParam();
  const auto price = static_cast<std::int32_t>(kPrices.at(row.className)[1]);
  struct Case {
    const char* name;
    std::int32_t wallet;
    bool bought;
    bool red;
  };
  const Case cases[] = {{"below", price - 1, false, true},
                        {"equal", price, false, false},
                        {"one above", price + 1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenRig rig(row, 1);
    state::LEVELS::Levels = 5;
    state::CoinLevels::Coin = c.wallet;
    rig.frame();
    EXPECT_EQ(rig.get("Price").textColor, c.red ? kRed : kWhite);
    rig.screen->Upgrade();

    std::vector<std::string> expected;
    if (c.bought) expected.push_back("buy");
    // What is left (one coin after a buy) is below the price: the error
    // sound follows, except on the screen without one.
    if ((c.bought || c.red) && row.errorSound) expected.push_back("error");
    EXPECT_EQ(rig.sounds(), expected);
    EXPECT_EQ(rig.screen->LevelWeapon_, c.bought ? 2 : 1);
    EXPECT_EQ(state::CoinLevels::Coin, c.bought ? 1 : c.wallet);
    EXPECT_FLOAT_EQ(*row.bonus, c.bought ? row.step : 0.0f);
    EXPECT_EQ(rig.screen->Price_, static_cast<float>(price)) << "recomputed on the next frame";
    rig.frame();
    EXPECT_FLOAT_EQ(keys::read(rig.w.prefs(), row.value), c.bought ? row.step : 0.0f)
        << "stored in the frame after the press";
    EXPECT_EQ(keys::read(rig.w.prefs(), row.level), c.bought ? 2 : 1);
  }
}

// At the player's level a press buys nothing; it sounds the error when the
// wallet is short, except on the pistol (which returns first) and the SMG.
TEST_P(EveryScreen, PressAtTheCapBuysNothing) {
  const UpgradeRow& row = *GetParam();
  ScreenRig rig(row, 3);
  state::LEVELS::Levels = 3;
  state::CoinLevels::Coin = 10;
  rig.frame();
  rig.screen->Upgrade();
  const bool quiet = row.className == "PastolUpgrade" || row.className == "SMGUpgrade";
  EXPECT_EQ(rig.sounds(), quiet ? std::vector<std::string>{} : std::vector<std::string>{"error"});
  EXPECT_EQ(rig.screen->LevelWeapon_, 3);
  EXPECT_EQ(state::CoinLevels::Coin, 10);
}

INSTANTIATE_TEST_SUITE_P(UpgradeShop, EveryScreen, ::testing::ValuesIn(allScreens()), nameOf);

TEST(UpgradeShop, FiveHealthBuysStoreOneAndAHalf) {
  ScreenRig rig(*common::findRow<kUpgradeRows>("HealthUpgrade"), 0);
  state::LEVELS::Levels = 10;
  state::CoinLevels::Coin = 100'000;
  float paid = 0;
  for (int i = 0; i < 5; ++i) {
    rig.frame();
    paid += std::ceil(rig.screen->Price_);
    rig.screen->Upgrade();
  }
  rig.frame();
  EXPECT_EQ(keys::read(rig.w.prefs(), keys::HealthUp), 1.5f);
  EXPECT_EQ(keys::read(rig.w.prefs(), keys::LevelHealth), 5);
  EXPECT_EQ(state::HealthUpgrade::HealthUpgrade_, 1.5f);
  EXPECT_EQ(state::CoinLevels::Coin, 100'000 - static_cast<std::int32_t>(paid));
}

TEST(UpgradeShop, StartLoadsTheStoredUpgrade) {
  World w;
  registerAllComponents();
  state::resetAll();
  keys::write(w.prefs(), keys::DamagePastol, 0.3f);
  keys::write(w.prefs(), keys::LevelPastol, 3);
  keys::write(w.prefs(), keys::PraicePastol, 12.0f);
  auto& screen = w.create("PastolUpgrade").add<PastolUpgrade>();
  w.frame(kDt);
  EXPECT_EQ(screen.LevelWeapon_, 3);
  EXPECT_FLOAT_EQ(state::PastolUpgrade::DamageweaponUpgrade, 0.3f);
  EXPECT_EQ(screen.Price_, 780.0f) << "the stored price is replaced by the first frame's";
  state::resetAll();
}

}  // namespace
}  // namespace brawl
