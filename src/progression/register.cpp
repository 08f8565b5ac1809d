/*
 * Passes one registry to the register function of each progression area: wallet, upgrade screens,
 * shop, upgrade damage, daily rewards, unlock levels and shop pages. A new area needs its call
 * added here.
 */
#include "progression/register.h"

#include "platform/registry.h"
#include "progression/daily_reward.h"
#include "progression/shop.h"
#include "progression/shop_pages.h"
#include "progression/unlock_levels.h"
#include "progression/upgrade_damage.h"
#include "progression/upgrade_shop.h"
#include "progression/wallet.h"

namespace brawl {

void registerProgressionComponents(ComponentRegistry& r) {
  registerWalletComponents(r);
  registerUpgradeScreens(r);
  registerShopComponents(r);
  registerUpgradeDamage(r);
  registerDailyRewards(r);
  registerUnlockLevels(r);
  registerShopPages(r);
}

}  // namespace brawl
