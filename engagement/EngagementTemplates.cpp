/*
 * Builds popups and widgets as object trees in code and hands the builder functions to the
 * resource system under template paths. A builder makes a root or card, adds the component that
 * runs it, then stores the parts it makes in that component's fields, so the component relies on
 * the wiring done here. Clicks are bound to methods of those components. Parts that depend on the
 * player's state, such as a claim button or a tick, are built hidden and left for the component to
 * show. Small helpers build the repeated pieces: switch rows, calendar cells and dice.
 */
#include "engagement/EngagementTemplates.h"

#include "engagement/DailyBonusTickBox.h"
#include "engagement/NotificationHolder.h"
#include "engagement/NotificationWidget.h"
#include "engagement/PopUpSettings.h"
#include "engagement/PopupDailyBonus.h"
#include "engagement/PopupStatsSeasonCompetition.h"
#include "engagement/PopupWhatsNewShuffle.h"
#include "engagement/PopupWhatsNewValentine.h"
#include "engagement/RatingWidget.h"
#include "engagement/SeasonCompPersonalGoalWidget.h"
#include "engagement/SeasonTemplates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "monetisation/GDPRPrivacyButton.h"
#include "shell/WidgetKit.h"

#include <string>

namespace {

using namespace WidgetKit;

// The last byte is the alpha: 0x14 is 20 of 255, about 8 percent, so the line tints the card
// instead of covering it.
constexpr ColorF ROW_LINE = ColorF::FromRgba(0x23265C14);
// The social network's own blue, as on the collection's social unlocks.
constexpr ButtonLook SOCIAL{ColorF::FromRgba(0x4267B2FF), WHITE};

// Returns the parts the popup needs to draw and drive one switch. No saved setting is read here,
// and no click is bound: the caller does that, because each row calls a different method of the
// popup.
SettingsSwitch SwitchRow(Engine::GameObject* card, const std::string& name, const char* caption, float y) {
    RectTransform* row = Rect(name + "Row", card, {{720.0f, 120.0f}, {0.0f, y}});
    // The settings rows are 130 apart and 120 high, which leaves a gap of 10 between them. At -62
    // the line lies in that gap, just under the row's lower edge at -60, so a change of row height
    // or spacing has to move it too.
    Paint(Rect("Line", row->GetGameObject(), {{720.0f, 3.0f}, {0.0f, -62.0f}}), ROW_LINE);
    Engine::Text* label = Label(Rect("Label", row->GetGameObject(), {{460.0f, 110.0f}, {-120.0f, 0.0f}}),
                                caption, {52, INK, Engine::FontFace::Bold});
    label->SetAlignment(Engine::HorizontalAlign::Left, Engine::VerticalAlign::Middle);
    // The track spans 170 to 350 and the label -350 to 110, so 60 units stay free between text and
    // switch.
    RectTransform* track = Rect(name, row->GetGameObject(), {{180.0f, 92.0f}, {260.0f, 0.0f}});
    SettingsSwitch toggle;
    // The radius of 46 is half the track's height of 92, which makes the ends half circles. The
    // knob follows the same rule with 38 and 76, so size and radius must change together.
    toggle.track = Surface(track, POSITIVE, 46.0f);
    toggle.button = track->GetGameObject()->AddComponent<Engine::Button>();
    RectTransform* knob = Rect("Knob", track->GetGameObject(), {{76.0f, 76.0f}});
    Paint(knob, WHITE, 38.0f)->SetShadow(SOFT_SHADOW, {0.0f, -4.0f});
    toggle.knob = knob->GetGameObject();
    return toggle;
}

Engine::GameObject* BuildSettings() {
    // Room for one social button (connect or invite), and for the privacy settings' button.
    constexpr float COLUMN_TOP = 55.0f;
    constexpr float COLUMN_STEP = 150.0f;
    // Only the card's height depends on this, 1550 against 1410. The consent button further down
    // is built in both cases.
    const bool consent = GDPRPrivacyButton::IsOffered();
    Card frame =
        PopupCard("PopUpSettings", consent ? 1550.0f : 1410.0f, "Settings.Title", Caption::Plain(""));
    auto* popup = frame.root->AddComponent<PopUpSettings>();
    popup->m_audioToggle = SwitchRow(frame.card, "SoundToggle", "Settings.Sound", 435.0f);
    popup->m_musicToggle = SwitchRow(frame.card, "MusicToggle", "Settings.Music", 305.0f);
    popup->m_hapticsToggle = SwitchRow(frame.card, "HapticsToggle", "Settings.Haptics", 175.0f);
    OnClick(popup->m_audioToggle.button.Get(), popup, &PopUpSettings::ToggleSFX);
    OnClick(popup->m_musicToggle.button.Get(), popup, &PopUpSettings::ToggleMusic);
    OnClick(popup->m_hapticsToggle.button.Get(), popup, &PopUpSettings::ToggleHaptics);

    // The buttons close up over the ones that are hidden (the popup lays them out as it opens).
    popup->m_columnTop = COLUMN_TOP;
    popup->m_columnStep = COLUMN_STEP;
    // Gives the pill a size but no position: its rect goes into m_buttonColumn, and the popup
    // places it later with the top and step set above. The order of the calls below is therefore
    // the order of the column, and a new button belongs at the call that matches its place.
    const auto columnButton = [&](const char* name, ButtonLook look, const char* caption) {
        Pill pill = PillButton(name, frame.card, {{520.0f, 120.0f}}, look, caption, 46);
        popup->m_buttonColumn.emplace_back(RectTransform::Of(pill.Object()));
        return pill;
    };
    Pill connect = columnButton("ConnectButton", SOCIAL, "Settings.Connect");
    popup->m_settingsButtonConnectFb = connect.button;
    OnClick(connect.button, popup, &PopUpSettings::OnConnectToFacebook);
    Pill invite = columnButton("InviteButton", SOCIAL, "Settings.Invite");
    popup->m_settingsButtonInviteFriends = invite.button;
    OnClick(invite.button, popup, &PopUpSettings::OnInviteFriends);
    Pill feedback = columnButton("FeedbackButton", SECONDARY, "Settings.Feedback");
    OnClick(feedback.button, popup, &PopUpSettings::CreateFeedbackEmail);
    Pill privacy = columnButton("PrivacyButton", SECONDARY, "Settings.Privacy");
    OnClick(privacy.button, popup, &PopUpSettings::OnPrivacyPolicyPressed);
    Pill consentButton = columnButton("PrivacyConsentButton", SECONDARY, "Settings.PrivacyConsent");
    // Unlike the other buttons, this one is answered by a component on the button itself, not by
    // the popup.
    OnClick(consentButton.button, consentButton.Object()->AddComponent<GDPRPrivacyButton>(),
            &GDPRPrivacyButton::OnPrivacyButtonPressed);
    Pill close = CardButton(frame, "CloseButton", Row::ALONE, PRIMARY, "Settings.Close");
    OnClick(close.button, popup, &PopUpSettings::OnSettingsClosed);
    return frame.root;
}

// One body serves all the announcements: they differ in component type, texts and the two die
// faces. Popup has to derive from PopupWhatsNew, because the OK click is bound through that base.
template <class Popup>
Engine::GameObject* BuildWhatsNew(const char* name, const char* title, const char* body, int firstDie,
                                  int secondDie) {
    Card frame = PopupCard(name, 1000.0f, title, body);
    auto* popup = frame.root->AddComponent<Popup>();
    // With a side of 150 and centres at -95 and 95, the dice end at -20 and start at 20, a gap of
    // 40 around the card's middle.
    DieFace("Die", frame.card, {{150.0f, 150.0f}, {-95.0f, 250.0f}}, firstDie, DIE_FACE, INK);
    DieFace("Die", frame.card, {{150.0f, 150.0f}, {95.0f, 250.0f}}, secondDie, ACTION, WHITE);
    // Moves the text below the dice, whose lower edge is at 250 - 75 = 175.
    RectTransform::Of(frame.body->GetGameObject())->SetAnchoredPosition({0.0f, -60.0f});
    Pill ok = CardButton(frame, "OkButton", Row::ALONE, PRIMARY, "WhatsNew.Ok");
    // The base is named explicitly so that the derived pointer converts to the class the handler
    // is taken from.
    OnClick<PopupWhatsNew>(ok.button, popup, &PopupWhatsNew::OnOKPressed);
    return frame.root;
}

Engine::GameObject* BuildSeasonStats() {
    Card frame =
        PopupCard("PopupStatsSeasonCompetition", 1200.0f, "PopupStatsChristmas.Title", Caption::Plain(""));
    auto* popup = frame.root->AddComponent<PopupStatsSeasonCompetition>();
    // The card's own body label is reused for the standing, so the popup writes into it and no
    // extra label is made.
    popup->m_standingText = frame.body;
    RectTransform::Of(frame.body->GetGameObject())->SetAnchoredPosition({0.0f, 250.0f});
    Label(Rect("LeftName", frame.card, {{320.0f, 60.0f}, {-180.0f, 120.0f}}), "PopupStatsChristmas.TeamLeft",
          {44, SOFT_INK, Engine::FontFace::Bold});
    Label(Rect("RightName", frame.card, {{320.0f, 60.0f}, {180.0f, 120.0f}}), "PopupStatsChristmas.TeamRight",
          {44, SOFT_INK, Engine::FontFace::Bold});
    // Box and score of a side share one centre, x = -180 or 180 at y = 10, so moving one means
    // moving the other.
    Paint(Rect("LeftBox", frame.card, {{300.0f, 140.0f}, {-180.0f, 10.0f}}), NEUTRAL, 28.0f);
    Paint(Rect("RightBox", frame.card, {{300.0f, 140.0f}, {180.0f, 10.0f}}), NEUTRAL, 28.0f);
    popup->m_leftScoreText =
        Label(Rect("LeftScore", frame.card, {{300.0f, 120.0f}, {-180.0f, 10.0f}}), Caption::Plain(""), TITLE);
    popup->m_rightScoreText =
        Label(Rect("RightScore", frame.card, {{300.0f, 120.0f}, {180.0f, 10.0f}}), Caption::Plain(""), TITLE);
    popup->m_personalGoal = SeasonTemplates::BuildPersonalGoal(frame.card);
    RectTransform::Of(popup->m_personalGoal->GetGameObject())->SetAnchoredPosition({0.0f, -215.0f});
    // The spinner is a line of text. The popup receives its game object and not the label, which
    // is enough to show or hide it.
    popup->m_spinnerObject = Label(Rect("Spinner", frame.card, {{700.0f, 80.0f}, {0.0f, -140.0f}}),
                                   "PopupStatsChristmas.Loading", BODY)
                                 ->GetGameObject();
    // Claim and Close both take the Row::ALONE place, so they would cover each other if both were
    // active there.
    Pill claim = CardButton(frame, "ClaimButton", Row::ALONE, CONFIRM, "PopupStatsChristmas.Claim");
    OnClick(claim.button, popup, &PopupStatsSeasonCompetition::OnClaimPressed);
    popup->m_claimButton = claim.Object();
    // Only a winner's results show it.
    claim.Object()->SetActive(false);
    Pill close = CardButton(frame, "CloseButton", Row::ALONE, PRIMARY, "PopupStatsChristmas.Close");
    OnClick(close.button, popup, &PopupStatsSeasonCompetition::OnClosePressed);
    popup->m_closeButton = close.Object();
    return frame.root;
}

// Distance between the centres of neighbouring day cells. The cells, the strip, the window and the
// popup's m_cellStep all use it, so a move by one step shifts the calendar by exactly one day. A
// cell is 108 wide, which leaves 12 between two of them.
constexpr float CELL_STEP = 120.0f;

DailyBonusTickBox* BuildTickBox(Engine::GameObject* strip, int index) {
    // Places the cell from the strip's left edge; the half step puts it in the middle of its slot.
    // Index 0 lands at 60, index 1 at 180. The index starts at 0, so the first object is named
    // Day0.
    RectTransform* rect =
        Rect("Day" + std::to_string(index), strip,
             {{108.0f, 170.0f}, {CELL_STEP * (static_cast<float>(index) + 0.5f), 0.0f}, LEFT});
    Engine::GameObject* object = rect->GetGameObject();
    auto* cell = object->AddComponent<DailyBonusTickBox>();
    cell->m_background = Paint(rect, WHITE, 22.0f);
    cell->m_dayNumber = Label(Rect("Day", object, {{108.0f, 50.0f}, {0.0f, -32.0f}, TOP}), Caption::Plain(""),
                              {30, SOFT_INK, Engine::FontFace::Bold});
    RectTransform* coins = Rect("Coins", object, {{100.0f, 50.0f}, {0.0f, 36.0f}, BOTTOM});
    cell->m_coinValue = coins->GetGameObject();
    cell->m_bonusText = Label(Fill("Value", coins->GetGameObject()), Caption::Plain(""),
                              {32, ACTION, Engine::FontFace::Bold});
    RectTransform* dice =
        Rect("Dice", object, {{DailyBonusTickBox::DIE_SIDE, DailyBonusTickBox::DIE_SIDE}, {0.0f, -12.0f}});
    // The skin has the same side as its container, so both must keep using DIE_SIDE. The popup's
    // cell gets the container, and hiding that hides the skin with it.
    DieFace("Skin", dice->GetGameObject(), {{DailyBonusTickBox::DIE_SIDE, DailyBonusTickBox::DIE_SIDE}}, 6,
            GOLD, INK);
    cell->m_diceContainer = dice->GetGameObject();
    RectTransform* tick = Fill("Tick", object);
    // Alpha 0xC0 is 192 of 255, about 75 percent, so the cell's contents still show faintly under
    // the tick.
    Paint(tick, ColorF::FromRgba(0x34B978C0), 22.0f);
    Label(Fill("Mark", tick->GetGameObject()), Caption::Plain("✓"), {80, WHITE, Engine::FontFace::Bold});
    cell->m_tick = tick->GetGameObject();
    RectTransform* today = Rect("Today", object, {{108.0f, 12.0f}, {0.0f, 6.0f}, BOTTOM});
    Paint(today, ACTION, 6.0f);
    cell->m_todayGroup = today->GetGameObject();
    // Today bar, tick and die start hidden while the coins stay active, so a new cell looks like
    // an ordinary coin day until its component changes it.
    cell->m_todayGroup->SetActive(false);
    cell->m_tick->SetActive(false);
    cell->m_diceContainer->SetActive(false);
    return cell;
}

// Stacks six faces in the same place and leaves face 5 active, so another number is shown by
// switching objects, not by redrawing. Exactly one face should be active at a time, or they
// overlap. The faces are made in order and named Face1 to Face6.
Engine::GameObject* BuildSpinnyDie(Engine::GameObject* card, const std::string& name, float x, bool accent) {
    RectTransform* die = Rect(name, card, {{210.0f, 210.0f}, {x, 90.0f}});
    for (int face = 1; face <= 6; ++face) {
        DieFace("Face" + std::to_string(face), die->GetGameObject(), {{210.0f, 210.0f}}, face,
                accent ? ACTION : DIE_FACE, accent ? WHITE : INK)
            ->GetGameObject()
            ->SetActive(face == 5);
    }
    return die->GetGameObject();
}

Engine::GameObject* BuildDailyBonus() {
    Card frame = PopupCard("PopupDailyBonus", 1360.0f, "DailyBonus.Title", "DailyBonus.Body");
    auto* popup = frame.root->AddComponent<PopupDailyBonus>();
    RectTransform::Of(frame.body->GetGameObject())->SetSizeDelta({740.0f, 80.0f});
    RectTransform::Of(frame.body->GetGameObject())->SetAnchoredPosition({0.0f, 490.0f});
    // Seven steps wide, 840 units, so a week of cells fits. The mask cuts off the rest of the
    // longer strip that slides behind it.
    RectTransform* window = Rect("Calendar", frame.card, {{CELL_STEP * 7, 190.0f}, {0.0f, 330.0f}});
    Surface(window, ColorF::FromRgba(0x23265C10), 26.0f);
    window->GetGameObject()->AddComponent<Engine::Mask>();
    // The strip is placed 8 steps, 960 units, from the window's left edge. Measured from its
    // centre, a strip of sixteen cells would start flush with that edge, so this figure is tied to
    // TICK_BOXES and has to be revisited when that changes.
    RectTransform* strip =
        Rect("Strip", window->GetGameObject(),
             {{CELL_STEP * PopupDailyBonus::TICK_BOXES, 170.0f}, {CELL_STEP * 8, 0.0f}, LEFT});
    popup->m_strip = strip;
    popup->m_cellStep = CELL_STEP;
    for (int i = 0; i < PopupDailyBonus::TICK_BOXES; ++i) {
        popup->m_tickBoxes[static_cast<std::size_t>(i)] = BuildTickBox(strip->GetGameObject(), i);
    }
    popup->m_spinnyDice[0] = BuildSpinnyDie(frame.card, "Die1", -130.0f, false);
    popup->m_spinnyDice[1] = BuildSpinnyDie(frame.card, "Die2", 130.0f, true);
    Engine::Text* celebration = Label(Rect("Celebration", frame.card, {{700.0f, 90.0f}, {0.0f, -90.0f}}),
                                      Caption::Plain(""), {72, ACTION, Engine::FontFace::Bold});
    celebration->SetShadow(SOFT_SHADOW, {0.0f, -4.0f});
    celebration->GetGameObject()->SetActive(false);
    popup->m_celebrationText = celebration;
    RectTransform* total = Rect("Total", frame.card, {{360.0f, 100.0f}, {0.0f, -200.0f}});
    Paint(total, ColorF::FromRgba(0xFFC93C40), 50.0f);
    popup->m_totalText =
        Label(Fill("Value", total->GetGameObject()), Caption::Plain("0"), {60, INK, Engine::FontFace::Bold});

    Pill roll = CardButton(frame, "RollButton", Row::ALONE, PRIMARY, "DailyBonus.Roll");
    OnClick(roll.button, popup, &PopupDailyBonus::OnRollPressed);
    popup->m_rollButton = roll.button;
    Pill collect = CardButton(frame, "CollectButton", Row::ALONE, CONFIRM, "DailyBonus.Collect");
    OnClick(collect.button, popup, &PopupDailyBonus::OnCollectPressed);
    popup->m_collectButton = collect.button;
    popup->m_collectText = collect.label;
    // Roll and Collect occupy the same place, so Collect stays hidden until the popup swaps them.
    collect.Object()->SetActive(false);
    // Anchored to the card's upper right corner. The centre is 70 in from both edges and the
    // button 100 wide, which leaves a margin of 20.
    Pill close = PillButton("CloseButton", frame.card, {{100.0f, 100.0f}, {-70.0f, -70.0f}, {1.0f, 1.0f}},
                            SECONDARY, Caption::Plain("✕"), 50);
    OnClick(close.button, popup, &PopupDailyBonus::OnClosePressed);
    popup->m_closeButton = close.Object();
    return frame.root;
}

Engine::GameObject* BuildRatingWidget() {
    Card frame = Panel("RatingWidget", nullptr, {880.0f, 820.0f}, "RatingWidget.Title");
    auto* widget = frame.root->AddComponent<RatingWidget>();
    widget->m_title = frame.title;
    for (int i = 0; i < RatingWidget::STAR_COUNT; ++i) {
        // Star i sits at 140 * (i - 2): -280 for the first, 0 for the third, 280 for a fifth. The
        // 2 is the middle index of five stars, so the row is centred for that count only.
        RectTransform* rect = Rect("Star" + std::to_string(i + 1), frame.card,
                                   {{140.0f, 140.0f}, {140.0f * static_cast<float>(i - 2), 90.0f}});
        // Alpha zero keeps the surface unseen, yet it gives the button the full 140 by 140 square
        // and not just the shape of the glyph.
        Surface(rect, ColorF::FromRgba(0x00000000));
        auto* button = rect->GetGameObject()->AddComponent<Engine::Button>();
        Engine::Text* star = Label(Fill("Glyph", rect->GetGameObject()), Caption::Plain("★"),
                                   {130, ColorF::FromRgba(0xD5D7EAFF), Engine::FontFace::Bold});
        widget->m_stars[static_cast<std::size_t>(i)] = star;
        // The listener holds a Ref and tests it at the press, so a press does nothing once the
        // widget is gone. The index is captured by value and passed on as 1 for the first star.
        Engine::Ref<RatingWidget> ref(widget);
        button->OnClick().AddListener([ref, i] {
            if (RatingWidget* live = ref.Get()) {
                live->OnStarPressed(i + 1);
            }
        });
    }
    Pill later = CardButton(frame, "NotNowButton", Row::LEFT, SECONDARY, "RatingWidget.NotNow");
    OnClick(later.button, widget, &RatingWidget::OnNotNowPressed);
    widget->m_actionLaterButton = later.Object();
    Pill confirm = CardButton(frame, "ConfirmButton", Row::RIGHT, PRIMARY, "RatingWidget.Review");
    OnClick(confirm.button, widget, &RatingWidget::OnConfirmPressed);
    widget->m_confirmButton = confirm.Object();
    widget->m_confirmText = confirm.label;
    // The prompt starts inactive and has to be activated by whoever places it.
    frame.root->SetActive(false);
    return frame.root;
}

Engine::GameObject* BuildNotificationWidget() {
    RectTransform* root =
        Rect("NotificationWidget", nullptr, {{80.0f, 80.0f}, {-20.0f, -20.0f}, {1.0f, 1.0f}});
    auto* widget = root->GetGameObject()->AddComponent<Core::Notifications::NotificationWidget>();
    RectTransform* flag = Fill("Flag", root->GetGameObject());
    Paint(flag, ColorF::FromRgba(0xE5484DFF), 40.0f)->SetShadow(SOFT_SHADOW, {0.0f, -4.0f});
    widget->m_flag = flag->GetGameObject();
    RectTransform* bubble = Fill("Count", flag->GetGameObject());
    widget->m_notification = bubble->GetGameObject();
    // The number sits inside the flag. Hiding the flag hides both, while hiding m_notification
    // alone leaves the plain red dot. The root stays active throughout, so the component on it is
    // not switched off with its badge.
    widget->m_num = Label(bubble, Caption::Plain("0"), {40, WHITE, Engine::FontFace::Bold});
    flag->GetGameObject()->SetActive(false);
    return root->GetGameObject();
}

} // namespace

