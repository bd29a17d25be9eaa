/*
 * Builds the consent popups and the reminder strip in code instead of loading them from assets.
 * Each Build function makes the root, attaches the popup's component, lays out the controls, binds
 * their clicks to the component's methods and returns the root. Where the component needs its
 * controls later, they are stored in its fields, and Created runs only after that. Left and right
 * are settled while building, from the language at that moment. Register ties each function to the
 * template path of its class.
 */
#include "monetisation/ConsentTemplates.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "monetisation/ConsentAnswer.h"
#include "monetisation/GDPRReminderWidget.h"
#include "monetisation/GDPRToggleBox.h"
#include "monetisation/PopUpGDPR.h"
#include "monetisation/PopUpGDPROneTap.h"
#include "monetisation/PopUpGDPRPrivacy.h"
#include "monetisation/PopUpGDPRReminder.h"
#include "shell/LocalisationManager.h"
#include "shell/WidgetKit.h"

#include <string>

namespace {

using namespace WidgetKit;
using UI::Popups::PopUpGDPR;
using UI::Popups::PopUpGDPROneTap;
using UI::Popups::PopUpGDPRPrivacy;
using UI::Popups::PopUpGDPRReminder;

constexpr float CARD_W = 880.0f;
// Centred on a card 880 wide, a text 740 wide leaves 70 free on each side.
constexpr float TEXT_W = 740.0f;
constexpr ColorF TRACK_OFF = ColorF::FromRgba(0xB9BCD6FF);
constexpr ColorF LINK = ColorF::FromRgba(0x2F6FE0FF);
constexpr ColorF TICK_BOX = ColorF::FromRgba(0xE9EAF5FF);

// Arabic reads from the right: rows put their switch or box on the left and their text on the right.
bool Mirrored() {
    // The prefix test also covers regional ids such as "ar-EG". The answer holds for the moment of
    // the call: positions worked out from it do not move when the language changes later.
    return Core::Localisation::LocalisationManager::Instance().GetCurrentLanguageID().starts_with("ar");
}

float Side(float x) {
    // x is an offset from the parent's centre, so changing its sign mirrors it: -105 becomes 105
    // in Arabic.
    return Mirrored() ? -x : x;
}

Engine::HorizontalAlign Start() {
    // A right-to-left label mirrors its alignment itself: "left" is where the line starts.
    return Engine::HorizontalAlign::Left;
}

Engine::Text* WrappedText(RectTransform* rect, const Caption& caption, const Font& font) {
    Engine::Text* text = Label(rect, caption, font);
    text->SetWrap(true);
    return text;
}

// A text of the text group: stacked from the group's top by the popup.
Engine::Text* GroupText(Engine::GameObject* group, bool link) {
    // The text starts empty and the height of 100 is only a start value, since the popup fills and
    // stacks these. PopUpGDPR also receives this function as m_makeText, so its signature has to
    // fit that field.
    RectTransform* rect = Rect(link ? "Link" : "Body", group, {{TEXT_W, 100.0f}, {0.0f, 0.0f}, TOP});
    if (link) {
        Engine::Text* text = WrappedText(rect, Caption::Plain(""), {44, LINK, Engine::FontFace::Bold});
        return text;
    }
    return WrappedText(rect, Caption::Plain(""), {42, SOFT_INK});
}

// The animated switch with its description beside it; width is the whole row's.
GDPRToggleBox* ToggleBox(const std::string& name, Engine::GameObject* parent, Vector2 position, float width) {
    // The switch takes 170 of the width and the text gets width - 210, which leaves a gap of 40.
    // For a width of 740 the track runs from 200 to 370 and the text from -370 to 160, measured
    // from the row's centre; Arabic mirrors both.
    RectTransform* row = Rect(name, parent, {{width, 130.0f}, position});
    auto* box = row->GetGameObject()->AddComponent<GDPRToggleBox>();
    RectTransform* track =
        Rect("Track", row->GetGameObject(), {{170.0f, 88.0f}, {Side(width / 2.0f - 85.0f), 0.0f}});
    Surface(track, TRACK_OFF, 44.0f);
    auto* button = track->GetGameObject()->AddComponent<Engine::Button>();
    OnClick(button, box, &GDPRToggleBox::OnTogglePressed);
    // The knob starts at the track's left end: 72 wide and centred at -41, its edge is at -77 and
    // the track's at -85, so 8 stay free, as they do above and below. This place is the same in
    // Arabic; only the track as a whole changes sides.
    RectTransform* knob = Rect("Knob", track->GetGameObject(), {{72.0f, 72.0f}, {-41.0f, 0.0f}});
    Paint(knob, WHITE, 36.0f)->SetShadow(SOFT_SHADOW, {0.0f, -4.0f});
    Engine::Text* desc =
        WrappedText(Rect("Desc", row->GetGameObject(), {{width - 210.0f, 130.0f}, {Side(-105.0f), 0.0f}}),
                    Caption(""), {40, INK, Engine::FontFace::Bold});
    desc->SetAlignment(Start(), Engine::VerticalAlign::Middle);
    // The description is empty here. The box keeps a pointer to it so that the text can be set
    // later.
    box->m_descBox = desc;
    auto* animator = row->GetGameObject()->AddComponent<Engine::Animator>();
    // Real time keeps the switch moving inside the privacy popup, which stops the game's clock.
    animator->SetUpdateMode(Engine::Animator::UpdateMode::UNSCALED_TIME);
    animator->AddState(GDPRToggleBox::ANIM_ON, "anim/GDPRToggle_On");
    animator->AddState(GDPRToggleBox::ANIM_OFF, "anim/GDPRToggle_Off");
    animator->AddState(GDPRToggleBox::ANIM_TOGGLEON, "anim/GDPRToggle_ToggleOn");
    animator->AddState(GDPRToggleBox::ANIM_TOGGLEOFF, "anim/GDPRToggle_ToggleOff");
    box->m_toggle = animator;
    return box;
}

// One of two buttons on a card's bottom row, with a label that fits half the card.
Pill RowButton(const Card& card, const std::string& name, Row row, ButtonLook look, const Caption& caption) {
    // Two buttons 370 wide at -200 and 200 reach from -385 to -15 and from 15 to 385, so 30 lies
    // between them. A single button is centred and may be wider. Row means sides of the screen
    // here; callers choose the side by language.
    const float x = row == Row::LEFT ? -200.0f : row == Row::RIGHT ? 200.0f : 0.0f;
    const Vector2 size = row == Row::ALONE ? Vector2{520.0f, 150.0f} : Vector2{370.0f, 150.0f};
    return PillButton(name, card.card, {size, {x, 130.0f}, BOTTOM}, look, caption, 44);
}

// The popup's title, smaller than the kit's: these titles are long in every language.
void ConsentTitle(const Card& frame) {
    frame.title->SetFontSize(62);
    frame.title->SetWrap(true);
    // The title gets 880 - 110 = 770 of width, and a height of 150 that leaves room for a second
    // line at size 62.
    RectTransform::Of(frame.title->GetGameObject())->SetSizeDelta({CARD_W - 110.0f, 150.0f});
}

// A page of a card: the whole card, its own buttons on the card's bottom row.
Card Page(const Card& frame, const std::string& name) {
    // Only the card member of the copy is replaced, so helpers given the page attach their
    // controls to it, while root, title and body are still those of the shared frame. Hiding the
    // page's object therefore hides its texts and buttons together and leaves the title alone.
    Card page = frame;
    page.card = Fill(name, frame.card)->GetGameObject();
    return page;
}

Engine::Text* PageText(const Card& page, const Caption& caption, float y, float height,
                       const Font& font = {42, SOFT_INK}) {
    return WrappedText(Rect("Text", page.card, {{TEXT_W, height}, {0.0f, y}}), caption, font);
}

// A page's own heading where the popup's title is hidden.
Engine::Text* Heading(const Card& page, const Caption& caption, float cardHeight) {
    // y counts from the card's centre, so the heading keeps its distance from the top edge
    // whatever the height. For a card of 1500 it is 750 - 130 = 620.
    return WrappedText(Rect("Heading", page.card, {{TEXT_W, 150.0f}, {0.0f, cardHeight / 2.0f - 130.0f}}),
                       caption, {60, INK, Engine::FontFace::Bold});
}

// A link in the text's colour that calls method.
template <class T>
void LinkButton(const Card& page, const Caption& caption, float y, T* popup, void (T::*method)()) {
    // T is deduced from both popup and method, and the two must agree. A handler inherited from a
    // base class would deduce the base and fail to compile without a cast.
    RectTransform* rect = Rect("PolicyLink", page.card, {{TEXT_W, 80.0f}, {0.0f, y}});
    // With alpha 0 the surface shows nothing; it is there for the button, so the whole row of 740
    // by 80 belongs to the link and not just its letters.
    Surface(rect, ColorF::FromRgba(0x00000000));
    auto* button = rect->GetGameObject()->AddComponent<Engine::Button>();
    Label(Fill("Label", rect->GetGameObject()), caption, {42, LINK, Engine::FontFace::Bold});
    OnClick(button, popup, method);
}

// Left and right swap places in Arabic.
Row Lead() {
    // The first button in reading order, which takes the quieter choice on the two-button rows;
    // Trail is its opposite. Both are needed because RowButton knows only sides of the screen.
    return Mirrored() ? Row::RIGHT : Row::LEFT;
}
Row Trail() {
    return Mirrored() ? Row::LEFT : Row::RIGHT;
}

// Builds the pages on top of each other in one card: the opening at index 0, "learn more" at 1,
// the two "are you sure" pages at 2 and 3, and information sharing in a field of its own. No page
// is hidden here, so which one shows is left to the popup. The order of m_pages is a contract with
// PopUpGDPROneTap; a page moved here has to move there too.
Engine::GameObject* BuildOneTap() {
    constexpr float HEIGHT = 1500.0f;
    Card frame = PopupCard("PopUpGDPROneTap", HEIGHT, Caption(""), Caption::Plain(""));
    auto* popup = frame.root->AddComponent<PopUpGDPROneTap>();
    // The same consent as the boot object's, with the one-tap popup's own welcome.
    popup->m_dataLearnMore = Core::GDPR::ConsentAnswer::BootData().value_or(Core::GDPR::GDPRData{});
    popup->m_dataLearnMore.titleKey = "GDPROneTap.Title";
    popup->m_title = frame.title;
    ConsentTitle(frame);
    // Each page brings its own text, so the kit's shared body would show through behind them.
    frame.body->GetGameObject()->SetActive(false);

    Card opening = Page(frame, "OpeningPage");
    DieFace("Die", opening.card, {{120.0f, 120.0f}, {-75.0f, 480.0f}}, 5, DIE_FACE, INK);
    DieFace("Die", opening.card, {{120.0f, 120.0f}, {75.0f, 480.0f}}, 5, ACTION, WHITE);
    PageText(opening, "GDPROneTap.OpeningBody", 260.0f, 260.0f);
    // The rows are 130 high and 160 apart: the first covers 105 to -25, the second -55 to -185,
    // with 30 between them. The link at -280 begins at -240, so a taller row would need the
    // positions below it moved as well.
    popup->m_policyToggle = ToggleBox("PolicyToggle", opening.card, {0.0f, 40.0f}, TEXT_W);
    popup->m_gdprToggle = ToggleBox("GDPRToggle", opening.card, {0.0f, -120.0f}, TEXT_W);
    LinkButton(opening, "GDPROneTap.PrivacyPolicy", -280.0f, popup, &PopUpGDPROneTap::OnPrivacyPolicyPressed);
    Pill learnMore = RowButton(opening, "LearnMoreButton", Lead(), SECONDARY, "GDPROneTap.LearnMore");
    OnClick(learnMore.button, popup, &PopUpGDPROneTap::OnLearnMorePressed);
    popup->m_learnMoreButton = learnMore.button;
    Pill letsGo = RowButton(opening, "LetsGoButton", Trail(), PRIMARY, "GDPROneTap.LetsGo");
    OnClick(letsGo.button, popup, &PopUpGDPROneTap::OnAgreeButtonPressed);
    popup->m_letsGoButton = letsGo.button;
    popup->m_pages[0] = opening.card;

    Card learn = Page(frame, "LearnMorePage");
    PageText(learn, "GDPROneTap.LearnMoreBody", 120.0f, 800.0f);
    LinkButton(learn, "GDPROneTap.PrivacyPolicy", -360.0f, popup, &PopUpGDPROneTap::OnPrivacyPolicyPressed);
    Pill settings =
        RowButton(learn, "PrivacySettingsButton", Lead(), SECONDARY, "GDPROneTap.PrivacySettings");
    OnClick(settings.button, popup, &PopUpGDPROneTap::OnPrivacySettingsPressed);
    Pill support = RowButton(learn, "ISupportThisButton", Trail(), CONFIRM, "GDPROneTap.ISupportThis");
    OnClick(support.button, popup, &PopUpGDPROneTap::OnISupportThisPressed);
    popup->m_pages[1] = learn.card;

    // Stage 1 shows a die with 2, uses the texts ending in "1" and lands in m_pages[2]; stage 2
    // shows a 1, uses the texts ending in "2" and lands in m_pages[3]. Both pages bind the same
    // two handlers, so the popup has to know from its own state which stage was answered.
    for (int stage = 1; stage <= 2; ++stage) {
        const std::string n = std::to_string(stage);
        Card sure = Page(frame, "AreYouSurePage" + n);
        Heading(sure, "GDPROneTap.AreYouSureTitle" + n, HEIGHT);
        DieFace("Die", sure.card, {{130.0f, 130.0f}, {0.0f, 260.0f}}, stage == 1 ? 2 : 1, DIE_FACE, INK);
        PageText(sure, "GDPROneTap.AreYouSureBody" + n, 10.0f, 300.0f);
        Pill understand = RowButton(sure, "IUnderstandButton", Lead(), SECONDARY, "GDPROneTap.IUnderstand");
        OnClick(understand.button, popup, &PopUpGDPROneTap::OnIUnderstandPressed);
        Pill fix = RowButton(sure, "FixMySettingsButton", Trail(), PRIMARY, "GDPROneTap.FixMySettings");
        OnClick(fix.button, popup, &PopUpGDPROneTap::OnFixMySettingsPressed);
        popup->m_pages[static_cast<std::size_t>(stage + 1)] = sure.card;
    }

    Card info = Page(frame, "InfoSharingPage");
    Heading(info, "GDPROneTap.InfoTitle", HEIGHT);
    PageText(info, "GDPROneTap.InfoBody", 200.0f, 300.0f);
    // The panel is 740 + 40 = 780 wide and the row inside it 740 - 20 = 720, which leaves 30 on
    // each side.
    RectTransform* panel = Rect("TogglePanel", info.card, {{TEXT_W + 40.0f, 170.0f}, {0.0f, -60.0f}});
    Paint(panel, NEUTRAL, 40.0f);
    // This is a third switch, separate from the two of the opening page. Nothing here links their
    // states; that is the popup's task.
    popup->m_infoSettingsToggle =
        ToggleBox("InfoSettingsToggle", panel->GetGameObject(), {0.0f, 0.0f}, TEXT_W - 20.0f);
    Pill back = RowButton(info, "BackButton", Lead(), SECONDARY, "GDPROneTap.Back");
    OnClick(back.button, popup, &PopUpGDPROneTap::OnSettingsInfoBackPressed);
    Pill save = RowButton(info, "SaveButton", Trail(), PRIMARY, "GDPROneTap.Save");
    OnClick(save.button, popup, &PopUpGDPROneTap::OnSavedPressed);
    popup->m_infoSharingPage = info.card;
    // Comes last, when the title, the switches, the buttons and the pages are all in their fields;
    // called earlier, it would find null pointers.
    popup->Created();
    return frame.root;
}

// Builds one card with two sets of controls in the same place: the accept group with its tick box
// and OK button, and the revoke group with a single close button. The revoke group starts hidden,
// and the popup holds both groups so that it can swap them. The texts lie outside both and are
// shared.
Engine::GameObject* BuildClassic() {
    constexpr float HEIGHT = 1300.0f;
    Card frame = PopupCard("PopUpGDPR", HEIGHT, Caption(""), Caption::Plain(""));
    auto* popup = frame.root->AddComponent<PopUpGDPR>();
    popup->m_title = frame.title;
    ConsentTitle(frame);
    // The kit's body is not used: the popup's texts stack in the group.
    frame.body->GetGameObject()->SetActive(false);

    // The offset is written as 300 down to the group's top edge plus half of its 560 height. The
    // dice below are centred at 250 and 100 high, so they end at 300, just where the texts begin.
    RectTransform* group = Rect("TextGroup", frame.card, {{TEXT_W, 560.0f}, {0.0f, -300.0f - 280.0f}, TOP});
    popup->m_textGroup = group->GetGameObject();
    DieFace("Die", frame.card, {{100.0f, 100.0f}, {-65.0f, -250.0f}, TOP}, 3, DIE_FACE, INK);
    DieFace("Die", frame.card, {{100.0f, 100.0f}, {65.0f, -250.0f}, TOP}, 4, ACTION, WHITE);
    popup->m_body = GroupText(group->GetGameObject(), false);
    popup->m_link = GroupText(group->GetGameObject(), true);
    // Lets the popup make further texts in the same style as the two built here.
    popup->m_makeText = GroupText;

    popup->m_footer = WrappedText(Rect("Footer", frame.card, {{TEXT_W, 90.0f}, {0.0f, 262.0f}, BOTTOM}),
                                  Caption(""), {34, SOFT_INK});

    RectTransform* accept = Fill("AcceptGroup", frame.card);
    popup->m_acceptGroup = accept->GetGameObject();
    RectTransform* tickRow =
        Rect("TickRow", accept->GetGameObject(), {{TEXT_W, 120.0f}, {0.0f, 395.0f}, BOTTOM});
    // The box's centre is at -370 + 46 = -324, so its edge meets the text column's at -370 and it
    // ends at -278. The label, 610 wide around 65, begins at -240, which leaves 38 between them.
    RectTransform* box =
        Rect("TickBox", tickRow->GetGameObject(), {{92.0f, 92.0f}, {Side(-TEXT_W / 2.0f + 46.0f), 0.0f}});
    Surface(box, TICK_BOX, 22.0f)->SetShadow(SOFT_SHADOW, {0.0f, -4.0f});
    auto* tickButton = box->GetGameObject()->AddComponent<Engine::Button>();
    OnClick(tickButton, popup, &PopUpGDPR::OnTickPressed);
    RectTransform* mark = Fill("Tick", box->GetGameObject(), 10.0f);
    Paint(mark, POSITIVE, 16.0f);
    Label(Fill("Glyph", mark->GetGameObject()), Caption::Plain("✓"), {60, WHITE, Engine::FontFace::Bold});
    // The coloured mark and its glyph are one child of the box, so hiding it clears the tick while
    // the box and its button stay in place.
    popup->m_tick = mark->GetGameObject();
    Engine::Text* tickLabel = WrappedText(
        Rect("TickLabel", tickRow->GetGameObject(), {{TEXT_W - 130.0f, 120.0f}, {Side(65.0f), 0.0f}}),
        "GDPR.TickLabel", {40, INK, Engine::FontFace::Bold});
    tickLabel->SetAlignment(Start(), Engine::VerticalAlign::Middle);

    // The copy points at the group instead of the card, so the OK button is hidden and shown with
    // the tick row.
    Card acceptCard = frame;
    acceptCard.card = accept->GetGameObject();
    Pill ok = RowButton(acceptCard, "OkButton", Mirrored() ? Row::LEFT : Row::RIGHT, PRIMARY, "GDPR.Ok");
    OnClick(ok.button, popup, &PopUpGDPR::OnOkPressed);
    popup->m_ok = ok.button;
    popup->m_textOk = ok.label;
    // The last byte is the alpha: 0x99 is 153 of 255, so the label starts at 60 percent and looks
    // dimmed. The popup keeps the label in m_textOk and can change this.
    ok.label->SetColor(ColorF::FromRgba(0xFFFFFF99));
    // This button hangs on the card itself, not on the accept group, so hiding the group does not
    // hide it. The popup therefore gets its object separately, in m_noThanks.
    Pill noThanks =
        RowButton(frame, "NoThanksButton", Mirrored() ? Row::RIGHT : Row::LEFT, SECONDARY, "GDPR.NoThanks");
    OnClick(noThanks.button, popup, &PopUpGDPR::OnNoThanksPressed);
    popup->m_noThanks = noThanks.Object();

    RectTransform* revoke = Fill("RevokeGroup", frame.card);
    popup->m_revokeGroup = revoke->GetGameObject();
    Card revokeCard = frame;
    revokeCard.card = revoke->GetGameObject();
    Pill close = RowButton(revokeCard, "CloseButton", Row::ALONE, CONFIRM, "GDPR.Close");
    OnClick(close.button, popup, &PopUpGDPR::ClosePopup);
    // Both groups fill the same card and their buttons share the bottom row, so only one may be
    // visible. Accepting is the state to start from.
    revoke->GetGameObject()->SetActive(false);
    popup->Created();
    return frame.root;
}

// Builds three pages in one card: the switch with its confirm button at index 0 and the two "are
// you sure" stages at 1 and 2. As in the one-tap popup, none is hidden here and the choice is left
// to the component.
Engine::GameObject* BuildPrivacy() {
    constexpr float HEIGHT = 1120.0f;
    Card frame = PopupCard("PopUpGDPRPrivacy", HEIGHT, "GDPRPrivacy.Title", Caption::Plain(""));
    auto* popup = frame.root->AddComponent<PopUpGDPRPrivacy>();
    // The popup stops the game's clock: it comes and goes on real time.
    frame.card->GetComponent<Engine::Animator>()->SetUpdateMode(Engine::Animator::UpdateMode::UNSCALED_TIME);
    ConsentTitle(frame);
    frame.body->GetGameObject()->SetActive(false);

    Card main = Page(frame, "MainPage");
    PageText(main, "GDPRPrivacy.Body", 280.0f, 260.0f);
    RectTransform* panel = Rect("TogglePanel", main.card, {{TEXT_W + 40.0f, 170.0f}, {0.0f, 40.0f}});
    Paint(panel, NEUTRAL, 40.0f);
    popup->m_toggle = ToggleBox("Toggle", panel->GetGameObject(), {0.0f, 0.0f}, TEXT_W - 20.0f);
    LinkButton(main, "GDPROneTap.PrivacyPolicy", -150.0f, popup, &PopUpGDPRPrivacy::OnPrivacyPolicyPressed);
    Pill confirm = RowButton(main, "ConfirmButton", Row::ALONE, PRIMARY, "GDPRPrivacy.Confirm");
    // The cast fixes the handler as a member of PopUpGDPRPrivacy without arguments, so another
    // form of the same name cannot make the binding ambiguous.
    OnClick(confirm.button, popup,
            static_cast<void (PopUpGDPRPrivacy::*)()>(&PopUpGDPRPrivacy::OnConfrimPressed));
    popup->m_pages[0] = main.card;

    // The stage is the index itself here, as there is no "learn more" page before these; the
    // one-tap popup adds 1. The understand and fix buttons reuse the one-tap texts, so a change to
    // those wordings shows in both popups.
    for (int stage = 1; stage <= 2; ++stage) {
        const std::string n = std::to_string(stage);
        Card sure = Page(frame, "AreYouSurePage" + n);
        DieFace("Die", sure.card, {{120.0f, 120.0f}, {0.0f, 300.0f}}, stage == 1 ? 2 : 1, DIE_FACE, INK);
        PageText(sure, "GDPRPrivacy.SureTitle" + n, 150.0f, 100.0f, {54, INK, Engine::FontFace::Bold});
        PageText(sure, "GDPRPrivacy.SureBody" + n, -60.0f, 300.0f);
        Pill understand = RowButton(sure, "IUnderstandButton", Lead(), SECONDARY, "GDPROneTap.IUnderstand");
        OnClick(understand.button, popup, &PopUpGDPRPrivacy::OnIUnderStandPressed);
        Pill fix = RowButton(sure, "FixMySettingsButton", Trail(), PRIMARY, "GDPROneTap.FixMySettings");
        OnClick(fix.button, popup, &PopUpGDPRPrivacy::OnFixMySettingsPressed);
        popup->m_pages[static_cast<std::size_t>(stage)] = sure.card;
    }
    popup->Created();
    return frame.root;
}

// Simpler than the others: the kit's own title and body carry the text, there are no pages, no
// control is stored in the popup and Created is not called. Code added to PopUpGDPRReminder that
// needs a control has to have it assigned here first.
Engine::GameObject* BuildReminder() {
    Card frame = PopupCard("PopUpGDPRReminder", 1000.0f, "GDPRReminder.Title", "GDPRReminder.Body");
    auto* popup = frame.root->AddComponent<PopUpGDPRReminder>();
    ConsentTitle(frame);
    frame.body->SetWrap(true);
    // The body is moved to just below the card's centre, which leaves the upper part to the dice
    // at 250.
    RectTransform::Of(frame.body->GetGameObject())->SetAnchoredPosition({0.0f, -20.0f});
    DieFace("Die", frame.card, {{110.0f, 110.0f}, {-70.0f, 250.0f}}, 3, DIE_FACE, INK);
    DieFace("Die", frame.card, {{110.0f, 110.0f}, {70.0f, 250.0f}}, 4, ACTION, WHITE);
    Pill later = RowButton(frame, "NotNowButton", Lead(), SECONDARY, "GDPRReminder.NotNow");
    OnClick(later.button, popup, &PopUpGDPRReminder::ClosePopup);
    Pill settings = RowButton(frame, "PrivacyButton", Trail(), PRIMARY, "GDPRReminder.Settings");
    OnClick(settings.button, popup, &PopUpGDPRReminder::OnPrivacyButtonPressed);
    return frame.root;
}

// A strip below the top edge of the screen: a shield die, the message, the way to the settings and a
// close cross.
Engine::GameObject* BuildReminderWidget() {
    RectTransform* root = Rect("GDPRReminderWidget", nullptr, {{1000.0f, 170.0f}, {0.0f, -150.0f}, TOP});
    auto* widget = root->GetGameObject()->AddComponent<GDPRReminderWidget>();
    RectTransform* banner = Fill("Banner", root->GetGameObject());
    Surface(banner, CARD, 52.0f)->SetShadow(SHADOW, {0.0f, -12.0f});
    banner->GetGameObject()->AddComponent<Engine::CanvasGroup>();
    Engine::GameObject* b = banner->GetGameObject();
    // The four parts fill the 1000 wide strip without touching: the die from -478 to -382, the
    // text from -350 to 80, the settings button from 110 to 360 and the cross from 385 to 475.
    // Each goes through Side, so the whole row mirrors in Arabic; a part added without it would
    // overlap there.
    DieFace("Die", b, {{96.0f, 96.0f}, {Side(-430.0f), 0.0f}}, 1, ACTION, WHITE);
    Engine::Text* text = WrappedText(Rect("Text", b, {{430.0f, 150.0f}, {Side(-135.0f), 0.0f}}),
                                     "GDPRReminder.WidgetText", {38, INK, Engine::FontFace::Bold});
    text->SetAlignment(Start(), Engine::VerticalAlign::Middle);
    Pill settings = PillButton("PrivacyButton", b, {{250.0f, 100.0f}, {Side(235.0f), 0.0f}}, PRIMARY,
                               "GDPRReminder.Settings", 30);
    OnClick(settings.button, widget, &GDPRReminderWidget::OnPrivacyButtonPressed);
    Pill close = PillButton("CloseButton", b, {{90.0f, 90.0f}, {Side(430.0f), 0.0f}}, SECONDARY,
                            Caption::Plain("×"), 52);
    OnClick(close.button, widget, &GDPRReminderWidget::ClosePopup);
    widget->m_closeButton = close.button;
    auto* animator = root->GetGameObject()->AddComponent<Engine::Animator>();
    // Real time: it must still leave while the privacy popup holds the game's clock.
    animator->SetUpdateMode(Engine::Animator::UpdateMode::UNSCALED_TIME);
    animator->AddState(GDPRReminderWidget::ANIM_GDPRREMINDERWIDGETINTRO, "anim/GDPRReminderWidget_Intro");
    animator->AddState(GDPRReminderWidget::ANIM_GDPRREMINDERWIDGETOUTRO, "anim/GDPRReminderWidget_Outro");
    // As the default state, the intro needs no call from the widget. The outro does, which is why
    // the animator is handed over below.
    animator->SetDefaultState(GDPRReminderWidget::ANIM_GDPRREMINDERWIDGETINTRO);
    widget->m_anim = animator;
    return root->GetGameObject();
}

} // namespace

// Passes functions, not finished objects, so language and consent data are read when a builder
// runs and not at registration. The paths come from the classes themselves, which keeps this list
// and the code that loads the popups on the same names. A new consent popup needs its own entry
// here.
void ConsentTemplates::Register() {
    Engine::Resources::RegisterTemplate(PopUpGDPR::TEMPLATE_PATH, BuildClassic);
    Engine::Resources::RegisterTemplate(PopUpGDPROneTap::TEMPLATE_PATH, BuildOneTap);
    Engine::Resources::RegisterTemplate(PopUpGDPRPrivacy::TEMPLATE_PATH, BuildPrivacy);
    Engine::Resources::RegisterTemplate(PopUpGDPRReminder::TEMPLATE_PATH, BuildReminder);
    Engine::Resources::RegisterTemplate(GDPRReminderWidget::TEMPLATE_PATH, BuildReminderWidget);
}
