/*
 * Raises the shared request for the join screen, nothing more.
 */
#include "flow/versus_menu.h"

#include "state/versus.h"

namespace brawl {

void VersusMenu::Open() { state::versus::joinScreenAsked() = true; }

}  // namespace brawl
