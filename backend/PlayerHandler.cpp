/*
 * Gives the device a back-end player and keeps that player's document current. On start,
 * PlayerHandler asks PlayerServer to create or fetch the player; the answers come back through the
 * delegate methods, and SetPlayer stores the document and starts the follow-up requests for
 * advertising identifier and store country. Platform events and those answers may then send an
 * update, whose reply passes through SetPlayer again. Init must build the facade before OnStarted
 * uses it, and two liveness flags guard callbacks that can outlast their owners.
 */
#include "backend/PlayerHandler.h"

#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "backend/Users.h"
#include "core/AppDelegateMerrow.h"
#include "core/DeviceSettings.h"
#include "core/DeviceSettingsManager.h"
#include "core/StringExtensions.h"
#include "economy/Product.h"
#include "economy/ProductManager.h"
#include "monetisation/GDPRManager.h"
#include "monetisation/Handler.h"
#include "platform/AdvertisingIdentifier.h"
#include "settings/GDPRConsentRecord.h"

#include <algorithm>
#include <cctype>

namespace TarvoServer {

namespace {
// The facade may be gone by the time an answer comes; the delegate is reached only while it lives.
Tarvo::ErrorCallback FailureTo(std::weak_ptr<bool> alive, PlayerServer::IDelegateCreate* delegate) {
    return [alive = std::move(alive), delegate](const Tarvo::ErrorTable&) {
        if (alive.lock()) {
            delegate->Error();
        }
    };
}

// Passes on hit 0 of the answer; PlayerHandler::SetPlayer ignores it when it is null.
Tarvo::HandlerCallback PlayerTo(std::weak_ptr<bool> alive, PlayerServer::IDelegateCreate* delegate) {
    return [alive = std::move(alive), delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
        if (alive.lock()) {
            delegate->SetPlayer(answer->GetHitFromIndex<TarvoObjects::Player>(0));
        }
    };
}
} // namespace

PlayerServer::PlayerServer(IDelegateCreate* delegate)
    : BaseServer(nullptr, "TarvoServer.PlayerServer"), m_delegateCreate(delegate) {}

void PlayerServer::CreatePlayer(const std::optional<JsonTable>& abGroup) {
    // "en" stands unless both the settings manager and its device settings exist.
    std::string locale = "en";
    if (Core::Utils::DeviceSettingsManager* manager = Core::Utils::DeviceSettingsManager::Instance()) {
        if (Core::Utils::DeviceSettings* device = manager->Settings()) {
            locale = device->GetLanguageCode();
        }
    }
    // The lambda copies the weak flag and the raw delegate instead of capturing this, since the
    // facade may be destroyed before the answer comes.
    std::weak_ptr<bool> alive = m_alive;
    IDelegateCreate* delegate = m_delegateCreate;
    TarvoRequests::Users::CreateUser(
        locale, FailureTo(alive, delegate),
        [alive, delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            // The identity is adopted even when the facade is gone: the back end made the player.
            Tarvo::Server::Instance()->AuthDetails().SaveAuth(*answer);
            // Comes after SaveAuth so that the id read here is the one just adopted.
            Core::Analytics::Handler::Initialize(Tarvo::Server::Instance()->AuthDetails().GetAuthPlayerId());
            if (alive.lock()) {
                delegate->PlayerCreated(answer->GetHitFromIndex<TarvoObjects::Player>(0));
            }
        },
        nullptr, abGroup);
}

void PlayerServer::GetPlayer() {
    TarvoRequests::Users::UsersOptions options;
    // One id is asked for, so the answer's player is read at index 0.
    options.m_playerIDs = {Tarvo::Server::Instance()->AuthDetails().GetAuthPlayerId()};
    std::weak_ptr<bool> alive = m_alive;
    IDelegateCreate* delegate = m_delegateCreate;
    TarvoRequests::Users::GetUsers(
        options, FailureTo(alive, delegate),
        [alive, delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            // Nothing in a late answer is used, consent record included, unlike in CreatePlayer,
            // where the identity is saved before this test.
            if (!alive.lock()) {
                return;
            }
            delegate->SetPlayer(answer->GetHitFromIndex<TarvoObjects::Player>(0));
            // The back end's consent record rides along with the player; none is passed on as none.
            if (Core::GDPR::GDPRManager::IsInitialized()) {
                if (Core::GDPR::GDPRManager* consent = Core::GDPR::GDPRManager::Instance()) {
                    consent->SetConsentRecord(answer->GetHelperObject<TarvoObjects::GDPRConsentRecord>());
                }
            }
        },
        nullptr);
}

// All four parameters are strings, so a swapped pair would still compile. Each public wrapper
// fills one of them and leaves the others empty. The reply goes to SetPlayer, so a successful
// update also replaces the stored document.
void PlayerServer::Update(const std::string& country, const std::string& token,
                          const std::string& advertisingID, const std::string& vendorID) {
    TarvoRequests::Users::UpdateOptions options(country, "", "", "", "", token, advertisingID, vendorID);
    TarvoRequests::Users::UpdateUser(options, FailureTo(m_alive, m_delegateCreate),
                                     PlayerTo(m_alive, m_delegateCreate), nullptr);
}

void PlayerServer::UpdatePlayer(const std::string& countryCode) {
    Update(countryCode, "", "", "");
}
void PlayerServer::UpdatePlayerAdvertisingID(const std::string& advertisingID) {
    Update("", "", advertisingID, "");
}
void PlayerServer::UpdatePlayerVendorID(const std::string& vendorID) {
    Update("", "", "", vendorID);
}
void PlayerServer::UpdatePlayerNotificationToken(const std::string& token) {
    Update("", token, "", "");
}

} // namespace TarvoServer

