/*
 * Builds the shell's popups and loading indicators in code and registers one builder function per
 * template path. Each builder makes a root object with its children, adds the component that
 * drives it, gives that component the pieces it needs, and returns the root. In the popups,
 * PopupCard supplies the frame with title and body, CardButton adds the buttons and OnClick ties
 * them to the popup's methods. The builders share no state and are reached only through the
 * pointers passed on in Register, so a new template needs both a builder and a line there.
 */
#include "shell/ShellTemplates.h"

#include "core/TimeScaleIndependentAnimation.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "shell/GodMessagePopup.h"
#include "shell/LoadingBarSpinnerWidget.h"
#include "shell/LoadingSpinnerWidget.h"
#include "shell/PopupForceUpgrade.h"
#include "shell/PopupNoConnection.h"
#include "shell/PopupPausedAfterSoftReset.h"
#include "shell/PopupYesNo.h"
#include "shell/UIAnimator.h"
#include "shell/UITextLookup.h"
#include "shell/WidgetKit.h"

#include <memory>
#include <string>

namespace {

using namespace WidgetKit;
using Engine::GameObject;

// Title and body start as empty plain captions. The popup keeps pointers to them and to both
// button labels, so one template can carry a different question each time, while the buttons begin
// with the popup's own keys.
GameObject* BuildPopupYesNo() {
    Card frame = PopupCard("PopupYesNo", 620.0f, Caption::Plain(""), Caption::Plain(""));
    auto* popup = frame.root->AddComponent<PopupYesNo>();
    popup->m_title = frame.title;
    popup->m_body = frame.body;
    Pill no = CardButton(frame, "NoButton", Row::LEFT, SECONDARY, PopupYesNo::NO_KEY);
    Pill yes = CardButton(frame, "YesButton", Row::RIGHT, CONFIRM, PopupYesNo::YES_KEY);
    popup->m_confirm = yes.label;
    popup->m_cancel = no.label;
    popup->m_yesButton = yes.Object();
    popup->m_noButton = no.Object();
    OnClick(yes.button, popup, &PopupYesNo::PressedYes);
    OnClick(no.button, popup, &PopupYesNo::PressedNo);
    return frame.root;
}

GameObject* BuildPopupNoConnection() {
    Card frame = PopupCard("PopUpNoConnection", 760.0f, "PopupNoConnection.Title", "PopupNoConnection.Body");
    auto* popup = frame.root->AddComponent<PopupNoConnection>();
    // Here the popup holds the lookup component on the body label, not the label itself as the
    // yes/no popup does. The pointer is fetched after PopupCard has built the body.
    popup->m_bodyTextUILookup = frame.body->GetComponent<UITextLookup>();
    Pill ok = CardButton(frame, "OkButton", Row::ALONE, PRIMARY, "PopupNoConnection.Ok");
    OnClick(ok.button, popup, &PopupNoConnection::OnClosePressed);
    return frame.root;
}

// Relies on PopupCard putting an Animator on the card object, since the result of GetComponent is
// used without a null check.
GameObject* BuildPopupPausedAfterSoftReset() {
    Card frame = PopupCard("PopupPausedAfterSoftReset", 700.0f, "PopupPausedAfterSoftReset.Title",
                           "PopupPausedAfterSoftReset.Body");
    auto* popup = frame.root->AddComponent<PopupPausedAfterSoftReset>();
    // The popup stops the game's clock as it opens: its own intro runs on real time.
    frame.card->GetComponent<Engine::Animator>()->SetUpdateMode(Engine::Animator::UpdateMode::UNSCALED_TIME);
    Pill resume =
        CardButton(frame, "ContinueButton", Row::ALONE, CONFIRM, "PopupPausedAfterSoftReset.Continue");
    OnClick(resume.button, popup, &PopupPausedAfterSoftReset::OnClosePressed);
    return frame.root;
}

GameObject* BuildGodMessagePopup() {
    Card frame = PopupCard("GodMessagePopup", 700.0f, Caption::Plain(""), Caption::Plain(""));
    auto* popup = frame.root->AddComponent<UI::Popups::GodMessagePopup>();
    popup->m_title = frame.title;
    popup->m_body = frame.body;
    Pill ok = CardButton(frame, "OkButton", Row::ALONE, PRIMARY, "GodMessagePopup.Ok");
    // The member pointer belongs to PopupBase, so the popup is cast to that base and both
    // arguments name the same class.
    OnClick(ok.button, static_cast<Core::Utils::PopupBase*>(popup), &Core::Utils::PopupBase::Close);
    return frame.root;
}

// The update button is the only one this builder adds, and its click goes to OnUpgradePressed
// rather than to a close method.
GameObject* BuildForceUpgradePopup() {
    Card frame = PopupCard("ForceUpgradePopup", 760.0f, "PopupForceUpgrade.Title", "PopupForceUpgrade.Body");
    auto* popup = frame.root->AddComponent<UI::Popups::PopupForceUpgrade>();
    Pill update = CardButton(frame, "UpdateButton", Row::ALONE, PRIMARY, "PopupForceUpgrade.Update");
    OnClick(update.button, popup, &UI::Popups::PopupForceUpgrade::OnUpgradePressed);
    return frame.root;
}

GameObject* BuildLoadingSpinnerWidget() {
    GameObject* object = Fill("LoadingSpinnerWidget", nullptr)->GetGameObject();
    Engine::Image* background = Surface(Fill("Background", object), BACKDROP);
    // The spinner is a sibling of the background, and the Animator goes on the spinner's own
    // object. The 200 unit die leaves 20 units of slack in each direction of its 220 unit square.
    RectTransform* spinner = Rect("Spinner", object, {{220.0f, 220.0f}});
    DieFace("Die3", spinner->GetGameObject(), {{200.0f, 200.0f}}, 3, DIE_FACE, ACTION);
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
    // The width is 10 * (64 + 16) + 48 = 848 units, so it follows the segment constants when they
    // change.
    RectTransform* root =
        Rect("LoadingBarSpinnerWidget", nullptr, {{SEGMENTS * (SEGMENT_WIDTH + GAP) + 48.0f, 120.0f}});
    GameObject* object = root->GetGameObject();
    Surface(root, INK, 60.0f)->SetShadow(SHADOW, {0.0f, -8.0f});
    RectTransform* container = Fill("Segments", object);
    for (int i = 0; i < SEGMENTS; ++i) {
        // Centres the row on x = 0: segment 0 lies at -4.5 * 80 = -360 and segment 9 at +360. The
        // outer edges are then at -392 and +392, which leaves 32 units to each end of the 848 unit
        // bar.
        const float x = (static_cast<float>(i) - (SEGMENTS - 1) / 2.0f) * (SEGMENT_WIDTH + GAP);
        RectTransform* segment = Rect("Segment" + std::to_string(i), container->GetGameObject(),
                                      {{SEGMENT_WIDTH, 64.0f}, {x, 0.0f}});
        // The colour goes on a child that fills the segment, and it starts at the "off" alpha, so
        // a new bar shows no segment lit.
        Paint(Fill("Fill", segment->GetGameObject()),
              ACTION.WithAlpha(LoadingBarSpinnerWidget::BAR_OFF_ALPHA), 20.0f);
    }
    auto* animator = object->AddComponent<Engine::Animator>();
    animator->AddState(LoadingBarSpinnerWidget::ANIM_TICKRIPPLE, "anim/Pulse");
    // The bar at rest: full size.
    auto rest = std::make_shared<Engine::AnimationClip>();
    // This clip is made in memory instead of being loaded by path. Both scale channels hold 1 for
    // its whole 0.05 s.
    rest->name = LoadingBarSpinnerWidget::ANIM_STARTSTATE;
    rest->length = 0.05f;
    for (const auto channel :
         {Engine::AnimationClip::Channel::SCALE_X, Engine::AnimationClip::Channel::SCALE_Y}) {
        rest->tracks.push_back({"", channel, Engine::AnimationCurve::Constant(0.0f, rest->length, 1.0f)});
    }
    animator->AddState(LoadingBarSpinnerWidget::ANIM_STARTSTATE, rest);
    // UIAnimator looks a name up in its own list and then plays its hash on the Animator, so each
    // state has to be added to both under the same name.
    auto* uiAnimator = object->AddComponent<UI::UIAnimator>();
    uiAnimator->AddState(LoadingBarSpinnerWidget::ANIM_TICKRIPPLE);
    uiAnimator->AddState(LoadingBarSpinnerWidget::ANIM_STARTSTATE);
    auto* widget = object->AddComponent<LoadingBarSpinnerWidget>();
    widget->m_segmentsContainer = container->GetGameObject();
    widget->m_uiAnimator = uiAnimator;
    return object;
}

} // namespace

// Only function pointers are handed over here. The paths come from the constants of the component
// classes, so code that opens a template by the same constant cannot drift from its registration.
void ShellTemplates::Register() {
    Engine::Resources::RegisterTemplate(PopupYesNo::TEMPLATE_PATH, BuildPopupYesNo);
    Engine::Resources::RegisterTemplate(PopupNoConnection::TEMPLATE_PATH, BuildPopupNoConnection);
    Engine::Resources::RegisterTemplate(PopupPausedAfterSoftReset::TEMPLATE_PATH,
                                        BuildPopupPausedAfterSoftReset);
    Engine::Resources::RegisterTemplate(UI::Popups::GodMessagePopup::TEMPLATE_PATH, BuildGodMessagePopup);
    Engine::Resources::RegisterTemplate(UI::Popups::PopupForceUpgrade::TEMPLATE_PATH, BuildForceUpgradePopup);
    Engine::Resources::RegisterTemplate(UI::LoadingSpinnerWidget::TEMPLATE_PATH, BuildLoadingSpinnerWidget);
    Engine::Resources::RegisterTemplate(LoadingBarSpinnerWidget::TEMPLATE_PATH, BuildLoadingBarSpinnerWidget);
}
