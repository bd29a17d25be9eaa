#pragma once

#include "backend/ResponseObjectHandler.h"
#include "core/ContentPack.h"
#include "core/SingletonBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "settings/PostcardServer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TarvoObjects {
class PostcardData;
}

namespace UI {

// Fetches the postcards the back end schedules, keeps which were shown, and shows a due one once,
// from a content pack of the asset cache, under the parent a caller gives.
class PostcardManager : public Core::Utils::SingletonBehaviour<PostcardManager>,
                        public PostcardServer::IDelegate {
public:
    enum class Location { NONE = 0, BOOT = 1, RESET = 2, AFTER_PLAY = 3, BEFORE_PLAY = 4, ANY = 5 };

    static constexpr const char* POSTCARD_ASSET_NAME = "Main";
    static constexpr const char* POSTCARD_ASSET_TYPE = "DEFAULT";
    static constexpr float FETCH_TIMEOUT = 0.5f;
    static constexpr const char* DEFAULT_ASSET_BASE_ADDRESS = "https://assets.dorix.game/postcards/";

    struct PostcardRequest {
        std::string m_assetBundleURL;
        std::int64_t m_showTime = 0;
        std::int64_t m_expiryTime = 0;
        Location m_location = Location::ANY;
        bool m_alreadyShown = false;
        bool m_fetchPending = false;
        Engine::Ref<Engine::GameObject> m_requestedParent;
    };

    static PostcardManager* Instance() { return SingletonBehaviour::Instance(); }

    // Where the packs come from; tests point it at the loopback back end.
    static void SetAssetBaseAddress(std::string address);
    static const std::string& AssetBaseAddress();
    // The pack's address for a postcard's path, or none when the path could leave the base address
    // (no "..", "//", "@" or other than plain path characters) or the result is not https from the
    // base's host (http only towards this machine).
    static std::optional<std::string> AddressOf(const std::string& relativePath);
    static Location LocationOf(const std::string& text);

    void TryToShowMessage(Location location, Engine::GameObject* parent);

    void GetPostcardsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler> objHandler) override;
    void GetPostcardsFail(const JsonTable& error) override;

    const std::vector<PostcardRequest>& Requests() const { return m_requestList; }

protected:
    void Init() override;

private:
    void FetchPostcardsData();
    void AddPostcardRequest(const TarvoObjects::PostcardData& data);
    void LoadState();
    void SaveState() const;
    PostcardRequest* Find(const std::string& url);
    void Display(const std::string& url, const Core::AssetDownload::PackObject* asset);
    void OnPostcardClosed(const std::string& url, const std::string& buttonID);

    std::vector<PostcardRequest> m_requestList;
    std::unique_ptr<PostcardServer> m_server;

    static inline std::string s_assetBaseAddress = DEFAULT_ASSET_BASE_ADDRESS;
};

} // namespace UI
