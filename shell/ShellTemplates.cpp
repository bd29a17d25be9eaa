#include "shell/ShellTemplates.h"

#include "core/TimeScaleIndependentAnimation.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/DorixScreenManager.h"
#include "shell/GodMessagePopup.h"
#include "shell/LoadingBarSpinnerWidget.h"
#include "shell/LoadingSpinnerWidget.h"
#include "shell/PopupForceUpgrade.h"
#include "shell/PopupNoConnection.h"
#include "shell/PopupPausedAfterSoftReset.h"
#include "shell/PopupYesNo.h"
#include "shell/Screen.h"
#include "shell/TemplateBuilding.h"
#include "shell/TextManager.h"
#include "shell/UIAnimator.h"
#include "shell/UITextLookup.h"

#include <functional>
#include <memory>
#include <string>

namespace {

using Core::Localisation::TextManager;
using Engine::ColorF;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

constexpr ColorF TABLE_GLOW = ColorF::FromRgba(0x3A3F8CFF);
constexpr ColorF BACKDROP = ColorF::FromRgba(0x0B0C24B0);
constexpr ColorF DIE_FACE = ColorF::FromRgba(0xFFFDF8FF);

using namespace TemplateBuilding;

// A label; with a key it shows that localised text (looked up again in the player's language), without
// one its owner fills it.
Engine::Text* AddText(RectTransform* rect, const std::string& key, int size, ColorF color,
                      Engine::FontFace face = Engine::FontFace::Regular) {
    auto* label = rect->GetGameObject()->AddComponent<Engine::Text>();
    label->SetFontSize(size);
    label->SetFontFace(face);
    label->SetColor(color);
    label->SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
    label->SetRaycastTarget(false);
    if (!key.empty()) {
        rect->GetGameObject()->AddComponent<UITextLookup>()->m_stringKey = key;
    }
    return label;
}

struct ButtonParts {
    Engine::Button* button = nullptr;
    Engine::Text* label = nullptr;
};

// A pill with a soft shadow and a centred label.
ButtonParts MakeButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 size,
                       Vector2 position, ColorF fill, ColorF ink, const std::string& text, int textSize) {
    RectTransform* rect = MakeRect(name, parent, anchor, size, position);
    Engine::Image* image = AddImage(rect, fill, size.y / 2.0f);
    image->SetShadow(SHADOW, {0.0f, -10.0f});
    ButtonParts parts;
    parts.button = rect->GetGameObject()->AddComponent<Engine::Button>();
    parts.label =
        AddText(MakeStretched("Label", rect->GetGameObject()), text, textSize, ink, Engine::FontFace::Bold);
    return parts;
}

// A die face with its pips, for decoration: pips on a 3 x 3 grid, numbered 0..8 row by row.
void MakeDie(GameObject* parent, Vector2 anchor, float size, Vector2 position, ColorF face, ColorF pip,
             int value) {
    static constexpr int PIPS[7][9] = {{0},
                                       {0, 0, 0, 0, 1},
                                       {1, 0, 0, 0, 0, 0, 0, 0, 1},
                                       {1, 0, 0, 0, 1, 0, 0, 0, 1},
                                       {1, 0, 1, 0, 0, 0, 1, 0, 1},
                                       {1, 0, 1, 0, 1, 0, 1, 0, 1},
                                       {1, 0, 1, 1, 0, 1, 1, 0, 1}};
    RectTransform* die = MakeRect("Die" + std::to_string(value), parent, anchor, {size, size}, position);
    AddImage(die, face, size * 0.22f)->SetShadow(SHADOW, {0.0f, -size * 0.06f});
    const float pipSize = size * 0.18f;
    const float step = size * 0.28f;
    for (int i = 0; i < 9; ++i) {
        if (value < 1 || value > 6 || PIPS[value][i] == 0) {
            continue;
        }
        const float x = static_cast<float>(i % 3 - 1) * step;
        const float y = static_cast<float>(1 - i / 3) * step;
        AddImage(MakeRect("Pip", die->GetGameObject(), Vector2::Half(), {pipSize, pipSize}, {x, y}), pip,
                 pipSize / 2.0f)
            ->SetRaycastTarget(false);
    }
}

