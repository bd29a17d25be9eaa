#include "settings/DorixServer.h"

#include "backend/ServerEndpoints.h"
#include "backend/ServerObjectFactory.h"
#include "core/Application.h"
#include "engine/net/UrlOpener.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"
#include "settings/Competition.h"
#include "settings/DorixGameSettings.h"
#include "settings/LevelBlockTemplate.h"
#include "settings/LevelSettings.h"
#include "settings/PlayerAdventureProgress.h"
#include "settings/PlayerFriendCollection.h"
#include "shell/PopupYesNo.h"
#include "shell/TextManager.h"

void DorixServer::Init() {
    // A fresh settings document replaces the cached one only when its game id is the identity's:
    // without this source none would ever be taken.
    TarvoObjects::GameSettings::SetAuthGameIdSource([] {
        return Tarvo::Server::IsInitialized() ? Tarvo::Server::Instance()->AuthDetails().GetAuthGameId()
                                              : std::string();
    });
    Tarvo::Server::Init();
}

void DorixServer::RegisterServerObjects() {
    Tarvo::Server::RegisterServerObjects();
    Tarvo::ServerObjectBase::BuildKeyMap<Tarvo::ServerObjectDocument>();
    using Factory = Tarvo::ServerObjectFactory;
    Factory::RegisterType<DorixServerObjects::PlayerAdventureProgress>("dorix_player_adventure_progress");
    Factory::RegisterType<DorixServerObjects::PlayerFriendCollection>("player_friend_collection");
    Factory::RegisterType<DorixServerObjects::LevelSettings>("dorix_level");
    Factory::RegisterType<DorixServerObjects::LevelBlockTemplate>("dorix_level_block_template");
    Factory::RegisterType<DorixServerObjects::DorixGameSettings>("game");
    Factory::RegisterType<DorixServerObjects::Competition>("competition");
}

void DorixServer::NewAuthPlayer() {
    m_authDetails.SetAuthGameId(GAME_ID);
    Tarvo::Server::NewAuthPlayer();
}

void DorixServer::ProcessUpdateAvailable() {
    Tarvo::Server::ProcessUpdateAvailable();
    // The queue is paused for the run, so no later answer is examined again: this opens once.
    using Core::Localisation::TextManager;
    auto* popup = Core::Utils::PopupBase::ShowPopup<PopupYesNo>(PopupYesNo::TEMPLATE_PATH, [](int) {
        // Either button goes to the store; the popup stays, so the player can only update or leave.
        Engine::Net::UrlOpener::Open(Tarvo::ServerEndpoints::Load().storeRedirect);
    });
    if (popup != nullptr) {
        popup
            ->Init(TextManager::Get(UPDATE_TITLE_KEY), TextManager::Get(UPDATE_BODY_KEY),
                   TextManager::Get(UPDATE_BUTTON_KEY))
            ->HideNoButton()
            ->NotAutoClose();
    }
    Core::Analytics::Dispatcher::SendEvent(Core::Analytics::Events::FORCE_UPGRADE_SHOWN,
                                           "game_edition_version",
                                           JsonValue(Core::Utils::Application::GetApplicationVersion()));
}

void DorixServer::BootStrap() {
    ChooseEnvironment();
    SetURLForEnviroment();
    if (!LoadFromPlayerPreferences()) {
        NewAuthPlayer();
    }
    RegisterServerObjects();
    StartQueue();
}
