#pragma once

#include "backend/GDPRServer.h"
#include "shell/PopupBase.h"

#include <memory>
#include <string>

namespace UI::Popups {

// What the consent popups share: the back end their answers go through, which outlives the popup,
// and the steps of answering and closing that each of them takes once.
class ConsentPopup : public Core::Utils::PopupBase {
protected:
    // Stores the answer for version; does nothing and is false once the popup is closing.
    bool WriteAnswer(const std::string& version, bool agreed);
    // Tells the game the popup has gone and hands the caller its answer; does nothing and is false
    // once the popup is closing.
    bool HandBackAnswer();
    TarvoServer::GDPRServer& Server() { return *m_server; }

private:
    // Ownerless: the answers must reach the back end after the popup has gone.
    std::unique_ptr<TarvoServer::GDPRServer> m_server = std::make_unique<TarvoServer::GDPRServer>(nullptr);
};

} // namespace UI::Popups