// The popup's card pops in as the template appears and shrinks away when it closes; the backdrop
// stays put so the screen below never flashes.
void AnimatePopupCard(GameObject* root, GameObject* card) {
    card->AddComponent<Engine::CanvasGroup>();
    auto* animator = card->AddComponent<Engine::Animator>();
    animator->AddState(Core::Utils::PopupBase::ANIM_INTRO, "anim/Popup_Intro");
    animator->AddState(Core::Utils::PopupBase::ANIM_OUTRO, "anim/Popup_Outro");
    animator->SetDefaultState(Core::Utils::PopupBase::ANIM_INTRO);
    auto* uiAnimator = root->AddComponent<UI::UIAnimator>();
    uiAnimator->SetAnimator(animator);
    uiAnimator->AddState(Core::Utils::PopupBase::ANIM_INTRO);
    uiAnimator->AddState(Core::Utils::PopupBase::ANIM_OUTRO);
}

// A screen slides in from the right and out to the left, whichever screen it meets.
void AnimateScreen(GameObject* root, UI::Screen* screen) {
    root->AddComponent<Engine::CanvasGroup>();
    auto* animator = root->AddComponent<Engine::Animator>();
    animator->AddState("Screen_Intro", "anim/Screen_Intro");
    animator->AddState("Screen_Outro", "anim/Screen_Outro");
    auto* uiAnimator = root->AddComponent<UI::UIAnimator>();
    uiAnimator->SetAnimator(animator);
    for (int id = static_cast<int>(ScreenID::NONE) + 1; id < static_cast<int>(ScreenID::NUM); ++id) {
        if (static_cast<ScreenID>(id) == screen->GetScreenID()) {
            continue;
        }
        for (const auto type :
             {UI::UIAnimator::ScreenTransitionType::INTRO, UI::UIAnimator::ScreenTransitionType::OUTRO}) {
            UI::UIAnimator::UIAnimState state;
            state.animationName =
                type == UI::UIAnimator::ScreenTransitionType::INTRO ? "Screen_Intro" : "Screen_Outro";
            state.screenTransitionType = type;
            state.toScreenID = static_cast<ScreenID>(id);
            uiAnimator->GetAnimationList().push_back(state);
        }
    }
    screen->m_uiAnimator = uiAnimator;
}

// A popup's shared frame: a dimmed backdrop that takes every touch, and a card in the middle.
struct PopupFrame {
    GameObject* root = nullptr;
    GameObject* card = nullptr;
    Engine::Text* title = nullptr;
    Engine::Text* body = nullptr;
};

PopupFrame MakePopupFrame(const std::string& name, float cardHeight, const std::string& title,
                          const std::string& body) {
    PopupFrame frame;
    frame.root = MakeStretched(name, nullptr)->GetGameObject();
    AddImage(MakeStretched("Backdrop", frame.root), BACKDROP);
    RectTransform* card = MakeRect("Card", frame.root, Vector2::Half(), {880.0f, cardHeight});
    AddImage(card, CARD, 56.0f)->SetShadow(SHADOW, {0.0f, -18.0f});
    frame.card = card->GetGameObject();
    RectTransform* titleRect = MakeRect("Title", frame.card, {0.5f, 1.0f}, {760.0f, 120.0f}, {0.0f, -110.0f});
    frame.title = AddText(titleRect, title, 68, INK, Engine::FontFace::Bold);
    RectTransform* bodyRect =
        MakeRect("Body", frame.card, Vector2::Half(), {740.0f, cardHeight - 420.0f}, {0.0f, 30.0f});
    frame.body = AddText(bodyRect, body, 46, SOFT_INK);
    return frame;
}

constexpr Vector2 CARD_BOTTOM = {0.5f, 0.0f};
constexpr Vector2 WIDE_BUTTON = {520.0f, 150.0f};
constexpr Vector2 HALF_BUTTON = {360.0f, 150.0f};
constexpr float BUTTON_ROW_Y = 130.0f;

template <class T, class Method>
void Bind(Engine::Button* button, T* target, Method method) {
    Engine::Ref<T> ref(target);
    button->OnClick().AddListener([ref, method] {
        if (T* live = ref.Get()) {
            (live->*method)();
        }
    });
}

