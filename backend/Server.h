/*
 * Queues back-end requests, sends them, and holds the cache and login details they depend on.
 * QueueRequest takes a request in and returns a string, and the routines declared near the end
 * cover the waiting: for ticks, for answers and for timeouts. Queue state is split between a map
 * of items by key and a separate list of keys. Environment, clock offset and login details sit
 * beside it, and the public cache calls pass on to one ServerCache. The virtual methods let a
 * derived class replace setup steps and reactions to server states.
 */
#pragma once

#include "backend/AuthDetails.h"
#include "backend/QueueItem.h"
#include "backend/Request.h"
#include "backend/ServerCache.h"
#include "backend/ServerEndpoints.h"
#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"
#include "engine/Routine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace HTTP {
class Request;
}

namespace Tarvo {

// The back-end client: every request goes through its queue. A request is answered from the cache
// when it can be, identical ones are merged, and the rest are sent as signed HTTP requests on the
// next pass of the ticker; their answers end in the callers' finished, cache or error callbacks.
// Main thread only, apart from the decoding of answers and the writing of cache files.
class Server : public Core::Utils::SingletonBehaviour<Server> {
public:
    static constexpr int NO_CODE_RETURNED = -1;
    static constexpr int NOTHING = 0;
    static constexpr int REQUEST_SUCCESS = 200;
    static constexpr int CREATE_SUCCESS = 201;
    static constexpr int PROCESSING = 202;
    // This name and AUTH_SUCCESS give the codes a meaning particular to this back end: in standard
    // HTTP, 203 is Non-Authoritative Information and 205 is Reset Content.
    static constexpr int UPDATE_SUCCESS = 203;
    static constexpr int AUTH_SUCCESS = 205;
    static constexpr int UNAUTHORIZED = 401;
    static constexpr int FORBIDDEN = 403;
    static constexpr int NOT_FOUND = 404;
    static constexpr int CONFLICT = 409;
    static constexpr int LIVE_REDIRECT_ERROR = 421;
    static constexpr int LOCKED = 423;
    static constexpr int FAILED_DEPENDENCY = 424;
    static constexpr int VERSION_ERROR = 426;
    static constexpr int SOFT_SERVER_MAINTENANCE = 428;
    static constexpr int MAINTENANCE_ERROR = 503;
    static constexpr int MAX_RETRIES = 2;
    static constexpr const char* INSTALLED_ON_VERSION_KEY = SaveKeys::Plain::INSTALLED_ON_VERSION_KEY;
    static constexpr const char* CURRENT_SERVER_ENVIROMENT = SaveKeys::Plain::CURRENT_SERVER_ENVIROMENT;
    // These client-side outcomes are plain ints like the HTTP statuses above. Being negative, they
    // cannot collide with a real status; a new one must stay below zero too and differ from
    // NO_CODE_RETURNED.
    static constexpr int REQUEST_TIMEOUT = -100;
    static constexpr int NETWORK_LOSS = -101;
    static constexpr int PLAYER_CHANGED = -102;
    static constexpr float QUEUE_REFRESH_TIME = 0.5f;
    static constexpr float QUEUE_REFRESH_TIME_NO_NETWORK = 5.0f;
    static constexpr std::int64_t QUEUE_REFRESH_TIME_PROCESSING_FALLBACK = 30000;

    // NUM equals the number of environments before it only because the values run from 0 without a
    // gap. The values are written out, so adding an environment means raising NUM by hand.
    enum ServerEnviromentID { UNKNOWN = 0, STAGING = 1, UAT = 2, LIVE = 3, NUM = 4 };

    static Server* Instance() { return SingletonBehaviour::Instance(); }
    static std::int64_t DeviceNow();