// Has to run before one of these templates is asked for by its path, since the path is tied to its
// builder here.
void EngagementTemplates::Register() {
    Engine::Resources::RegisterTemplate(Core::Notifications::NotificationHolder::WIDGET_TEMPLATE,
                                        BuildNotificationWidget);
    Engine::Resources::RegisterTemplate(PopupDailyBonus::TEMPLATE_PATH, BuildDailyBonus);
    Engine::Resources::RegisterTemplate(RatingWidget::TEMPLATE_PATH, BuildRatingWidget);
    Engine::Resources::RegisterTemplate(PopUpSettings::TEMPLATE_PATH, BuildSettings);
    // Builders are registered as functions without parameters, so the lambda supplies the name,
    // texts and dice that BuildWhatsNew needs.
    Engine::Resources::RegisterTemplate(PopupWhatsNewValentine::TEMPLATE_PATH, [] {
        return BuildWhatsNew<PopupWhatsNewValentine>("PopupWhatsNewValentine", "WhatsNew.ValentineTitle",
                                                     "WhatsNew.ValentineBody", 5, 5);
    });
    Engine::Resources::RegisterTemplate(PopupStatsSeasonCompetition::TEMPLATE_PATH, BuildSeasonStats);
    SeasonTemplates::Register();
    Engine::Resources::RegisterTemplate(PopupWhatsNewShuffle::TEMPLATE_PATH, [] {
        return BuildWhatsNew<PopupWhatsNewShuffle>("PopupWhatsNewShuffle", "WhatsNew.ShuffleTitle",
                                                   "WhatsNew.ShuffleBody", 3, 6);
    });
}
