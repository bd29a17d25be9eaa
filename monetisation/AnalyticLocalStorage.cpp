#include "monetisation/AnalyticLocalStorage.h"

#include "backend/JSON.h"
#include "backend/QueueItem.h"
#include "backend/Request.h"
#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "core/BucketKeyTable.h"
#include "core/FileUtils.h"
#include "engine/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "monetisation/AnalyticsUpload.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace Core::Analytics {

static_assert(std::string_view(AnalyticLocalStorage::PREFS_KEY) == SaveKeys::Plain::NUM_ANALYTICS_PAGES);

namespace {

// A page may be written only up to this number; past it the game has been offline for a very long
// time and the numbering must not run away.
constexpr int32_t MAX_PAGES = 100000;

std::string PageName(int32_t n) {
    return std::string(AnalyticLocalStorage::SAVE_FILE) + std::to_string(n);
}

bool HasPlayerId() {
    if (!Tarvo::Server::IsInitialized()) {
        return false;
    }
    Tarvo::Server* server = Tarvo::Server::Instance();
    return server != nullptr && !server->AuthDetails().GetAuthPlayerId().empty();
}

void StoreCount(int32_t count) {
    Engine::KeyValueStore::Current().SetInt(AnalyticLocalStorage::PREFS_KEY, count);
}

// Kept, not deleted: a person can still look at what the page held.
// True when the client's queue (restored from the cache file at start) already holds this batch: the
// process stopped after the upload was stored and before its page was deleted.
bool IsAlreadyQueued(const JsonList& events) {
    if (!Tarvo::Server::IsInitialized()) {
        return false;
    }
    Tarvo::Server* server = Tarvo::Server::Instance();
    if (server == nullptr) {
        return false;
    }
    for (const std::shared_ptr<Tarvo::QueueItem>& item : server->GetRequestQueue()) {
        if (!item || !item->request || item->request->endpoint != AnalyticsUpload::ENDPOINT) {
            continue;
        }
        const JsonList* queued = item->request->requestData.args.Get("events").AsList();
        if (queued != nullptr && *queued == events) {
            return true;
        }
    }
    return false;
}

std::optional<JsonValue> ReadPage(int32_t n) {
    const std::optional<std::string> text =
        ::Utils::FileUtils::ReadTextFile(Engine::Paths::PersistentDataPath(), PageName(n));
    bool success = false;
    JsonValue decoded = text ? JSON::JsonDecode(*text, success) : JsonValue();
    if (!success || !decoded.IsList()) {
        return std::nullopt;
    }
    return decoded;
}

void MoveAside(const std::filesystem::path& page) {
    std::error_code error;
    std::filesystem::path aside = page;
    aside += AnalyticLocalStorage::DAMAGED_SUFFIX;
    std::filesystem::rename(page, aside, error);
    Engine::Log::Error("Analytics page " + page.filename().string() + " is not an event list; moved aside");
}

} // namespace

AnalyticLocalStorage::AnalyticLocalStorage() {
    Init();
}

AnalyticLocalStorage::~AnalyticLocalStorage() {
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(
        Tarvo::Utils::TarvoEvents::BasicEvent::FromFunction(this, nullptr));
}

std::filesystem::path AnalyticLocalStorage::PagePath(int32_t n) {
    return Engine::Paths::PersistentDataPath() / PageName(n);
}

void AnalyticLocalStorage::Init() {
    m_numPages = Engine::KeyValueStore::Current().GetInt(PREFS_KEY, 0);
    // A page written just before the process died may not be counted yet: never write over it.
    std::error_code error;
    while (m_numPages < MAX_PAGES && std::filesystem::exists(PagePath(m_numPages), error)) {
        ++m_numPages;
    }
    for (int32_t n = 0; n < m_numPages; ++n) {
        if (std::filesystem::exists(PagePath(n), error)) {
            if (const std::optional<JsonValue> page = ReadPage(n); page && IsAlreadyQueued(*page->AsList())) {
                std::filesystem::remove(PagePath(n), error);
            }
        }
    }
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe(
        Tarvo::Utils::TarvoEvents::BasicEvent::FromFunction(this, [this] { GotUserID(); }));
    // Pages left by a run that stopped early go as soon as a player id exists (at start, or when
    // the player is created), not only at a settings update, which a fresh cached copy never brings.
    bool anyPage = false;
    for (int32_t n = 0; n < m_numPages && !anyPage; ++n) {
        anyPage = std::filesystem::exists(PagePath(n), error);
    }
    if (anyPage) {
        GotUserID();
    }
}

void AnalyticLocalStorage::SaveEvents(const std::vector<JsonValue>& events) {
    if (m_numPages >= MAX_PAGES) {
        throw std::runtime_error("too many analytics pages");
    }
    JsonList list;
    list.Reserve(events.size());
    for (const JsonValue& event : events) {
        list.Push(event);
    }
    const std::optional<std::string> text = JSON::JsonEncode(JsonValue(std::move(list)));
    // Written to a temporary name and renamed, so a page is either whole or absent.
    if (!text || !::Utils::FileUtils::WriteTextFile(Engine::Paths::PersistentDataPath(), PageName(m_numPages),
                                                    *text)) {
        throw std::runtime_error("analytics page not written");
    }
    ++m_numPages;
    StoreCount(m_numPages);
}

void AnalyticLocalStorage::GotUserID() {
    // Without a player id an upload would never leave the device; the pages wait for the next update.
    if (!HasPlayerId()) {
        return;
    }
    Tarvo::Server* server = Tarvo::Server::Instance();
    const int32_t stored = Engine::KeyValueStore::Current().GetInt(PREFS_KEY, 0);
    const int32_t count = std::max(stored, m_numPages);
    std::vector<std::filesystem::path> queued;
    for (int32_t n = 0; n < count; ++n) {
        const std::filesystem::path page = PagePath(n);
        std::error_code error;
        if (!std::filesystem::exists(page, error)) {
            continue;
        }
        std::optional<JsonValue> decoded = ReadPage(n);
        if (!decoded) {
            MoveAside(page);
            continue;
        }
        AnalyticsUpload::Send(std::move(*decoded->AsList()));
        queued.push_back(page);
    }
    if (!queued.empty()) {
        // The uploads are in the cache file before their pages go: a restart in between sends them
        // from there instead of losing them.
        server->WriteOutCache(false);
        for (const std::filesystem::path& page : queued) {
            std::error_code error;
            std::filesystem::remove(page, error);
        }
    }
    StoreCount(0);
    m_numPages = 0;
}

} // namespace Core::Analytics