GameObject* BuildStartScreen() {
    RectTransform* root = MakeStretched("StartScreen", nullptr);
    GameObject* object = root->GetGameObject();
    auto* screen = object->AddComponent<UI::Screen>();
    screen->m_screenID = ScreenID::START_SCREEN;
    AnimateScreen(object, screen);
    AddImage(root, TABLE_TOP);
    AddImage(MakeRect("Glow", object, Vector2::Half(), {1400.0f, 1400.0f}, {0.0f, 260.0f}), TABLE_GLOW,
             700.0f)
        ->SetRaycastTarget(false);

    MakeDie(object, Vector2::Half(), 230.0f, {-290.0f, 735.0f}, DIE_FACE, INK, 5);
    MakeDie(object, Vector2::Half(), 280.0f, {0.0f, 785.0f}, ACTION, WHITE, 6);
    MakeDie(object, Vector2::Half(), 230.0f, {290.0f, 735.0f}, DIE_FACE, INK, 4);

    AddText(MakeRect("Title", object, Vector2::Half(), {1000.0f, 220.0f}, {0.0f, 515.0f}),
            "StartScreen.Title", 200, WHITE, Engine::FontFace::Bold)
        ->SetShadow(SHADOW, {0.0f, -8.0f});
    AddText(MakeRect("Tagline", object, Vector2::Half(), {1000.0f, 90.0f}, {0.0f, 385.0f}),
            "StartScreen.Tagline", 54, NEUTRAL);

    Engine::Ref<UI::Screen> self(screen);
    ButtonParts play = MakeButton("PlayButton", object, Vector2::Half(), {600.0f, 180.0f}, {0.0f, -440.0f},
                                  ACTION, WHITE, "StartScreen.Play", 80);
    play.button->OnClick().AddListener([self] {
        if (UI::Screen* live = self.Get()) {
            live->PlayAudioClip("ButtonPositive");
            if (auto* popup = Core::Utils::PopupBase::ShowPopup<UI::Popups::GodMessagePopup>(
                    UI::Popups::GodMessagePopup::TEMPLATE_PATH)) {
                popup->Init(TextManager::Get("StartScreen.ComingSoonTitle"),
                            TextManager::Get("StartScreen.ComingSoonBody"));
            }
        }
    });
    ButtonParts quit = MakeButton("QuitButton", object, Vector2::Half(), {420.0f, 130.0f}, {0.0f, -650.0f},
                                  TABLE_GLOW, NEUTRAL, "StartScreen.Quit", 54);
    quit.button->OnClick().AddListener([self] {
        if (UI::Screen* live = self.Get()) {
            live->PlayAudioClip("ButtonNegative");
            if (auto* popup =
                    Core::Utils::PopupBase::ShowPopup<PopupYesNo>(PopupYesNo::TEMPLATE_PATH, [](int answer) {
                        if (answer == PopupYesNo::YES) {
                            Engine::Application::Quit();
                        }
                    })) {
                popup->Init(TextManager::Get("StartScreen.QuitTitle"),
                            TextManager::Get("StartScreen.QuitBody"));
            }
        }
    });
    return object;
}

GameObject* BuildPopupYesNo() {
    PopupFrame frame = MakePopupFrame("PopupYesNo", 620.0f, "", "");
    auto* popup = frame.root->AddComponent<PopupYesNo>();
    popup->m_title = frame.title;
    popup->m_body = frame.body;
    ButtonParts no = MakeButton("NoButton", frame.card, CARD_BOTTOM, HALF_BUTTON, {-200.0f, BUTTON_ROW_Y},
                                NEUTRAL, INK, PopupYesNo::NO_KEY, 56);
    ButtonParts yes = MakeButton("YesButton", frame.card, CARD_BOTTOM, HALF_BUTTON, {200.0f, BUTTON_ROW_Y},
                                 POSITIVE, WHITE, PopupYesNo::YES_KEY, 56);
    popup->m_confirm = yes.label;
    popup->m_cancel = no.label;
    popup->m_yesButton = yes.button->GetGameObject();
    popup->m_noButton = no.button->GetGameObject();
    Bind(yes.button, popup, &PopupYesNo::PressedYes);
    Bind(no.button, popup, &PopupYesNo::PressedNo);
    AnimatePopupCard(frame.root, frame.card);
    return frame.root;
}

