/*
 * Gets the scheduled postcards, works out which are due and displays at most one per call. Init
 * starts the request; the answer fills m_requestList, keyed by full pack address, and the stored
 * shown flags are then merged in. TryToShowMessage fetches the packs of due entries, Display
 * builds the panel once a pack arrives and records it as shown, and closing the panel deletes the
 * pack. Callbacks look their entry up again by address, because the list may have grown since the
 * fetch began.
 */
#include "engagement/PostcardManager.h"

#include "backend/JSON.h"
#include "core/AssetDownloadManager.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "engagement/Postcard.h"
#include "engine/Log.h"
#include "engine/net/Url.h"
#include "settings/PostcardData.h"

#include <cctype>

namespace UI {

void PostcardManager::SetAssetBaseAddress(std::string address) {
    s_assetBaseAddress = std::move(address);
}

const std::string& PostcardManager::AssetBaseAddress() {
    return s_assetBaseAddress;
}

// The path is appended as it stands, so the base address has to end in a slash. The character loop
// admits letters, digits, slash, dot, underscore and hyphen, which also rules out colons, percent
// signs, question marks and spaces. A name such as "a..b" is refused too, as the search for two
// dots ignores where they stand.
std::optional<std::string> PostcardManager::AddressOf(const std::string& relativePath) {
    // The path is the back end's text: it may only name a file below the base address.
    if (relativePath.empty() || relativePath.size() > 512 || relativePath.find("..") != std::string::npos ||
        relativePath.find("//") != std::string::npos || relativePath.find('@') != std::string::npos ||
        relativePath.front() == '/') {
        return std::nullopt;
    }
    // The cast matters: isalnum is undefined for a negative char, which a byte of UTF-8 text can
    // be.
    for (const char c : relativePath) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '/' && c != '.' && c != '_' &&
            c != '-') {
            return std::nullopt;
        }
    }
    const std::string address = s_assetBaseAddress + relativePath;
    // Parsing the joined address as well makes the host and port check cover the final result, not
    // just its parts.
    const auto base = Engine::Net::Url::Parse(s_assetBaseAddress);
    const auto parts = Engine::Net::Url::Parse(address);
    if (!base || !parts || parts->host != base->host || parts->port != base->port ||
        !Engine::Net::Url::IsSecureOrLoopback(address)) {
        return std::nullopt;
    }
    return address;
}

// Matching is exact, so unknown, missing or differently cased text gives ANY, which
// TryToShowMessage accepts at every location.
PostcardManager::Location PostcardManager::LocationOf(const std::string& text) {
    if (text == "BEFORE_PLAY") {
        return Location::BEFORE_PLAY;
    }
    if (text == "AFTER_PLAY") {
        return Location::AFTER_PLAY;
    }
    if (text == "BOOT") {
        return Location::BOOT;
    }
    if (text == "RESET") {
        return Location::RESET;
    }
    return Location::ANY;
}

void PostcardManager::Init() {
    FetchPostcardsData();
}

void PostcardManager::FetchPostcardsData() {
    // No owning screen: the requests belong to no group.
    m_server = std::make_unique<PostcardServer>(this);
    m_server->GetPostcards();
}

void PostcardManager::GetPostcardsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler> objHandler) {
    if (!objHandler) {
        return;
    }
    for (int i = 0; i < objHandler->GetNumHits(); ++i) {
        if (auto data = objHandler->GetHitFromIndex<TarvoObjects::PostcardData>(i)) {
            AddPostcardRequest(*data);
        }
    }
    // Runs after the list is filled, because LoadState sets flags only on entries that Find can
    // already see.
    LoadState();
}

void PostcardManager::GetPostcardsFail(const JsonTable&) {}

void PostcardManager::AddPostcardRequest(const TarvoObjects::PostcardData& data) {
    const std::optional<std::string> address = AddressOf(data.assetBundleURL.value_or(""));
    if (!address) {
        Engine::Log::Warning("postcards: refused a postcard whose pack path leaves the asset address");
        return;
    }
    // The first entry for an address wins; a second one could never be reached through Find.
    if (Find(*address) != nullptr) {
        return;
    }
    PostcardRequest request;
    request.m_assetBundleURL = *address;
    request.m_showTime = data.periodStart;
    request.m_expiryTime = data.periodEnd;
    request.m_location = LocationOf(data.location.value_or(""));
    m_requestList.push_back(std::move(request));
}

// The pointer refers into the vector, so it holds only until the next push_back.
PostcardManager::PostcardRequest* PostcardManager::Find(const std::string& url) {
    for (PostcardRequest& request : m_requestList) {
        if (request.m_assetBundleURL == url) {
            return &request;
        }
    }
    return nullptr;
}