namespace {
using CountryHandler = Core::Events::Delegate<const std::string&>;
using TokenHandler = Core::Events::Delegate<const std::string&>;
} // namespace

bool PlayerHandler::HasAuthPlayer() {
    return !GetPlayerID().empty();
}

// Without a client the id is empty, which HasAuthPlayer reads as having no player.
std::string PlayerHandler::GetPlayerID() {
    Tarvo::Server* server = Tarvo::Server::Instance();
    return server != nullptr ? server->AuthDetails().GetAuthPlayerId() : std::string();
}

void PlayerHandler::OnCreated() {
    SingletonBehaviour::OnCreated();
    Core::Utils::DeviceSettings::RecievedCountryCode.Subscribe(
        CountryHandler::Bind<&PlayerHandler::HandleRecievedCountryCode>(this));
    AppDelegateMerrow::RegisteredForRemoteNotifications.Subscribe(
        TokenHandler::Bind<&PlayerHandler::GotNotificationToken>(this));
}

// Mirrors the two subscriptions of OnCreated: the events are static and would otherwise keep
// delegates to a destroyed handler.
void PlayerHandler::OnDestroyed() {
    Core::Utils::DeviceSettings::RecievedCountryCode.Unsubscribe(
        CountryHandler::Bind<&PlayerHandler::HandleRecievedCountryCode>(this));
    AppDelegateMerrow::RegisteredForRemoteNotifications.Unsubscribe(
        TokenHandler::Bind<&PlayerHandler::GotNotificationToken>(this));
    // Dropping the facade ends its liveness flag, so answers still on their way no longer reach
    // this handler.
    m_playerServer.reset();
    SingletonBehaviour::OnDestroyed();
}

void PlayerHandler::Init() {
    m_playerServer = std::make_unique<TarvoServer::PlayerServer>(this);
}

void PlayerHandler::OnStarted() {
    SingletonBehaviour::OnStarted();
    if (!HasAuthPlayer()) {
        CreatePlayer();
    } else {
        m_playerServer->GetPlayer();
    }
}

void PlayerHandler::CreatePlayer() {
    m_playerServer->CreatePlayer(std::nullopt);
}

// SetPlayer gets a copy of the pointer, so player still holds the document for the event, and
// GetPlayer already returns a non-null one by then.
void PlayerHandler::PlayerCreated(std::shared_ptr<TarvoObjects::Player> player) {
    SetPlayer(player);
    Tarvo::Utils::TarvoEvents::SendNewPlayerEvent(player);
}

