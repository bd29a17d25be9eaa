/*
 * Fetches palettes, keeps them in the order of the helper object that comes with the answer, and
 * picks one for a given index. FetchPalettes runs at Init and for each NewPlayer event; its result
 * arrives in GetPaletteSuccess, which fills the list that GetPalette reads. Until then, and after
 * a failure, the list is empty and GetPalette returns null. GetColorFromHex is independent of that
 * state.
 */
#pragma once

#include "backend/HtmlColor.h"
#include "backend/PaletteServer.h"
#include "backend/TarvoEvents.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "core/SingletonBehaviour.h"
#include "settings/GameSettingsManager.h"
#include "settings/PaletteBase.h"
#include "settings/PaletteOrder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace TarvoObjects {
class Player;
}

namespace Tarvo {

// Colour palettes of record type T from the back end, in the order the back end gives; nothing in
// the game creates one.
template <class T>
class PaletteManager : public Core::Utils::SingletonBehaviour<PaletteManager<T>>,
                       public PaletteServer::IDelegate {
    static_assert(std::is_base_of_v<TarvoObjects::PaletteBase, T>, "palettes derive from PaletteBase");

public:
    static constexpr float DARKER_OFFSET = 0.85f;
    static constexpr const char* COLOR_BLIND_CLIENT_ID = "ColorBlind";

    void HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>&) { FetchPalettes(); }

    void FetchPalettes() {
        // Emptied before the request, so palettes fetched for the previous player are not handed
        // out from the list while the new answer is awaited.
        m_palettes.clear();
        m_paletteServer = std::make_unique<PaletteServer>(this);
        m_paletteServer->GetPalettes(CacheSearchCriteria::Of<T>());
    }

    void GetPaletteSuccess(std::shared_ptr<ResponseObjectHandler> objHandler) override {
        const int n = objHandler->GetNumHits();
        const auto order = objHandler->template GetHelperObject<TarvoObjects::PaletteOrder>();
        m_palettes.clear();
        // The list is already cleared here, so an answer without an order leaves no palettes.
        if (!order || !order->orderedPaletteIds) {
            return;
        }
        const auto& ids = *order->orderedPaletteIds;
        for (int i = 0; i < n && i < static_cast<int>(ids.size()); ++i) {
            // An id without a matching hit is skipped, which keeps null entries out of the list.
            if (auto palette = objHandler->template GetHit<T>(ids[static_cast<std::size_t>(i)])) {
                // Has to come before the push_back, which moves the pointer away. The colour-blind
                // palette also stays in the ordinary list.
                if (palette->clientId == COLOR_BLIND_CLIENT_ID) {
                    m_colorBlindPalette = palette;
                }
                m_palettes.push_back(std::move(palette));
            }
        }
    }
    void GetPaletteFail(const JsonTable&) override {}

    std::shared_ptr<T> GetPalette(int paletteIndex) const {
        if (m_palettes.empty()) {
            return nullptr;
        }
        // The colour-blind setting overrides the index; the result is null if no palette with that
        // client id has arrived.
        if (Core::Utils::SaveDataManager::GetBool(SaveKeys::Palette::COLOR_BLIND_ON, false)) {
            return m_colorBlindPalette;
        }
        const int count = static_cast<int>(m_palettes.size());
        if (paletteIndex >= count) {
            paletteIndex %= count;
        }
        int every = 1;
        if (GameSettingsManager* settings = GameSettingsManager::Instance()) {
            const auto& palette = settings->GetGameSettings()->paletteGameSettings;
            every = palette ? palette->changePaletteEveryXLevels : 1;
        }
        // A setting of 0 would divide by zero, so it selects the first palette. With six palettes
        // and a change every 2, index 5 gives position 2; the clamp turns negative positions into
        // 0.
        const int position = every == 0 ? 0 : paletteIndex / every;
        return m_palettes[static_cast<std::size_t>(std::clamp(position, 0, count - 1))];
    }

    // The colour of an HTML colour text ("#" optional); with makeDarker, moved from opaque black
    // towards it by DARKER_OFFSET. An empty or unreadable text gives a random colour.
    static Engine::Color GetColorFromHex(std::string val, bool makeDarker) {
        if (!val.empty()) {
            if (val.front() != '#') {
                val.insert(val.begin(), '#');
            }
            if (std::optional<Engine::Color> color = HtmlColor::Parse(val)) {
                if (!makeDarker) {
                    return *color;
                }
                // Adding 0.5 rounds to the nearest whole value: 255 * 0.85 is 216.75 and becomes
                // 217.
                const auto scale = [](std::uint8_t v) {
                    return static_cast<std::uint8_t>(static_cast<float>(v) * DARKER_OFFSET + 0.5f);
                };
                // Blends alpha with opaque black as well: an opaque colour stays opaque, while a
                // fully transparent one rises to 0.15.
                const float alpha =
                    (1.0f - DARKER_OFFSET) + DARKER_OFFSET * (static_cast<float>(color->a) / 255.0f);
                return Engine::Color{scale(color->r), scale(color->g), scale(color->b),
                                     Engine::Color::ToByte(alpha)};
            }
        }
        return HtmlColor::Random();
    }

    const std::vector<std::shared_ptr<T>>& Palettes() const { return m_palettes; }

protected:
    void Init() override {
        Utils::TarvoEvents::NewPlayer.template Subscribe<&PaletteManager::HandleNewPlayer>(this);
        FetchPalettes();
    }

    std::unique_ptr<PaletteServer> m_paletteServer;
    std::vector<std::shared_ptr<T>> m_palettes;
    std::shared_ptr<T> m_colorBlindPalette;
};

} // namespace Tarvo
