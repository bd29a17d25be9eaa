#pragma once

#include "core/ContentPack.h"
#include "core/SingletonBehaviour.h"
#include "engine/Routine.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Core::AssetDownload {

// Downloads content packs by URL and version, keeps each loaded pack for the run and hands out the
// pack or one object of it. Packs are also kept on disk, in the private cache folder, by a hash of
// URL and version, so a later run loads them without the network.
class AssetDownloadManager : public Utils::SingletonBehaviour<AssetDownloadManager> {
public:
    using Pack = std::shared_ptr<const ContentPack>;
    using AssetSuccess = std::function<void(const std::string& url, const PackObject* asset)>;
    using BundleSuccess = std::function<void(const std::string& url, const Pack& pack)>;
    using Error = std::function<void(const std::string& url)>;

    static constexpr const char* VERSION_EXTENSION = ":VERSION-";
    static constexpr std::size_t MAX_PACK_BYTES = 16u << 20;

    static AssetDownloadManager* Instance() { return SingletonBehaviour::Instance(); }

    // timeLimit in real seconds; a negative one means none. When it passes first, error is called
    // then (the download goes on and its pack is kept for a later fetch).
    void FetchAsset(const std::string& url, const std::string& assetType, float timeLimit,
                    const std::string& assetName, AssetSuccess success, Error error, int version = 1);
    void FetchAssetBundle(const std::string& url, float timeLimit, BundleSuccess success, Error error,
                          int version = 1);
    bool DeleteAssetBundle(const std::string& url, int version = 1);
    bool DeleteAssetBundle(const Pack& pack);

    static std::string URLWithVersionNumber(const std::string& url, int version);
    static const PackObject* AssetFromAssetBundle(const Pack& pack, const std::string& assetName);
    // The disk copy of a pack at a version.
    static std::filesystem::path CacheFileOf(const std::string& url, int version);

    bool HasPack(const std::string& url, int version = 1) const;
    // Downloads started (tests: a second fetch shares the first's).
    int DownloadsStarted() const { return m_downloadsStarted; }

protected:
    void Init() override;

private:
    struct Load {
        bool done = false;
        Pack pack;
    };

    std::shared_ptr<Load> StartLoad(const std::string& url, int version);
    Engine::Routine LoadPack(std::string url, int version, std::shared_ptr<Load> load);
    // Waits for the pack within the time limit; result holds it, or none on a failure or a limit passed.
    Engine::Routine AwaitPack(std::string url, float timeLimit, int version, std::shared_ptr<Pack> result);
    Engine::Routine DownloadAndCacheAsset(std::string url, std::string assetType, float timeLimit,
                                          std::string assetName, AssetSuccess success, Error error,
                                          int version);
    Engine::Routine DownloadAndCacheAssetBundle(std::string url, float timeLimit, BundleSuccess success,
                                                Error error, int version);

    std::map<std::string, Pack> m_bundleLookup;
    std::map<std::string, std::shared_ptr<Load>> m_loading;
    int m_downloadsStarted = 0;
};

} // namespace Core::AssetDownload
