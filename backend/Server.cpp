/*
 * Owns the connection to the back end: it picks the environment, loads the stored identity and
 * cache, and runs a queue of signed requests. QueueRequest answers from the cache when it can and
 * otherwise stores an item, which the ticker sends through CheckQueue and AuthRequest. Answers
 * return through ProcessResponseRecieved, which decodes two layers of JSON and ends in
 * HandleSuccess, QueueItemError or a retry. An item's status and send number are the shared state
 * that tells timeouts, cancellations and late answers apart. Init must run first, since it creates
 * the cache and starts the queue.
 */
#include "backend/Server.h"

#include "backend/Crypto.h"
#include "backend/GameStorage.h"
#include "backend/HTTPRequest.h"
#include "backend/JSON.h"
#include "backend/MutationHistoryData.h"
#include "backend/Player.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/ServerObjectFactory.h"
#include "backend/TarvoEvents.h"
#include "core/Application.h"
#include "core/Date.h"
#include "core/RoutineRunner.h"
#include "economy/Bank.h"
#include "economy/Currency.h"
#include "economy/Inventory.h"
#include "economy/InventoryCategory.h"
#include "economy/InventoryGroup.h"
#include "economy/InventoryItem.h"
#include "economy/ItemRarity.h"
#include "economy/Product.h"
#include "economy/ProductCategory.h"
#include "economy/PurchaseRule.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/net/Url.h"
#include "engine/storage/KeyValueStore.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"
#include "settings/CrossPromotionAd.h"
#include "settings/CrossPromotionLocationInfo.h"
#include "settings/GDPRConsentRecord.h"
#include "settings/GameSettingsManager.h"
#include "settings/LevelOrder.h"
#include "settings/PaletteOrder.h"
#include "settings/PostcardData.h"
#include "settings/Quest.h"
#include "settings/QuestOrder.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace Tarvo {
namespace {

// Runs one decode on a fresh thread; a routine waits on it with WaitUntil.
struct WaitForThreadedTask {
    // The flag and both results are shared with the worker, which holds its own references. The
    // thread is declared last so that these members exist before it starts.
    std::shared_ptr<std::atomic<bool>> running = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<JsonValue> result = std::make_shared<JsonValue>();
    std::shared_ptr<bool> success = std::make_shared<bool>(false);
    std::thread thread;

