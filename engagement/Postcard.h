#pragma once

#include "core/ContentPack.h"
#include "core/DownloadedAsset.h"
#include "engine/GameObject.h"

#include <functional>
#include <string>

namespace UI {

// The component on a shown postcard panel.
class Postcard : public Core::AssetDownload::DownloadedAsset {
public:
    static constexpr const char* CONTINUE_BUTTON_ID = "CONTINUE";
    using ClosedCallback = std::function<void(const std::string& url, const std::string& buttonID)>;

    // The panel a pack's object describes, under parent, with this component on its root. Only
    // what the description names is made: pictures, texts and buttons.
    static Postcard* Build(const Core::AssetDownload::PackObject& asset, Engine::GameObject* parent);

    void Init(const std::string& url, ClosedCallback closedCallback);
    void OnContinuePressed();
    void OnButtonPressed(const std::string& buttonID);

    const std::string& Url() const { return m_url; }

private:
    std::string m_url;
    ClosedCallback m_closedCallback;
};

} // namespace UI