void PostcardManager::LoadState() {
    const std::string stored = Core::Utils::SaveDataManager::GetString(SaveKeys::Postcards::ALREADY_SEEN, "");
    if (stored.empty()) {
        return;
    }
    const JsonValue decoded = JSON::JsonDecode(stored);
    const JsonTable* table = decoded.AsTable();
    if (table == nullptr) {
        return;
    }
    for (size_t i = 0; i < table->Size(); ++i) {
        if (PostcardRequest* request = Find(table->KeyAt(i))) {
            request->m_alreadyShown = table->ValueAt(i).AsBool(false);
        }
    }
}

// Rewrites the whole table from the current list, so flags of postcards that are no longer sent
// drop out of the save.
void PostcardManager::SaveState() const {
    JsonTable table;
    for (const PostcardRequest& request : m_requestList) {
        table.Set(request.m_assetBundleURL, JsonValue(request.m_alreadyShown));
    }
    if (const std::optional<std::string> text = JSON::JsonEncode(table)) {
        Core::Utils::SaveDataManager::SetString(SaveKeys::Postcards::ALREADY_SEEN, *text);
    }
}

// Requests the pack of each due postcard, but displays only the first in list order. Both ends of
// the window are exclusive: with a start of 100 and an end of 200, a postcard is not due at 100
// but is at 101.
void PostcardManager::TryToShowMessage(Location location, Engine::GameObject* parent) {
    const std::int64_t now = Core::Utils::Date::GetEpochTimeMills();
    bool first = true;
    // By address: a fetch may answer inside the call and the list must not be walked by reference then.
    std::vector<std::string> due;
    for (const PostcardRequest& request : m_requestList) {
        // An entry with a fetch under way is skipped, so a repeated call does not request its pack
        // twice.
        if (request.m_alreadyShown || request.m_fetchPending ||
            (request.m_location != Location::ANY && request.m_location != location)) {
            continue;
        }
        if (now > request.m_showTime && now < request.m_expiryTime) {
            due.push_back(request.m_assetBundleURL);
        }
    }
    Engine::Ref<PostcardManager> self(this);
    for (const std::string& url : due) {
        PostcardRequest* request = Find(url);
        // Set before FetchAsset, since an answer inside that call clears it; set afterwards, it
        // would leave the entry pending for good. Find cannot return null here, as entries are
        // added to the list but not removed.
        request->m_fetchPending = true;
        auto clearPending = [self](const std::string& address) {
            if (PostcardManager* live = self.Get()) {
                if (PostcardRequest* r = live->Find(address)) {
                    r->m_fetchPending = false;
                }
            }
        };
        Core::AssetDownload::AssetDownloadManager::AssetSuccess success;
        if (first) {
            request->m_requestedParent = parent;
            success = [self](const std::string& address, const Core::AssetDownload::PackObject* asset) {
                if (PostcardManager* live = self.Get()) {
                    live->Display(address, asset);
                }
            };
            first = false;
        } else {
            // The later packs are only fetched ahead: their flag is cleared and they stay due for
            // another call.
            success = [clearPending](const std::string& address, const Core::AssetDownload::PackObject*) {
                clearPending(address);
            };
        }
        Core::AssetDownload::AssetDownloadManager::Instance()->FetchAsset(
            url, POSTCARD_ASSET_TYPE, FETCH_TIMEOUT, POSTCARD_ASSET_NAME, std::move(success), clearPending,
            1);
    }
}

void PostcardManager::Display(const std::string& url, const Core::AssetDownload::PackObject* asset) {
    PostcardRequest* request = Find(url);
    if (request == nullptr) {
        return;
    }
    // Cleared before the checks below, so an early return leaves the entry open to another try.
    request->m_fetchPending = false;
    Engine::GameObject* parent = request->m_requestedParent.Get();
    // A pack without the object, or a parent gone meanwhile: the postcard stays due.
    if (asset == nullptr || parent == nullptr) {
        return;
    }
    Postcard* postcard = Postcard::Build(*asset, parent);
    Engine::Ref<PostcardManager> self(this);
    postcard->Init(url, [self](const std::string& address, const std::string& buttonID) {
        if (PostcardManager* live = self.Get()) {
            live->OnPostcardClosed(address, buttonID);
        }
    });
    // Marked on display rather than on closing, so a postcard left open when the game ends already
    // counts as shown.
    request->m_alreadyShown = true;
    SaveState();
}

// The button makes no difference here; the pack is deleted under the same address it was fetched
// with.
void PostcardManager::OnPostcardClosed(const std::string& url, const std::string&) {
    if (Core::AssetDownload::AssetDownloadManager* assets =
            Core::AssetDownload::AssetDownloadManager::Instance()) {
        assets->DeleteAssetBundle(url, 1);
    }
}

} // namespace UI
