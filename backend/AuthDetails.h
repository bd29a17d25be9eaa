#pragma once

#include "core/BucketKeyTable.h"

#include <string>

namespace Tarvo {

class ResponseObjectHandler;

// Who is asking: the install, the game and edition, and once the back end has made the player, its
// id. The creation key lives only in the credential store (never in the key-value store, a cache
// file, a log line or ToString); every other field in the key-value store under its own name.
class AuthDetails {
public:
    static constexpr const char* AUTH_CREATION_KEY = "authCreationKey";
    static constexpr const char* AUTH_PLAYER_ID = SaveKeys::Plain::AUTH_PLAYER_ID;
    static constexpr const char* AUTH_INSTALL_ID = SaveKeys::Plain::AUTH_INSTALL_ID;
    static constexpr const char* AUTH_GAME_ID = SaveKeys::Plain::AUTH_GAME_ID;
    static constexpr const char* AUTH_GAME_EDITION_ID = SaveKeys::Plain::AUTH_GAME_EDITION_ID;
    static constexpr const char* AUTH_GAME_EDITION_VERSION = SaveKeys::Plain::AUTH_GAME_EDITION_VERSION;
    static constexpr const char* FACEBOOK_ACCESS_TOKEN = SaveKeys::Plain::FACEBOOK_ACCESS_TOKEN;
    static constexpr const char* AUTH_RESOURCE_VARIANT = SaveKeys::Plain::AUTH_RESOURCE_VARIANT;
    static constexpr const char* FREEZE_REQUESTS = SaveKeys::Plain::FREEZE_REQUESTS;

    const std::string& GetAuthCreationKey() const { return m_authCreationKey; }
    const std::string& GetAuthPlayerId() const { return m_authPlayerId; }
    const std::string& GetAuthInstallId() const { return m_authInstallId; }
    const std::string& GetAuthGameId() const { return m_authGameId; }
    const std::string& GetAuthGameEditionId() const { return m_authGameEditionId; }
    const std::string& GetAuthGameEditionVersion() const { return m_authGameEditionVersion; }
    const std::string& GetFacebookAccessToken() const { return m_facebookAccessToken; }
    const std::string& GetAuthResourceVariant() const { return m_authResourceVariant; }
    bool GetFreezeRequests() const { return m_freezeRequests; }

    void SetAuthCreationKey(std::string value) { m_authCreationKey = std::move(value); }
    void SetAuthPlayerId(std::string value) { m_authPlayerId = std::move(value); }
    void SetAuthInstallId(std::string value) { m_authInstallId = std::move(value); }
    void SetAuthGameId(std::string value) { m_authGameId = std::move(value); }
    void SetAuthGameEditionId(std::string value) { m_authGameEditionId = std::move(value); }
    void SetAuthGameEditionVersion(std::string value) { m_authGameEditionVersion = std::move(value); }
    void SetFacebookAccessToken(std::string value) { m_facebookAccessToken = std::move(value); }
    void SetAuthResourceVariant(std::string value) { m_authResourceVariant = std::move(value); }
    void SetFreezeRequests(bool value) { m_freezeRequests = value; }

    void LoadFromPlayerPreferences();
    void SaveToPlayerPreferences() const;
    // Adopts a create-user or account-switch answer and stores the identity.
    void SaveAuth(const ResponseObjectHandler& answer);
    void initAuthInstallId(int seed);
    // Deletes every key-value entry (all features' keys) and the stored creation key.
    void Logout();

    // Diagnostics; the creation key is never part of it.
    std::string ToString() const;

private:
    std::string m_authCreationKey;
    std::string m_authPlayerId;
    std::string m_authInstallId;
    std::string m_authGameId;
    std::string m_authGameEditionId;
    std::string m_authGameEditionVersion;
    std::string m_facebookAccessToken;
    std::string m_authResourceVariant;
    bool m_freezeRequests = false;
};

} // namespace Tarvo