    // The text is moved into the worker, so the caller's string need not outlive the constructor.
    explicit WaitForThreadedTask(std::string text) {
        thread = std::thread([running = running, result = result, success = success, text = std::move(text)] {
            bool ok = false;
            *result = JSON::JsonDecode(text, ok);
            *success = ok;
            // Stored last with release order. A reader that sees false through the acquire load in
            // IsRunning also sees the finished result and success values, which have no lock of
            // their own.
            running->store(false, std::memory_order_release);
        });
    }
    // Destroying a std::thread that is still joinable ends the program, so the destructor waits.
    // If the routine is dropped in the middle of a decode, this blocks until the decode is done.
    ~WaitForThreadedTask() {
        if (thread.joinable()) {
            thread.join();
        }
    }
    bool IsRunning() const { return running->load(std::memory_order_acquire); }
};

// The shape that error callbacks receive: a numeric code and a text under status. Errors reported
// by the server also carry resources, added by the caller.
JsonTable MakeError(int code, const std::string& status) {
    return JsonTable{{"code", code}, {"status", status}};
}

// Every caller's callback is guarded: one that throws is logged and the others still run.
template <class F, class... Args>
void Guarded(const F& callback, const char* what, Args&&... args) {
    if (!callback) {
        return;
    }
    try {
        callback(std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        Engine::Log::Warning(std::string("Tarvo: a ") + what + " callback threw: " + error.what());
    } catch (...) {
        Engine::Log::Warning(std::string("Tarvo: a ") + what + " callback threw");
    }
}

// A status or code sent as text or as a fraction does not count as a number here.
bool IsIntegral(const JsonValue& value) {
    return value.IsInt() || value.IsLong();
}

} // namespace

std::int64_t Server::DeviceNow() {
    return Core::Utils::Date::GetEpochTimeMills();
}

// The order matters. The environment and endpoints are needed for the base URL, the stored
// identity supplies the version that InitialiseCache compares, and the list of kept types must be
// full before the cache is cleaned with it.
void Server::Init() {
    // Owned by a shared_ptr so that response handlers can take a weak reference to it.
    m_serverCache = std::make_shared<ServerCache>(this);
    m_endpoints = ServerEndpoints::Load();
    IsProjectVersion();
    ChooseEnvironment();
    SetURLForEnviroment();
    if (!LoadFromPlayerPreferences()) {
        NewAuthPlayer();
    }
    RegisterServerObjects();
    StartQueue();
    AddObjectsTypesToKeepInCache();
    InitialiseCache();
    Utils::TarvoEvents::SendTarvoInitializedEvent();
}

// A stored 0, or no stored value, means that no choice was made yet. LIVE is then used and written
// back for later runs.
void Server::ChooseEnvironment() {
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    int environment = store.GetInt(CURRENT_SERVER_ENVIROMENT, 0);
    if (environment == 0) {
        environment = LIVE;
        store.SetInt(CURRENT_SERVER_ENVIROMENT, environment);
    }
    m_currentEnviroment = static_cast<ServerEnviromentID>(environment);
}

// Each environment other than LIVE, UAT included, uses the test address.
void Server::SetURLForEnviroment() {
    m_baseURI = m_currentEnviroment == LIVE ? m_endpoints.live : m_endpoints.test;
}

// A session counts as available when a player id was stored. If not, Init goes on to
// NewAuthPlayer.
bool Server::LoadFromPlayerPreferences() {
    m_authDetails.LoadFromPlayerPreferences();
    m_authSessionAvailable = !m_authDetails.GetAuthPlayerId().empty();
    return m_authSessionAvailable;
}

// Scales a random fraction to a whole number for the install id: 0.25 becomes 25000000.
void Server::NewAuthPlayer() {
    m_authDetails.initAuthInstallId(static_cast<int>(Engine::Random::Value() * 100000000.0f));
    m_authDetails.SetAuthGameEditionId("android");
}

void Server::AddObjectsTypesToKeepInCache() {
    for (const char* type : {"base_inventory", "bank"}) {
        // The search keeps the list free of duplicates if this runs more than once.
        if (std::find(m_objectTypesToKeepInCache.begin(), m_objectTypesToKeepInCache.end(), type) ==
            m_objectTypesToKeepInCache.end()) {
            m_objectTypesToKeepInCache.emplace_back(type);
        }
    }
}

void Server::RegisterServerObjects() {
    // The platform's types in their order; the ones whose features are not built yet join then.
    ServerObjectFactory::RegisterType<TarvoObjects::Player>("player");
    ServerObjectFactory::RegisterType<TarvoObjects::Product>("product");
    ServerObjectFactory::RegisterType<TarvoObjects::Bank>("bank");
    ServerObjectFactory::RegisterType<TarvoObjects::Currency>("currency");
    // Two type names build the same class, so code that needs to tell them apart must look at the
    // type name and not at the C++ type.
    ServerObjectFactory::RegisterType<TarvoObjects::GameStorage>("player_game_storage");
    ServerObjectFactory::RegisterType<TarvoObjects::GameStorage>("player_game_multi_storage");
    ServerObjectFactory::RegisterType<TarvoObjects::InventoryItem>("inventory_item");
    ServerObjectFactory::RegisterType<TarvoObjects::Inventory>("base_inventory");
    ServerObjectFactory::RegisterType<TarvoObjects::InventoryGroup>("inventory_group");
    ServerObjectFactory::RegisterType<TarvoObjects::InventoryCategory>("inventory_item_category");
    ServerObjectFactory::RegisterType<TarvoObjects::PurchaseRule>("purchase_rule");
    ServerObjectFactory::RegisterType<TarvoObjects::CrossPromotionAd>("cross_promotion_ad");
    ServerObjectFactory::RegisterType<TarvoObjects::CrossPromotionLocationInfo>("cross_promotion_location");
    ServerObjectFactory::RegisterType<TarvoObjects::ItemRarity>("item_rarity");
    ServerObjectFactory::RegisterType<TarvoObjects::MutationHistoryData>("mutation_history_data");
    ServerObjectFactory::RegisterType<TarvoObjects::LevelOrder>("level_order");
    ServerObjectFactory::RegisterType<TarvoObjects::GDPRConsentRecord>("gdpr_consent_record");
    ServerObjectFactory::RegisterType<TarvoObjects::Quest>("quest");
    ServerObjectFactory::RegisterType<TarvoObjects::QuestOrder>("quest_order");
    ServerObjectFactory::RegisterType<TarvoObjects::PostcardData>("postcard");
    ServerObjectFactory::RegisterType<TarvoObjects::ProductCategory>("product_category");
    ServerObjectFactory::RegisterType<TarvoObjects::PaletteOrder>("palette_order");
}

// Loads the cache as it is when the app version matches the stored one. Otherwise this is a new
// installation or an update, and the cache is cleaned while it loads.
void Server::InitialiseCache() {
    const std::string version = Core::Utils::Application::GetApplicationVersion();
    const std::string stored = m_authDetails.GetAuthGameEditionVersion();
    if (stored == version) {
        m_serverCache->LoadCache();
        return;
    }
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    // No stored version means a new installation, recorded under the current version. On an update
    // from 1.2 to 1.3 without a recorded first version, 1.2 is written as the earliest one known.
    m_isNewInstallation = stored.empty();
    if (m_isNewInstallation) {
        store.SetString(INSTALLED_ON_VERSION_KEY, version);
    } else if (!store.HasKey(INSTALLED_ON_VERSION_KEY)) {
        store.SetString(INSTALLED_ON_VERSION_KEY, stored);
    }
    std::vector<std::string> diffs;
    // Diffs are looked up only for an update made while requests are frozen. In the other cases
    // the list stays empty.
    if (!m_isNewInstallation && GetRequestsFrozen()) {
        diffs = ServerCache::DiffVersionsToApply(stored);
    }
    m_isNewVersion = true;
    m_serverCache->CleanAndLoadCache(m_objectTypesToKeepInCache, diffs);
    // The new version is saved after the cleaning. A run that ends before this point finds the old
    // version again at the next start and repeats the work.
    m_authDetails.SetAuthGameEditionVersion(version);
    m_authDetails.SaveToPlayerPreferences();
}

// The flag comes from InitialiseCache, so Init has to run before this for the event to be sent.
void Server::OnStarted() {
    SingletonBehaviour::OnStarted();
    if (m_isNewInstallation) {
        Core::Analytics::Dispatcher::SendEvent(Core::Analytics::Events::NEW_GAME_INSTALLATION);
    }
}

// Writes the cache when the app goes to the background. The check covers a pause that arrives
// before Init has made the cache.
void Server::OnAppPause(bool paused) {
    if (paused && m_serverCache) {
        m_serverCache->WriteOutSerializeCache(false);
    }
}

void Server::OnDestroyed() {
    // Requests are held weakly here, so those already finished and released are passed over and
    // only the surviving ones are aborted.
    for (const auto& weak : m_inFlight) {
        if (std::shared_ptr<HTTP::Request> request = weak.lock()) {
            request->Abort();
        }
    }
    m_inFlight.clear();
    if (m_serverCache) {
        // Waits for a cache write under way, so that teardown does not overtake it.
        m_serverCache->WaitForPendingWrite();
    }
    SingletonBehaviour::OnDestroyed();
}

// ---- Queue ----

std::string Server::CreateAuthURLPrefix(const std::optional<std::string>& endpoint,
                                        const std::optional<std::string>& uriObject,
                                        const std::optional<std::string>& action) const {
    // The endpoint is appended as it stands, and only the parts after it are encoded. An object id
    // of a/b goes out as a%2Fb and remains one segment.
    std::string prefix = m_baseURI + endpoint.value_or("");
    // Object and action are path segments made from ids: percent-encoded, so an id cannot add a
    // segment, a query or a fragment. Every id the back end issues is unreserved text and goes
    // out unchanged.
    if (uriObject && !uriObject->empty()) {
        prefix += "/" + Engine::Net::Url::EncodeComponent(*uriObject);
    }
    if (action && !action->empty()) {
        prefix += "/" + Engine::Net::Url::EncodeComponent(*action);
    }
    return prefix;
}

// Requests with the same URL prefix, arguments and method share a key, which is what lets
// QueueRequest merge them and find stored answers. The key is empty if the arguments cannot be
// encoded.
std::string Server::CreateQueueKey(const Request& request) const {
    const std::string prefix = CreateAuthURLPrefix(request.endpoint, request.uriObject, request.action);
    const std::string args = JSON::JsonEncode(request.requestData.args).value_or("");
    if (args.empty()) {
        return "";
    }
    const std::string key = Core::Utils::Crypto::GetHMAC(prefix, args);
    // Only requests with the same method merge: a PUT must not be answered by a GET's answer. GET
    // keys stay as they always were, so stored answers keep their keys.
    return request.method == "GET" ? key : request.method + ":" + key;
}

// Finished and failed items stay in the map until the queue clears, so finding the key alone does
// not mean that work is pending.
bool Server::KeyExistsAndIsActive(const std::string& key) const {
    auto it = m_requestQueue.find(key);
    return it != m_requestQueue.end() && it->second && it->second->IsActive();
}

// Returns a copy in queue order. The lookup with at() throws for an unknown key, so m_queueOrder
// and m_requestQueue must hold the same keys; QueueRequest and CheckQueue change them together.
std::vector<std::shared_ptr<QueueItem>> Server::GetRequestQueue() const {
    std::vector<std::shared_ptr<QueueItem>> items;
    items.reserve(m_queueOrder.size());
    for (const std::string& key : m_queueOrder) {
        items.push_back(m_requestQueue.at(key));
    }
    return items;
}

// May return an item that has already ended, because items are removed only when the whole queue
// clears.
std::shared_ptr<QueueItem> Server::GetQueueItem(const std::string& key) const {
    auto it = m_requestQueue.find(key);
    return it == m_requestQueue.end() ? nullptr : it->second;
}

// Tries the cache first, then joins an active identical request, then queues a new item. It
// returns the queue key, which callers need to cancel the request later, or an empty string for a
// null request. Nothing is sent here: the next pass does that.
std::string Server::QueueRequest(std::shared_ptr<Request> request, std::optional<std::string> groupId,
                                 ErrorCallback errorCallback, HandlerCallback finishedCallback,
                                 HandlerCallback cacheCallback, std::int64_t cacheTimeout,
                                 std::shared_ptr<ServerObjectBase> dependantObject, float responseTimeout) {
    if (!request) {
        return "";
    }
    QueueCallbacks callbacks;
    callbacks.finished = std::move(finishedCallback);
    callbacks.error = std::move(errorCallback);
    callbacks.cache = std::move(cacheCallback);
    callbacks.group = std::move(groupId);

    auto item = std::make_shared<QueueItem>();
    item->uri = CreateAuthURLPrefix(request->endpoint, request->uriObject, request->action);
    item->request = request;
    item->dependantObject = dependantObject;
    // Links the object to the request it waits for. Such an item is retried without limit, and the
    // object's old record leaves the cache on success.
    if (dependantObject) {
        dependantObject->SetQueueItemDependancy(item);
    }
    item->cacheKey = CreateQueueKey(*request);
    item->cacheTimeout = cacheTimeout;
    item->responseTimeout = responseTimeout;
    item->callbacks.push_back(callbacks);

    const bool frozen = GetRequestsFrozen() && !request->ignoreFrozenRequestsFlag;
    if (std::shared_ptr<ResponseObjectHandler> cached = m_serverCache->GetCachedObjectHandler(*item)) {
        request->cachedTimestamp = cached->GetCreationTime();
        cached->SetWriteToDisk(request->cacheToDisk);
        // With an answer created at 100000, a clock at 130000 and a timeout of 60000, the age is
        // 30000 and the answer is fresh. While requests are frozen, an answer of whatever age
        // counts as fresh.
        const bool fresh =
            GetServerAdjustedEpochTimeMills() - cached->GetCreationTime() < cacheTimeout || frozen;
        if (fresh) {
            // A fresh answer never enters the queue. The finished callback runs before this method
            // returns, so the caller does not have the key yet when it is called.
            item->status = QueueStatus::FINISHED;
            Guarded(callbacks.finished, "finished", cached);
            return item->cacheKey;
        }
        // A stale answer goes to the cache callback as a stopgap and the request carries on, so
        // one caller can get both this call and a finished call later.
        Guarded(callbacks.cache, "cache", cached);
    }
    // Without a usable cached answer the request ends here and neither the finished nor the error
    // callback runs.
    if (request->onlyUseCache || frozen) {
        return item->cacheKey;
    }
    if (KeyExistsAndIsActive(item->cacheKey)) {
        // A send signed as the account before a swap answers about that account: this caller gets
        // its own send, and the earlier one ends with the callers it had.
        const std::shared_ptr<QueueItem>& existing = m_requestQueue[item->cacheKey];
        // An item that is not on the wire yet is signed when it is sent, so it can take this
        // caller whichever account is current.
        if (existing->status != QueueStatus::IN_PROGRESS ||
            existing->signedFor == m_authDetails.GetAuthPlayerId()) {
            existing->callbacks.push_back(std::move(callbacks));
            return item->cacheKey;
        }
    }
    // A key that is already listed keeps its place when its item is replaced. Adding it again
    // would make a pass visit the same item twice.
    if (m_requestQueue.find(item->cacheKey) == m_requestQueue.end()) {
        m_queueOrder.push_back(item->cacheKey);
    }
    m_requestQueue[item->cacheKey] = item;
    return item->cacheKey;
}

// Runs a pass at once instead of waiting for the ticker, but respects a pause.
void Server::FlushQueue() {
    if (!m_queuePaused) {
        CheckQueue();
    }
}

// Drops the callbacks of all callers merged under this key, not just one. An item that is not
// marked for ditching still completes, and its answer still reaches the cache.
void Server::UnqueueRequest(const std::string& queueKey) {
    if (!KeyExistsAndIsActive(queueKey)) {
        return;
    }
    const std::shared_ptr<QueueItem>& item = m_requestQueue[queueKey];
    item->callbacks.clear();
    if (item->ditchRequestIfCanceled) {
        item->status = QueueStatus::CANCELED;
    }
}

// Removes only the callbacks of one group, so a merged request carries on for other callers. An
// empty group id matches callbacks that were queued without a group.
void Server::CancelGroupRequest(const std::optional<std::string>& groupId) {
    for (const std::string& key : m_queueOrder) {
        const std::shared_ptr<QueueItem>& item = m_requestQueue[key];
        auto& callbacks = item->callbacks;
        // Goes backwards so that an erase does not shift entries still to be checked.
        for (std::size_t i = callbacks.size(); i-- > 0;) {
            if (callbacks[i].group == groupId) {
                callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (item->ditchRequestIfCanceled && callbacks.empty() && item->IsActive()) {
            item->status = QueueStatus::CANCELED;
        }
    }
}

// Decides what losing its callbacks does to a request: with the mark it is cancelled, without it
// the request runs to its end. An unknown key is ignored.
void Server::MarkRequestAsTrashable(const std::string& queueKey, bool ditch) {
    if (auto it = m_requestQueue.find(queueKey); it != m_requestQueue.end()) {
        it->second->ditchRequestIfCanceled = ditch;
    }
}

// Lets the ticker send again. Items held back by maintenance are in REPEAT and go out on the next
// pass.
void Server::ProcessMaintenancePopupCallback() {
    m_screenProtectionOnForKnownServerError = true;
    m_queuePaused = false;
}

void Server::StartQueue() {
    m_queueActive = true;
    // One ticker at a time: a second start (the game's boot starts the queue again) would run
    // passes twice as often, each with its own waits.
    if (m_tickerRunning) {
        return;
    }
    m_tickerRunning = true;
    StartRoutine(QueueTicker());
}

// Lives as long as m_queueActive is set. The wait is chosen anew on each round, so a change in
// m_networkLoss takes effect from the next round on.
Engine::Routine Server::QueueTicker() {
    while (m_queueActive) {
        // Real seconds: a paused game (time scale 0) still talks to its back end.
        co_await Engine::WaitRealSeconds{m_networkLoss ? QUEUE_REFRESH_TIME_NO_NETWORK : QUEUE_REFRESH_TIME};
        if (!m_queuePaused) {
            CheckQueue();
        }
    }
    // Cleared on the way out so that a later StartQueue can launch a new ticker.
    m_tickerRunning = false;
}

// Sends what is waiting and clears the queue once nothing is waiting or in progress.
void Server::CheckQueue() {
    if (m_requestQueue.empty()) {
        return;
    }
    bool sent = false;
    bool busy = false;
    // Works on a snapshot because AuthRequest may run error callbacks, and these can queue new
    // requests and change the containers.
    const std::vector<std::shared_ptr<QueueItem>> items = GetRequestQueue();
    for (const std::shared_ptr<QueueItem>& item : items) {
        switch (item->status) {
        case QueueStatus::NEW_REQUEST:
        case QueueStatus::REPEAT:
        case QueueStatus::REFRESH:
            AuthRequest(item);
            // Set even if AuthRequest ended the item with an error. Its callbacks may have queued
            // new items that are not in the snapshot, and clearing in this pass would lose them.
            sent = true;
            break;
        case QueueStatus::IN_PROGRESS:
            busy = true;
            break;
        default:
            break;
        }
    }
    if (!sent && !busy) {
        m_requestQueue.clear();
        m_queueOrder.clear();
    }
}

// Encodes text for a query: a space becomes a plus, and listed punctuation, control characters and
// non-ASCII bytes become lower-case hex. For example, a b&c turns into a+b%26c.
std::string Server::EscapeQueryText(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    static constexpr std::string_view ESCAPED = "!\"#$%&'+,/:;<=>?@[\\]^`{|}";
    std::string out;
    out.reserve(text.size());
    // Read as unsigned so that bytes above 0x7F give valid indexes into HEX. The UTF-8 bytes C3 A9
    // come out as %c3%a9.
    for (unsigned char c : text) {
        if (c == ' ') {
            out.push_back('+');
        } else if (c < 0x20 || c > 0x7E || ESCAPED.find(static_cast<char>(c)) != std::string_view::npos) {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 0xF]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Strings go out without JSON quotes, booleans are capitalised, and other values are JSON text. A
// table with a: true and b: null gives a=True&b=null.
std::string Server::SerializePayload(const JsonTable& payload) {
    std::string out;
    for (const auto& [key, value] : payload) {
        if (!out.empty()) {
            out += '&';
        }
        std::string text;
        if (value.IsString()) {
            text = value.AsString();
        } else if (value.IsNull()) {
            text = "null";
        } else if (value.IsBool()) {
            text = value.AsBool() ? "True" : "False";
        } else {
            text = JSON::JsonEncode(value).value_or("");
        }
        out += EscapeQueryText(key) + "=" + EscapeQueryText(text);
    }
    return out;
}

// Builds the fields sent with each request. The URI is put into the request data before that data
// becomes text, so the signature covers the address too.
JsonTable Server::CreateAuthPayload(Request& request, const std::string& uri) {
    request.requestData.uri = uri;
    const std::string data = request.requestData.GetJson();
    JsonTable payload;
    payload.Set("install_id", m_authDetails.GetAuthInstallId());
    payload.Set("game_id", m_authDetails.GetAuthGameId());
    payload.Set("game_edition_id", m_authDetails.GetAuthGameEditionId());
    payload.Set("game_edition_version", Core::Utils::Application::GetApplicationVersion());
    payload.Set("auth_resource_variant", m_authDetails.GetAuthResourceVariant());
    payload.Set("utc_offset", request.utcOffset);
    payload.Set("request_data", data);
    // Signed again whenever the signed text changed (a 421 moves the request to another URI);
    // the same text under the same key gives the same signature, so a plain resend repeats it.
    const std::string& key = m_authDetails.GetAuthCreationKey();
    // Without a creation key nothing is signed here, and the hash field is left out unless the
    // request already has a hash.
    if (!key.empty() && (!request.requestHash || request.signedText != data)) {
        request.requestHash = Core::Utils::Crypto::GetHMAC(key, data);
        request.signedText = data;
    }
    if (request.requestHash) {
        payload.Set("request_data_hash", *request.requestHash);
    }
    if (!m_authDetails.GetAuthPlayerId().empty()) {
        payload.Set("auth_player_id", m_authDetails.GetAuthPlayerId());
    }
    if (request.unAuthPayload) {
        for (const auto& [name, value] : *request.unAuthPayload) {
            payload.Set(name, value);
        }
    }
    return payload;
}

// Sends one item. The address, payload and signature are built at this point and not when the item
// was queued, so a retry picks up a changed environment or account.
void Server::AuthRequest(const std::shared_ptr<QueueItem>& item) {
    Request& request = *item->request;
    // The account may have changed while the item waited. The item then fails with PLAYER_CHANGED
    // and nothing is sent.
    if (request.onlyForPlayerId && *request.onlyForPlayerId != m_authDetails.GetAuthPlayerId()) {
        QueueItemError(item, MakeError(PLAYER_CHANGED, "The request was made for another player"));
        return;
    }
    const std::string prefix = CreateAuthURLPrefix(request.endpoint, request.uriObject, request.action);
    item->uri = prefix;
    JsonTable payload = CreateAuthPayload(request, prefix);
    const bool isGet = request.method == "GET";
    // A GET carries its whole payload in the query. Other methods carry it in the body and repeat
    // only the player id in the query.
    if (isGet) {
        item->uri += "?" + SerializePayload(payload);
    } else if (!m_authDetails.GetAuthPlayerId().empty()) {
        item->uri += "?auth_player_id=" + Engine::Net::Url::EncodeComponent(m_authDetails.GetAuthPlayerId());
    }
    item->status = QueueStatus::IN_PROGRESS;
    // QueueRequest compares this with the current player before it lets another caller join the
    // send.
    item->signedFor = m_authDetails.GetAuthPlayerId();
    const std::string method = request.doHeadRequest ? "HEAD" : request.method;
    std::shared_ptr<HTTP::Request> http = isGet ? std::make_shared<HTTP::Request>(method, item->uri)
                                                : std::make_shared<HTTP::Request>(method, item->uri, payload);
    // Each send gets its own number, and answers and timers carry the number they belong to. If
    // send 1 is replaced by send 2, the late answer to send 1 no longer matches and is dropped.
    const std::uint64_t sendNumber = ++item->sendNumber;
    if (item->responseTimeout > 0) {
        item->timeoutRoutine = StartRoutine(ResponseTimeout(item, sendNumber));
    }
    // Forgets released requests before adding one, so the list does not grow with each send.
    std::erase_if(m_inFlight, [](const std::weak_ptr<HTTP::Request>& weak) { return weak.expired(); });
    m_inFlight.push_back(http);
    // The answer may arrive after the server object is gone. The reference then yields null and
    // the answer is ignored, while the captured item stays alive for as long as the callback does.
    Engine::Ref<Server> self(this);
    http->Send([self, item, sendNumber](std::shared_ptr<HTTP::Request> answered) {
        if (Server* server = self.Get()) {
            server->StartRoutine(server->ProcessResponseRecieved(std::move(answered), item, sendNumber));
        }
    });
}

Engine::Routine Server::ResponseTimeout(std::shared_ptr<QueueItem> item, std::uint64_t sendNumber) {
    co_await Engine::WaitRealSeconds{item->responseTimeout};
    // The item may have ended or been sent again during the wait, and this timer speaks only for
    // the send that started it.
    if (item->sendNumber != sendNumber || item->status != QueueStatus::IN_PROGRESS) {
        co_return;
    }
    // Set before the callbacks run. An answer that arrives later sees TIMEOUT and is dropped, so
    // callers do not get a result after this error.
    item->status = QueueStatus::TIMEOUT;
    const JsonTable error = MakeError(REQUEST_TIMEOUT, "Max specified timeout reached");
    // Loops over a copy because a callback may cancel or queue requests and so change the item's
    // own list.
    for (const QueueCallbacks& entry : std::vector<QueueCallbacks>(item->callbacks)) {
        Guarded(entry.error, "error", error);
    }
}

// Handles statuses that concern the whole connection and not one request. True tells the caller to
// stop, because the item has been set to repeat or has ended.
bool Server::CheckServerKnownErrors(int status, const std::shared_ptr<QueueItem>& item) {
    // While the queue is paused, these statuses get no special treatment and the answer goes
    // through the ordinary path.
    if (m_queuePaused) {
        return false;
    }
    bool handled = false;
    switch (status) {
    case PROCESSING:
        ProcessProcessing();
        RetryQueueItem(item, true);
        handled = m_queuePaused;
        break;
    case LIVE_REDIRECT_ERROR:
        ProcessLiveRedirect();
        RetryQueueItem(item, true);
        // The redirect unpauses the queue before it returns, so the pause flag cannot serve as the
        // result as it does in the other cases.
        handled = true;
        break;
    case VERSION_ERROR:
        ProcessUpdateAvailable();
        handled = m_queuePaused;
        break;
    case MAINTENANCE_ERROR:
    case SOFT_SERVER_MAINTENANCE:
        ProcessServerMaintenance();
        RetryQueueItem(item, true);
        handled = m_queuePaused;
        break;
    case LOCKED:
        ProcessUserLocked();
        handled = m_queuePaused;
        break;
    default:
        break;
    }
    if (!handled) {
        m_screenProtectionOnForKnownServerError = false;
    } else if (item->status == QueueStatus::IN_PROGRESS) {
        // 426 and 423 are not retried; the queue stays paused for the run. The item ends here
        // (without callbacks) rather than staying in progress for ever.
        item->status = QueueStatus::ERROR;
    }
    return handled;
}

// The switch is stored, so later starts use this environment too. The item is set to repeat
// afterwards and gets the new address when AuthRequest rebuilds it.
void Server::ProcessLiveRedirect() {
    PauseQueue();
    m_currentEnviroment = UAT;
    Engine::KeyValueStore::Current().SetInt(CURRENT_SERVER_ENVIROMENT, UAT);
    SetURLForEnviroment();
    UnPauseQueue();
}

void Server::ProcessUpdateAvailable() {
    PauseQueue();
}

// Nothing here ends the pause. ProcessMaintenancePopupCallback is one place that does, and the
// repeated item goes out after it.
void Server::ProcessServerMaintenance() {
    PauseQueue();
}

void Server::ProcessUserLocked() {
    PauseQueue();
}

// The server is still busy, so the whole queue waits. The wait comes from the game settings once
// they are loaded, and from the fallback until then.
void Server::ProcessProcessing() {
    PauseQueue();
    std::int64_t wait = QUEUE_REFRESH_TIME_PROCESSING_FALLBACK;
    if (GameSettingsManager::IsInitialized()) {
        if (GameSettingsManager* settings = GameSettingsManager::Instance();
            settings && settings->GetGameSettings()) {
            wait = settings->GetGameSettings()->serverProcessingWaitTime;
        }
    }
    StartRoutine(ProcessingWait(wait));
}

Engine::Routine Server::ProcessingWait(std::int64_t waitMillis) {
    // The setting is in milliseconds and the wait in seconds, so 5000 becomes 5.0.
    co_await Engine::WaitRealSeconds{static_cast<float>(waitMillis) / 1000.0f};
    UnPauseQueue();
}

// Marks the item for the next pass and does not send it here. Forced retries and items with a
// dependant object ignore the limit, but forced ones still raise the count and so use up later
// ordinary retries.
void Server::RetryQueueItem(const std::shared_ptr<QueueItem>& item, bool force) {
    if (force || item->numRetries < MAX_RETRIES || item->dependantObject) {
        item->status = QueueStatus::REPEAT;
        ++item->numRetries;
        return;
    }
    QueueItemError(item, MakeError(NETWORK_LOSS, "Max retries exceeded"));
}

// The status changes before the callbacks run, so a callback that queues the same request again
// gets a new item and does not join the failed one.
void Server::QueueItemError(const std::shared_ptr<QueueItem>& item, const JsonTable& error) {
    item->status = QueueStatus::ERROR;
    for (const QueueCallbacks& entry : std::vector<QueueCallbacks>(item->callbacks)) {
        Guarded(entry.error, "error", error);
    }
}

// Follows each successful answer: an answer without freeze_requests in its extra data lifts an
// earlier freeze.
void Server::ShouldFreezeRequests(const JsonTable& resources) {
    const JsonTable* extra = resources.Get("extra_data").AsTable();
    m_authDetails.SetFreezeRequests(extra != nullptr && extra->Contains("freeze_requests"));
}

// The freeze flag is updated first and then applied to this very answer. If requests are now
// frozen, the item ends without callbacks and nothing is cached, unless the request ignores the
// freeze.
void Server::HandleSuccess(const std::shared_ptr<QueueItem>& item, const JsonTable& resources) {
    item->status = QueueStatus::FINISHED;
    ShouldFreezeRequests(resources);
    if (GetRequestsFrozen() && !item->request->ignoreFrozenRequestsFlag) {
        return;
    }
    // The dependant object's old record is removed before the handler is built, so the removal
    // cannot hit a record that this answer has just stored.
    if (item->dependantObject) {
        if (std::optional<std::string> id = item->dependantObject->GetObjectID()) {
            m_serverCache->RemoveObject(*id);
        }
    }
    std::shared_ptr<ResponseObjectHandler> handler = m_serverCache->CreateObjectHandler(resources, *item);
    const Request& request = *item->request;
    // Cached matches are merged in before the callbacks, so all callers see the combined hits.
    if (request.hitCacheSearch && request.hitCacheSearch->includeInServerResponse) {
        handler->SearchCache(request.hitCacheSearch, request.helperCacheSearch);
    }
    for (const QueueCallbacks& entry : std::vector<QueueCallbacks>(item->callbacks)) {
        Guarded(entry.finished, "finished", handler);
    }
}

// Takes its arguments by value because it is suspended between frames and they must live as long
// as the routine does. The checks run from transport to content: stale sends, known statuses,
// network loss, the outer envelope, then the inner answer.
Engine::Routine Server::ProcessResponseRecieved(std::shared_ptr<HTTP::Request> request,
                                                std::shared_ptr<QueueItem> item, std::uint64_t sendNumber) {
    if (item->sendNumber != sendNumber || item->status == QueueStatus::TIMEOUT) {
        co_return;
    }
    if (item->responseTimeout > 0) {
        StopRoutine(item->timeoutRoutine);
    }
    // Checked after the timer is stopped, so a cancelled item leaves no timer behind.
    if (item->status == QueueStatus::CANCELED) {
        co_return;
    }
    const HTTP::Response& response = request->response;
    const int status = response.status;
    if (CheckServerKnownErrors(status, item)) {
        co_return;
    }
    // The HEAD answer only shows that the server can be reached. With the flag cleared, the retry
    // sends the request with its real method.
    if (item->request->doHeadRequest) {
        item->request->doHeadRequest = false;
        RetryQueueItem(item, false);
        co_return;
    }
    // Status 0 is treated as no answer at all. The event is sent only when the state changes, not
    // for each failed send.
    if (status == 0) {
        if (!m_networkLoss) {
            m_networkLoss = true;
            Utils::TarvoEvents::SendNetworkStatusChangedEvent(true);
        }
        RetryQueueItem(item, false);
        co_return;
    }
    // A non-zero status that gets this far shows that the connection works again, even if the
    // request itself failed.
    if (m_networkLoss) {
        m_networkLoss = false;
        Utils::TarvoEvents::SendNetworkStatusChangedEvent(false);
    }
    // Anything the envelope does not describe ends the item as {HTTP status, message}.
    const JsonTable shapeError = MakeError(status, response.message);

    JsonValue outer;
    {
        // The decode runs on its own thread while this routine checks once per frame. The block
        // ends the helper's life, and so joins its thread, before the result is used.
        WaitForThreadedTask decode(response.Text);
        while (decode.IsRunning()) {
            co_await Engine::NextFrame{};
        }
        outer = std::move(*decode.result);
    }
    if (item->status != QueueStatus::IN_PROGRESS || item->sendNumber != sendNumber) {
        co_return; // timed out or cancelled while decoding
    }
    const JsonTable* outerTable = outer.AsTable();
    if (outerTable == nullptr) {
        QueueItemError(item, shapeError);
        co_return;
    }
    // A message at the outer level is an error from the server. For example, message "Not found"
    // with status 404 is passed on as code 404; without a whole-number status, the HTTP status is
    // used.
    if (const JsonValue* message = outerTable->Find("message")) {
        const JsonValue& code = outerTable->Get("status");
        QueueItemError(item, MakeError(IsIntegral(code) ? code.AsInt() : status,
                                       message->IsString() ? message->AsString() : response.message));
        co_return;
    }
    // The real answer is a string that holds JSON itself, which is why a second decode follows.
    const JsonValue& inner = outerTable->Get("response");
    if (!inner.IsString()) {
        QueueItemError(item, shapeError);
        co_return;
    }
    JsonValue decodedInner;
    {
        WaitForThreadedTask decode(inner.AsString());
        while (decode.IsRunning()) {
            co_await Engine::NextFrame{};
        }
        decodedInner = std::move(*decode.result);
    }
    // The item is checked again because frames passed during the second decode, and it may have
    // been cancelled or sent again meanwhile.
    if (item->status != QueueStatus::IN_PROGRESS || item->sendNumber != sendNumber) {
        co_return;
    }
    JsonTable* innerTable = decodedInner.AsTable();
    if (innerTable == nullptr) {
        QueueItemError(item, shapeError);
        co_return;
    }
    const JsonValue& time = innerTable->Get("time");
    if (time.IsNumber()) {
        // Positive when the server's clock is ahead: a server time of 1000500 against a device
        // time of 1000000 gives 500. Without a numeric time the earlier offset stays.
        m_lastServerTimeOffset = time.AsLong() - DeviceNow();
    }
    JsonTable* statusTable = (*innerTable)["status"].AsTable();
    if (statusTable == nullptr) {
        QueueItemError(item, shapeError);
        co_return;
    }
    // A missing or non-integral code is replaced, so the checks below have a whole number to work
    // with.
    if (!IsIntegral(statusTable->Get("code"))) {
        statusTable->Set("code", NO_CODE_RETURNED);
    }
    const int code = statusTable->Get("code").AsInt();
    const JsonValue& resourcesValue = innerTable->Get("resources");
    // Missing resources become an empty table, so both the success and the error path have a table
    // to pass on.
    const JsonTable resources = resourcesValue.IsTable() ? *resourcesValue.AsTable() : JsonTable();
    if (CheckStatusCodeSuccess(code)) {
        HandleSuccess(item, resources);
    } else if (code != 0) {
        // The resources travel with the error, so callbacks can read details the server sent along
        // with the failure.
        JsonTable error = MakeError(code, statusTable->Get("message").AsString());
        error.Set("resources", resources);
        QueueItemError(item, error);
    } else {
        // No callback for code 0, but the item ends: an item left in progress would keep the
        // queue from clearing and swallow every later identical request.
        item->status = QueueStatus::ERROR;
    }
}

// Judges the code inside the answer, not the HTTP status. Codes outside this list end the item as
// an error.
bool Server::CheckStatusCodeSuccess(int code) {
    return code == REQUEST_SUCCESS || code == CREATE_SUCCESS || code == UPDATE_SUCCESS ||
           code == AUTH_SUCCESS;
}

// Drops the cached record by its id. A document without an id is ignored.
void Server::RemoveServerObject(const ServerObjectDocument& document) {
    if (std::optional<std::string> id = document.GetObjectID()) {
        m_serverCache->RemoveObject(*id);
    }
}

// Fills the record on first use, as the response handler does. Null means that there is no entry
// or that the entry holds no record.
std::shared_ptr<ServerObjectDocument> Server::GetObjectFromCache(const std::string& key) {
    ServerCache::CacheItemPtr item = m_serverCache->GetObject(key);
    if (!item || !item->objectData) {
        return nullptr;
    }
    if (!item->objectData->IsPopulated() && item->objectData->GetResponseData()) {
        item->objectData->Populate();
    }
    return item->objectData;
}

} // namespace Tarvo