// Takes created, fetched and updated players alike. A null one is ignored and the last document
// stays.
void PlayerHandler::SetPlayer(std::shared_ptr<TarvoObjects::Player> player) {
    if (!player) {
        return;
    }
    // Must come before the move below, as it compares old with new. A change from "NL" to "BE"
    // sends the event; the first document has nothing to be compared with and sends none.
    if (m_player && m_player->country != player->country) {
        Tarvo::Utils::TarvoEvents::SendServerRecievedCountryCodeEvent();
    }
    m_player = std::move(player);
    // Replies to updates also end up here, so without this flag each of them would ask the
    // platform for the identifier again.
    if (!m_requestedAdvertisingIDThisBoot) {
        m_requestedAdvertisingIDThisBoot = true;
        std::weak_ptr<bool> alive = m_alive;
        // Runs after m_player is set because GotAdvertisingIdentifier compares with it, which
        // matters if the platform answers within the call.
        Platform::AdvertisingIdentifier::Request(
            [this, alive](const std::string& identifier, bool trackingEnabled, const std::string& error) {
                if (alive.lock()) {
                    GotAdvertisingIdentifier(identifier, trackingEnabled, error);
                }
            });
    }
    // An unset country counts as an empty one.
    if (m_player->country.value_or("").empty()) {
        RequestNoAdsProductLocale();
    }
    Core::Analytics::Handler::SetPlayerRecordTarvoAnalytics(m_player->recordAnalytics);
}

// Gives up silently when the product manager, the no-ads product or the device settings are
// missing; a later document without a country tries again.
void PlayerHandler::RequestNoAdsProductLocale() {
    if (!Tarvo::Market::ProductManager::IsInitialized()) {
        return;
    }
    Tarvo::Market::ProductManager* products = Tarvo::Market::ProductManager::Instance();
    std::shared_ptr<TarvoObjects::Product> noAds = products ? products->GetNoAdsProduct() : nullptr;
    if (!noAds) {
        return;
    }
    if (Core::Utils::DeviceSettingsManager* manager = Core::Utils::DeviceSettingsManager::Instance()) {
        if (Core::Utils::DeviceSettings* device = manager->Settings()) {
            // The device answers through the country-code event, at most one update a run.
            device->RequestProductLocale(noAds->code.value_or(""));
        }
    }
}

// It is the hash that is compared and sent, not the raw identifier.
void PlayerHandler::GotAdvertisingIdentifier(const std::string& identifier, bool trackingEnabled,
                                             const std::string&) {
    // Without an identifier there is nothing to hash: the hash of nothing would name every such device.
    if (!trackingEnabled || identifier.empty()) {
        return;
    }
    // Upper-casing first makes the hash independent of letter case: "ab-1" and "AB-1" are both
    // hashed as "AB-1".
    std::string upper = identifier;
    // The lambda takes unsigned char because std::toupper is undefined for negative char values.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string value = Core::Utils::StringExtensions::CalculateMD5Hash(upper);
    // m_playerServer can be null here: OnDestroyed resets it, while this handler's own flag lasts
    // until the object is gone.
    if (m_player && m_playerServer && m_player->advertisingID.value_or("") != value) {
        m_playerServer->UpdatePlayerAdvertisingID(value);
    }
}

// A token equal to the stored one is not sent again, and nothing is sent before the first document
// has arrived.
void PlayerHandler::GotNotificationToken(const std::string& token) {
    if (m_player && m_playerServer && m_player->pushNotificationToken.value_or("") != token) {
        m_playerServer->UpdatePlayerNotificationToken(token);
    }
}

// Sends the first non-empty code and ignores later ones. The stored country plays no part in the
// decision.
void PlayerHandler::HandleRecievedCountryCode(const std::string& countryCode) {
    if (m_sentCountryCode || countryCode.empty() || !m_playerServer) {
        return;
    }
    // Set only after the checks, so an empty code does not use up the one update. A failed update
    // does, as nothing clears the flag.
    m_sentCountryCode = true;
    m_playerServer->UpdatePlayer(countryCode);
}