    // Default values begin at cacheTimeout, so a caller has to state the group and all three
    // callbacks; std::nullopt stands for no group.
    std::string QueueRequest(std::shared_ptr<Request> request, std::optional<std::string> groupId,
                             ErrorCallback errorCallback, HandlerCallback finishedCallback,
                             HandlerCallback cacheCallback, std::int64_t cacheTimeout = 0,
                             std::shared_ptr<ServerObjectBase> dependantObject = nullptr,
                             float responseTimeout = -1.f);
    void FlushQueue();
    void UnqueueRequest(const std::string& queueKey);
    void CancelGroupRequest(const std::optional<std::string>& groupId);
    void MarkRequestAsTrashable(const std::string& queueKey, bool ditch);
    // Pausing only sets a flag and removes nothing from the queue. Pauses do not nest: after two
    // calls here, a single UnPauseQueue clears the flag.
    void PauseQueue() { m_queuePaused = true; }
    void UnPauseQueue() { m_queuePaused = false; }
    void ProcessMaintenancePopupCallback();
    void StartQueue();

    // Device clock corrected by the last known server offset, in milliseconds: a device time of
    // 1000000 with an offset of 2500 gives 1002500. While the offset is still 0, this is just the
    // device time.
    std::int64_t GetServerAdjustedEpochTimeMills() const { return DeviceNow() + m_lastServerTimeOffset; }
    // Returns the gap between server and device clocks, the same value added above, and not a time
    // zone offset.
    std::int64_t GetUTCOffset() const { return m_lastServerTimeOffset; }
    bool GetRequestsFrozen() const { return m_authDetails.GetFreezeRequests(); }
    bool NetworkLoss() const { return m_networkLoss; }
    bool IsNewVersion() const { return m_isNewVersion; }
    bool IsNewInstallation() const { return m_isNewInstallation; }
    bool IsQueuePaused() const { return m_queuePaused; }
    // Also false while the environment is still UNKNOWN, so a false result does not prove that a
    // test environment was chosen.
    bool IsCurrentEnvironmentLive() const { return m_currentEnviroment == LIVE; }
    ServerEnviromentID CurrentEnvironment() const { return m_currentEnviroment; }
    const std::string& BaseURI() const { return m_baseURI; }
    const ServerEndpoints& Endpoints() const { return m_endpoints; }
    // The queue's items in insertion order.
    std::vector<std::shared_ptr<QueueItem>> GetRequestQueue() const;
    std::shared_ptr<QueueItem> GetQueueItem(const std::string& key) const;
    // Dereferences the pointer without a check, as do the forwarding cache calls below, so
    // m_serverCache must be set before any of them is used.
    ServerCache& GetServerCache() { return *m_serverCache; }
    // Inside this class the name AuthDetails means this method, which is why the type has to be
    // written as Tarvo::AuthDetails. The reference is to the live member, so changes made through
    // it affect the client directly.
    Tarvo::AuthDetails& AuthDetails() { return m_authDetails; }
    Tarvo::AuthDetails& GetAuthPlayer() { return m_authDetails; }
    bool LoadFromPlayerPreferences();
    static bool CheckStatusCodeSuccess(int code);

    void WriteOutCache(bool threaded) { m_serverCache->WriteOutSerializeCache(threaded); }
    // Not a full wipe: ServerCache::Clear keeps important entries, handlers meant for disk and
    // whatever a queued item still depends on.
    void ClearCache() { m_serverCache->Clear(); }
    void NukeLocalCache() { m_serverCache->NukeLocalCache(); }
    void RemoveServerObject(const ServerObjectDocument& document);
    void SetCacheItemImportant(const std::string& key, bool important) {
        m_serverCache->SetCacheItemImportant(key, important);
    }
    std::shared_ptr<ServerObjectDocument> GetObjectFromCache(const std::string& key);
    template <class T>
    std::shared_ptr<T> GetObjectFromCache(const std::string& key) {
        // The inner call picks the untyped overload, because T cannot be deduced from a key. The
        // result is null both when that overload returns null and when the record is of another
        // type, so a caller cannot tell the two apart.
        return std::dynamic_pointer_cast<T>(GetObjectFromCache(key));
    }

