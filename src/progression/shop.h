// The shop panel of the menu, opened by the shop button and closed by its own
// close button.
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class Shop : public Component {
 public:
  ObjectRef PanelShop;  // the shop panel, hidden when the menu starts
  Clip soundButton;

  void onStart() override;
  // The shop button: opens the panel.
  void _PanelShop();
  // The close button: closes it.
  void _PanelShopfalse();

 private:
  void open(bool shown);
  AudioSourcePart* AS = nullptr;
};

void registerShopComponents(ComponentRegistry& r);

}  // namespace brawl
