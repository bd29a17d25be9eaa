#include "shell/PopupForceUpgrade.h"

#include "backend/ServerEndpoints.h"
#include "engine/net/UrlOpener.h"

namespace UI::Popups {

void PopupForceUpgrade::OnUpgradePressed() {
    // The popup stays open: the player can only go to the store or leave the game.
    Engine::Net::UrlOpener::Open(Tarvo::ServerEndpoints::Load().storeRedirect);
}

} // namespace UI::Popups