GameObject* BuildPopupNoConnection() {
    PopupFrame frame =
        MakePopupFrame("PopUpNoConnection", 760.0f, "PopupNoConnection.Title", "PopupNoConnection.Body");
    auto* popup = frame.root->AddComponent<PopupNoConnection>();
    popup->m_bodyTextUILookup = frame.body->GetComponent<UITextLookup>();
    ButtonParts ok = MakeButton("OkButton", frame.card, CARD_BOTTOM, WIDE_BUTTON, {0.0f, BUTTON_ROW_Y},
                                ACTION, WHITE, "PopupNoConnection.Ok", 56);
    Bind(ok.button, popup, &PopupNoConnection::OnClosePressed);
    AnimatePopupCard(frame.root, frame.card);
    return frame.root;
}

GameObject* BuildPopupPausedAfterSoftReset() {
    PopupFrame frame = MakePopupFrame("PopupPausedAfterSoftReset", 700.0f, "PopupPausedAfterSoftReset.Title",
                                      "PopupPausedAfterSoftReset.Body");
    auto* popup = frame.root->AddComponent<PopupPausedAfterSoftReset>();
    ButtonParts resume =
        MakeButton("ContinueButton", frame.card, CARD_BOTTOM, WIDE_BUTTON, {0.0f, BUTTON_ROW_Y}, POSITIVE,
                   WHITE, "PopupPausedAfterSoftReset.Continue", 56);
    Bind(resume.button, popup, &PopupPausedAfterSoftReset::OnClosePressed);
    AnimatePopupCard(frame.root, frame.card);
    return frame.root;
}

GameObject* BuildGodMessagePopup() {
    PopupFrame frame = MakePopupFrame("GodMessagePopup", 700.0f, "", "");
    auto* popup = frame.root->AddComponent<UI::Popups::GodMessagePopup>();
    popup->m_title = frame.title;
    popup->m_body = frame.body;
    ButtonParts ok = MakeButton("OkButton", frame.card, CARD_BOTTOM, WIDE_BUTTON, {0.0f, BUTTON_ROW_Y},
                                ACTION, WHITE, "GodMessagePopup.Ok", 56);
    Engine::Ref<UI::Popups::GodMessagePopup> ref(popup);
    ok.button->OnClick().AddListener([ref] {
        if (auto* live = ref.Get()) {
            live->Close();
        }
    });
    AnimatePopupCard(frame.root, frame.card);
    return frame.root;
}

GameObject* BuildForceUpgradePopup() {
    PopupFrame frame =
        MakePopupFrame("ForceUpgradePopup", 760.0f, "PopupForceUpgrade.Title", "PopupForceUpgrade.Body");
    auto* popup = frame.root->AddComponent<UI::Popups::PopupForceUpgrade>();
    ButtonParts update = MakeButton("UpdateButton", frame.card, CARD_BOTTOM, WIDE_BUTTON,
                                    {0.0f, BUTTON_ROW_Y}, ACTION, WHITE, "PopupForceUpgrade.Update", 56);
    Bind(update.button, popup, &UI::Popups::PopupForceUpgrade::OnUpgradePressed);
    AnimatePopupCard(frame.root, frame.card);
    return frame.root;
}

GameObject* BuildLoadingSpinnerWidget() {
    RectTransform* root = MakeStretched("LoadingSpinnerWidget", nullptr);
    GameObject* object = root->GetGameObject();
    Engine::Image* background = AddImage(MakeStretched("Background", object), BACKDROP);
    RectTransform* spinner = MakeRect("Spinner", object, Vector2::Half(), {220.0f, 220.0f});
    MakeDie(spinner->GetGameObject(), Vector2::Half(), 200.0f, Vector2::Zero(), DIE_FACE, ACTION, 3);
    // Real time: the spinner keeps turning while game time is stopped.
    spinner->GetGameObject()->AddComponent<Engine::Animator>()->AddState(
        UI::LoadingSpinnerWidget::ANIM_TICKRIPPLE, "anim/TickRipple");
    auto* ripple = spinner->GetGameObject()->AddComponent<TimeScaleIndependentAnimation>();
    auto* widget = object->AddComponent<UI::LoadingSpinnerWidget>();
    widget->m_independentScaleAnimation = ripple;
    widget->m_background = background;
    widget->m_spinner = spinner->GetGameObject();
    widget->m_backgroundFadeOut = true;
    return object;
}

