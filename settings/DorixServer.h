#pragma once

#include "backend/Server.h"

// The game's back-end client: the game id, the game's record types and the forced-update popup.
// Its accessor creates the one client as this class, so Tarvo::Server::Instance() is the same object.
class DorixServer : public Tarvo::Server {
public:
    static constexpr const char* GAME_ID = "dorix";
    static constexpr const char* UPDATE_TITLE_KEY = "UpdatePopup.Title";
    static constexpr const char* UPDATE_BODY_KEY = "UpdatePopup.Body";
    static constexpr const char* UPDATE_BUTTON_KEY = "UpdatePopup.Button";

    static DorixServer* Instance() { return GetTypedInstance<DorixServer>(); }

    // The boot step of the client, right after Instance() created it.
    void BootStrap();
    void CancelRequestById(const std::string& queueKey) { UnqueueRequest(queueKey); }

protected:
    void Init() override;
    bool IsProjectVersion() override { return true; }
    void RegisterServerObjects() override;
    void NewAuthPlayer() override;
    void ProcessUpdateAvailable() override;
};
