#include "economy/EconomyTemplates.h"

#include "economy/LivesReadout.h"
#include "economy/PopupNoLives.h"
#include "engine/Resources.h"
#include "shell/WidgetKit.h"

namespace {

using namespace WidgetKit;
using Engine::GameObject;

constexpr ColorF HEART = ColorF::FromRgba(0xF0506EFF);
constexpr ColorF HEART_SHADE = ColorF::FromRgba(0xB8324FFF);

GameObject* BuildPopupNoLives() {
    Card frame = PopupCard("PopUpOutofLives", 1160.0f, "PopupNoLives.Title", "PopupNoLives.Body");
    auto* popup = frame.root->AddComponent<PopupNoLives>();
    frame.body->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, 300.0f});

    // The empty life, with the time to the next one below it.
    Paint(Rect("HeartBase", frame.card, {{210.0f, 210.0f}, {0.0f, 108.0f}}), HEART_SHADE, 105.0f);
    RectTransform* heart = Rect("Heart", frame.card, {{210.0f, 210.0f}, {0.0f, 120.0f}});
    Paint(heart, HEART, 105.0f);
    Label(Rect("Count", heart->GetGameObject(), {{200.0f, 200.0f}}), Caption::Plain("0"),
          {110, WHITE, Engine::FontFace::Bold});
    Engine::Text* timer = Label(Rect("Timer", frame.card, {{600.0f, 100.0f}, {0.0f, -50.0f}}),
                                Caption::Plain(""), {72, INK, Engine::FontFace::Bold});
    auto* readout = timer->GetGameObject()->AddComponent<LivesReadout>();
    readout->m_livesText = timer;
    readout->m_alwaysShow = true;

    Pill video = PillButton("WatchVideoButton", frame.card, {{760.0f, 150.0f}, {0.0f, 350.0f}, BOTTOM},
                            CONFIRM, "PopupNoLives.WatchVideo", 48);
    popup->m_watchVideoButton = video.Object();
    OnClick(video.button, popup, &PopupNoLives::OnWatchVideoPressed);
    Pill close = CardButton(frame, "CloseButton", Row::ALONE, SECONDARY, "PopupNoLives.Close");
    OnClick(close.button, popup, &PopupNoLives::OnClosePressed);
    return frame.root;
}

} // namespace

void EconomyTemplates::Register() {
    Engine::Resources::RegisterTemplate(PopupNoLives::TEMPLATE_PATH, BuildPopupNoLives);
}