    // The URI prefix: base URI + endpoint, then "/" + object and "/" + action when given.
    std::string CreateAuthURLPrefix(const std::optional<std::string>& endpoint,
                                    const std::optional<std::string>& uriObject,
                                    const std::optional<std::string>& action) const;
    std::string CreateQueueKey(const Request& request) const;
    bool KeyExistsAndIsActive(const std::string& key) const;
    // The payload of one send, keys in their wire order.
    JsonTable CreateAuthPayload(Request& request, const std::string& uri);
    static std::string SerializePayload(const JsonTable& payload);
    static std::string EscapeQueryText(std::string_view text);

protected:
    void Init() override;
    void OnStarted() override;
    void OnAppPause(bool paused) override;
    void OnDestroyed() override;

    virtual bool IsProjectVersion() { return false; }
    // None of these hooks is pure, so a derived class overrides just the ones it needs.
    virtual void AddObjectsTypesToKeepInCache();
    virtual void RegisterServerObjects();
    virtual void SetURLForEnviroment();
    virtual void NewAuthPlayer();
    virtual void ProcessLiveRedirect();
    virtual void ProcessUpdateAvailable();
    virtual void ProcessServerMaintenance();
    virtual void ProcessUserLocked();
    virtual void ProcessProcessing();

    void ChooseEnvironment();
    void InitialiseCache();
    void CheckQueue();
    void AuthRequest(const std::shared_ptr<QueueItem>& item);
    bool CheckServerKnownErrors(int status, const std::shared_ptr<QueueItem>& item);
    void RetryQueueItem(const std::shared_ptr<QueueItem>& item, bool force);
    void QueueItemError(const std::shared_ptr<QueueItem>& item, const JsonTable& error);
    void ShouldFreezeRequests(const JsonTable& resources);
    void HandleSuccess(const std::shared_ptr<QueueItem>& item, const JsonTable& resources);

    Engine::Routine QueueTicker();
    Engine::Routine ProcessingWait(std::int64_t waitMillis);
    // An item can be sent more than once, so the item alone does not say which send a wait belongs
    // to; the send number travels with it here and in ProcessResponseRecieved. The shared pointers
    // are taken by value so that the routine holds its own share for as long as it waits.
    Engine::Routine ResponseTimeout(std::shared_ptr<QueueItem> item, std::uint64_t sendNumber);
    Engine::Routine ProcessResponseRecieved(std::shared_ptr<HTTP::Request> request,
                                            std::shared_ptr<QueueItem> item, std::uint64_t sendNumber);

    std::vector<std::string> m_objectTypesToKeepInCache;
    // Keys in the order they were queued. The map below has no order of its own, so adding or
    // removing an item has to change both members together.
    std::vector<std::string> m_queueOrder;
    std::unordered_map<std::string, std::shared_ptr<QueueItem>> m_requestQueue;
    bool m_queueActive = false;
    bool m_tickerRunning = false;
    bool m_authSessionAvailable = false;
    std::string m_baseURI;
    std::shared_ptr<ServerCache> m_serverCache;
    bool m_networkLoss = false;
    bool m_queuePaused = false;
    // Milliseconds to add to the device clock to get server time; negative when the device runs
    // ahead.
    std::int64_t m_lastServerTimeOffset = 0;
    bool m_isNewVersion = false;
    bool m_isNewInstallation = false;
    bool m_screenProtectionOnForKnownServerError = false;
    ServerEnviromentID m_currentEnviroment = UNKNOWN;
    Tarvo::AuthDetails m_authDetails;
    ServerEndpoints m_endpoints;
    // Transfers under way, so that a destroyed client drops their answers.
    std::vector<std::weak_ptr<HTTP::Request>> m_inFlight;
};

} // namespace Tarvo
