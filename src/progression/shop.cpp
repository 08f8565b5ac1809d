/*
 * Hides the shop panel at start, then shows or hides it through two operations that share open().
 */
#include "progression/shop.h"

namespace brawl {

void Shop::onStart() {
  AS = object().audio();
  if (GameObject* panel = world().get(PanelShop)) panel->setActive(false);
}

void Shop::_PanelShop() { open(true); }

void Shop::_PanelShopfalse() { open(false); }

void Shop::open(bool shown) {
  // Closing plays the sound as well. An object without an audio source stays silent, but the panel
  // still switches.
  if (AS) world().playClip(object(), soundButton);
  if (GameObject* panel = world().get(PanelShop)) panel->setActive(shown);
}

void registerShopComponents(ComponentRegistry& r) {
  r.add<Shop>("Shop")
      .field("PanelShop", &Shop::PanelShop)
      .field("soundButton", &Shop::soundButton)
      .op("_PanelShop", &Shop::_PanelShop)
      .op("_PanelShopfalse", &Shop::_PanelShopfalse);
}

}  // namespace brawl
