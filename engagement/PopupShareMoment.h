#pragma once

#include "backend/JsonTable.h"
#include "backend/RequestBaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/render/PixelBuffer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UI {
class UIAnimator;
}

namespace Dorix {

// The end-of-game panel that shares a picture of the final board and the score: its share button
// captures the share area once and hands it, with a link to the game, to the share bridge.
class PopupShareMoment : public Core::Utils::RequestBaseBehaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Popups/PopupShareMoment";
    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";
    static constexpr const char* ANALYTICS_MOMENT_SHARED = "moment_shared";
    // Shared when the settings name no link of their own.
    static constexpr const char* STORE_REDIRECT_URL = "https://dorix.game/get";

    // Until the analytics dispatcher exists, events go through this hook (none: dropped).
    using AnalyticsHook = std::function<void(const std::string& event, const JsonTable& parameters)>;
    static void SetAnalyticsHook(AnalyticsHook hook);
    static bool HasAnalyticsHook() { return static_cast<bool>(s_analytics); }

    static PopupShareMoment* ShowPopup(std::shared_ptr<Engine::Sprite> gridImage, int score,
                                       Engine::GameObject* parent, const std::string& model = TEMPLATE_PATH);
    static void HidePopup();
    static PopupShareMoment* Current() { return s_current.Get(); }

    void Initialize(std::shared_ptr<Engine::Sprite> gridImage, int score);
    void PressedShare();
    void PressedOutSide();

    // The link a share carries: the settings' share link, else the store page.
    static std::string ShareLink();
    const std::optional<Engine::PixelBuffer>& CapturedPicture() const { return m_texture; }

    // Set by the template.
    Engine::Ref<Engine::Text> m_scoreText;
    Engine::Ref<Engine::Image> m_gridImage;
    Engine::Ref<Engine::RectTransform> m_shareObject;
    Engine::Ref<UI::UIAnimator> m_uiAnimator;

private:
    Engine::Routine CaptureAndShare();
    void Share();

    std::optional<Engine::PixelBuffer> m_texture;
    int m_score = 0;
    bool m_capturing = false;
    bool m_closing = false;

    static inline Engine::Ref<PopupShareMoment> s_current;
    static inline AnalyticsHook s_analytics;
};

} // namespace Dorix