GameObject* BuildLoadingBarSpinnerWidget() {
    constexpr int SEGMENTS = 10;
    constexpr float SEGMENT_WIDTH = 64.0f;
    constexpr float GAP = 16.0f;
    RectTransform* root = MakeRect("LoadingBarSpinnerWidget", nullptr, Vector2::Half(),
                                   {SEGMENTS * (SEGMENT_WIDTH + GAP) + 48.0f, 120.0f});
    GameObject* object = root->GetGameObject();
    AddImage(root, INK, 60.0f)->SetShadow(SHADOW, {0.0f, -8.0f});
    RectTransform* container = MakeStretched("Segments", object);
    for (int i = 0; i < SEGMENTS; ++i) {
        const float x = (static_cast<float>(i) - (SEGMENTS - 1) / 2.0f) * (SEGMENT_WIDTH + GAP);
        RectTransform* segment = MakeRect("Segment" + std::to_string(i), container->GetGameObject(),
                                          Vector2::Half(), {SEGMENT_WIDTH, 64.0f}, {x, 0.0f});
        AddImage(MakeStretched("Fill", segment->GetGameObject()),
                 ACTION.WithAlpha(LoadingBarSpinnerWidget::BAR_OFF_ALPHA), 20.0f);
    }
    auto* animator = object->AddComponent<Engine::Animator>();
    animator->AddState(LoadingBarSpinnerWidget::ANIM_TICKRIPPLE, "anim/Pulse");
    // The bar at rest: full size.
    auto rest = std::make_shared<Engine::AnimationClip>();
    rest->name = LoadingBarSpinnerWidget::ANIM_STARTSTATE;
    rest->length = 0.05f;
    for (const auto channel :
         {Engine::AnimationClip::Channel::SCALE_X, Engine::AnimationClip::Channel::SCALE_Y}) {
        rest->tracks.push_back({"", channel, Engine::AnimationCurve::Constant(0.0f, rest->length, 1.0f)});
    }
    animator->AddState(LoadingBarSpinnerWidget::ANIM_STARTSTATE, rest);
    auto* uiAnimator = object->AddComponent<UI::UIAnimator>();
    uiAnimator->AddState(LoadingBarSpinnerWidget::ANIM_TICKRIPPLE);
    uiAnimator->AddState(LoadingBarSpinnerWidget::ANIM_STARTSTATE);
    auto* widget = object->AddComponent<LoadingBarSpinnerWidget>();
    widget->m_segmentsContainer = container->GetGameObject();
    widget->m_uiAnimator = uiAnimator;
    return object;
}

} // namespace

void ShellTemplates::Register() {
    Engine::Resources::RegisterTemplate(DorixScreenManager::ScreenNames[DorixScreenManager::START_SCREEN],
                                        BuildStartScreen);
    Engine::Resources::RegisterTemplate(PopupYesNo::TEMPLATE_PATH, BuildPopupYesNo);
    Engine::Resources::RegisterTemplate(PopupNoConnection::TEMPLATE_PATH, BuildPopupNoConnection);
    Engine::Resources::RegisterTemplate(PopupPausedAfterSoftReset::TEMPLATE_PATH,
                                        BuildPopupPausedAfterSoftReset);
    Engine::Resources::RegisterTemplate(UI::Popups::GodMessagePopup::TEMPLATE_PATH, BuildGodMessagePopup);
    Engine::Resources::RegisterTemplate(UI::Popups::PopupForceUpgrade::TEMPLATE_PATH, BuildForceUpgradePopup);
    Engine::Resources::RegisterTemplate(UI::LoadingSpinnerWidget::TEMPLATE_PATH, BuildLoadingSpinnerWidget);
    Engine::Resources::RegisterTemplate(LoadingBarSpinnerWidget::TEMPLATE_PATH, BuildLoadingBarSpinnerWidget);
}
