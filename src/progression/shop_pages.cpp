/*
 * Switches between the shop's pages by showing the chosen page with its tab highlight and hiding
 * the rest. Tabs play a sound first; the start and the shop's own button go straight to the first
 * page.
 */
#include "progression/shop_pages.h"

#include "common/scene_refs.h"

namespace brawl {

void ShopSwitchButton::onStart() {
  AS = object().audio();
  showPage(0);
}

void ShopSwitchButton::buttonShop() { showPage(0); }
void ShopSwitchButton::button1() { tab(0); }
void ShopSwitchButton::button2() { tab(1); }
void ShopSwitchButton::button3() { tab(2); }

void ShopSwitchButton::tab(std::size_t page) {
  if (AS) world().playClip(object(), sound);
  showPage(page);
}

void ShopSwitchButton::showPage(std::size_t page) {
  // Page 1 shows entries 1 and 4, as both leave 1 modulo 3. A shorter list is accepted, and
  // entries past the sixth are left alone.
  for (std::size_t i = 0; i < button.size() && i < 2 * kShopPages; ++i)
    common::show(world(), button[i], i % kShopPages == page);
}

void registerShopPages(ComponentRegistry& r) {
  r.add<ShopSwitchButton>("ShopSwitchButton")
      .field("button", &ShopSwitchButton::button)
      .field("sound", &ShopSwitchButton::sound)
      .op("buttonShop", &ShopSwitchButton::buttonShop)
      .op("button1", &ShopSwitchButton::button1)
      .op("button2", &ShopSwitchButton::button2)
      .op("button3", &ShopSwitchButton::button3);
}

}  // namespace brawl
