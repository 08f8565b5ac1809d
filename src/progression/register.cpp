#include "progression/register.h"

#include "platform/registry.h"
#include "progression/shop.h"
#include "progression/upgrade_damage.h"
#include "progression/upgrade_shop.h"
#include "progression/wallet.h"

namespace brawl {

void registerProgressionComponents(ComponentRegistry& r) {
  registerWalletComponents(r);
  registerUpgradeScreens(r);
  registerShopComponents(r);
  registerUpgradeDamage(r);
}

}  // namespace brawl
