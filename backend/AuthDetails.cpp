/*
 * Moves the player's identity between memory and two stores: the creation key through the
 * credential store, the rest through the key-value store. The setters change memory only, so a
 * save has to follow if a change is to last. Both stores must be open before anything here loads,
 * saves or logs out.
 */
#include "backend/AuthDetails.h"

#include "backend/Crypto.h"
#include "backend/ResponseObjectHandler.h"
#include "core/Date.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"

namespace Tarvo {

// Replaces every field. A missing entry becomes empty text, so empty means "not set", and only a
// stored 1 counts as frozen.
void AuthDetails::LoadFromPlayerPreferences() {
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    m_authCreationKey = Engine::CredentialStore::Current().Get(AUTH_CREATION_KEY).value_or("");
    m_authPlayerId = store.GetString(AUTH_PLAYER_ID, "");
    m_authInstallId = store.GetString(AUTH_INSTALL_ID, "");
    m_authGameId = store.GetString(AUTH_GAME_ID, "");
    m_authGameEditionId = store.GetString(AUTH_GAME_EDITION_ID, "");
    m_authGameEditionVersion = store.GetString(AUTH_GAME_EDITION_VERSION, "");
    m_facebookAccessToken = store.GetString(FACEBOOK_ACCESS_TOKEN, "");
    m_authResourceVariant = store.GetString(AUTH_RESOURCE_VARIANT, "");
    m_freezeRequests = store.GetInt(FREEZE_REQUESTS, 0) == 1;
}

void AuthDetails::SaveToPlayerPreferences() const {
    Engine::CredentialStore& credentials = Engine::CredentialStore::Current();
    // An empty key removes the entry instead of storing empty text; loading gives the same result
    // for both.
    if (m_authCreationKey.empty()) {
        credentials.Delete(AUTH_CREATION_KEY);
    } else {
        credentials.Set(AUTH_CREATION_KEY, m_authCreationKey);
    }
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    // Groups the key-value writes up to Commit. The creation key was written before it and isn't
    // part of the group.
    Engine::KeyValueStore::Transaction transaction(store);
    store.SetString(AUTH_PLAYER_ID, m_authPlayerId);
    store.SetString(AUTH_INSTALL_ID, m_authInstallId);
    store.SetString(AUTH_GAME_ID, m_authGameId);
    store.SetString(AUTH_GAME_EDITION_ID, m_authGameEditionId);
    store.SetString(AUTH_GAME_EDITION_VERSION, m_authGameEditionVersion);
    store.SetString(FACEBOOK_ACCESS_TOKEN, m_facebookAccessToken);
    store.SetInt(FREEZE_REQUESTS, m_freezeRequests ? 1 : 0);
    transaction.Commit();
}

// An id or key that the answer lacks becomes empty, and an empty creation key makes the save
// delete the stored one.
void AuthDetails::SaveAuth(const ResponseObjectHandler& answer) {
    m_authPlayerId = answer.GetObjectId().value_or("");
    m_authCreationKey = answer.GetCreationKey().value_or("");
    // Taken from the store and not from the answer, so a value set only in memory is replaced.
    m_authResourceVariant = Engine::KeyValueStore::Current().GetString(AUTH_RESOURCE_VARIANT, "");
    SaveToPlayerPreferences();
}

// The time in milliseconds goes in with the seed, so the same seed at another moment gives another
// id. Nothing is stored until the next save.
void AuthDetails::initAuthInstallId(int seed) {
    m_authInstallId = Core::Utils::Crypto::GetHMAC(std::to_string(Core::Utils::Date::GetEpochTimeMills()),
                                                   std::to_string(seed));
}

// The fields of this object keep their values, and saving it afterwards would write them back.
void AuthDetails::Logout() {
    Engine::KeyValueStore::Current().DeleteAll();
    Engine::CredentialStore::Current().Delete(AUTH_CREATION_KEY);
}

std::string AuthDetails::ToString() const {
    return "player " + m_authPlayerId + ", install " + m_authInstallId + ", game " + m_authGameId + " " +
           m_authGameEditionId + " " + m_authGameEditionVersion + (m_freezeRequests ? ", frozen" : "");
}

} // namespace Tarvo
