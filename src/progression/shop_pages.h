// The shop's three pages and their tabs: one page and its tab's highlight are
// shown at a time.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

inline constexpr std::size_t kShopPages = 3;

class ShopSwitchButton : public Component {
 public:
  // The three pages, then the highlight of each page's tab (page k with k + 3).
  std::vector<ObjectRef> button;
  Clip sound;

  void onStart() override;
  // Shows the first page without a sound (the shop's own button).
  void buttonShop();
  // The three tabs.
  void button1();
  void button2();
  void button3();

 private:
  void showPage(std::size_t page);
  void tab(std::size_t page);
  AudioSourcePart* AS = nullptr;
};

void registerShopPages(ComponentRegistry& r);

}  // namespace brawl
