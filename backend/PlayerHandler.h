#pragma once

#include "backend/BaseServer.h"
#include "backend/Player.h"
#include "core/Event.h"
#include "core/SingletonBehaviour.h"

#include <memory>
#include <optional>
#include <string>

namespace TarvoServer {

// The request facade of the player account.
class PlayerServer : public Core::Utils::BaseServer {
public:
    class IDelegateCreate {
    public:
        virtual ~IDelegateCreate() = default;
        virtual void PlayerCreated(std::shared_ptr<TarvoObjects::Player> player) = 0;
        virtual void SetPlayer(std::shared_ptr<TarvoObjects::Player> player) = 0;
        virtual void Error() = 0;
    };

    explicit PlayerServer(IDelegateCreate* delegate);

    void CreatePlayer(const std::optional<JsonTable>& abGroup);
    void GetPlayer();
    void UpdatePlayer(const std::string& countryCode);
    void UpdatePlayerAdvertisingID(const std::string& advertisingID);
    void UpdatePlayerVendorID(const std::string& vendorID);
    void UpdatePlayerNotificationToken(const std::string& token);

private:
    void Update(const std::string& country, const std::string& token, const std::string& advertisingID,
                const std::string& vendorID);

    IDelegateCreate* m_delegateCreate;
    // Callbacks reach the delegate only while this facade lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace TarvoServer

// Creates the player on the back end on the first run and fetches it on later ones; keeps the
// latest player document and sends the device's country, push token and hashed advertising
// identifier when they differ from what the back end holds.
class PlayerHandler : public Core::Utils::SingletonBehaviour<PlayerHandler>,
                      public TarvoServer::PlayerServer::IDelegateCreate {
public:
    static PlayerHandler* Instance() { return SingletonBehaviour::Instance(); }

    static bool HasAuthPlayer();
    static std::string GetPlayerID();
    const std::shared_ptr<TarvoObjects::Player>& GetPlayer() const { return m_player; }

    void PlayerCreated(std::shared_ptr<TarvoObjects::Player> player) override;
    void SetPlayer(std::shared_ptr<TarvoObjects::Player> player) override;
    void Error() override {}
    virtual void CreatePlayer();

protected:
    void Init() override;
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    void HandleRecievedCountryCode(const std::string& countryCode);
    void GotAdvertisingIdentifier(const std::string& identifier, bool trackingEnabled,
                                  const std::string& error);
    void GotNotificationToken(const std::string& token);
    void RequestNoAdsProductLocale();

    std::unique_ptr<TarvoServer::PlayerServer> m_playerServer;
    std::shared_ptr<TarvoObjects::Player> m_player;
    bool m_requestedAdvertisingIDThisBoot = false;
    bool m_sentCountryCode = false;
    // Platform answers reach the handler only while it lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
