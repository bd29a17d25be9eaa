/*
 * Builds the season's widgets in code and registers each builder under the path its class
 * declares. A builder creates the object tree, adds the behaviour component, stores pointers to
 * the parts in its public fields and connects the buttons to its methods. Parts that depend on the
 * player's state start hidden or with empty text, and the behaviours get pointers to them so that
 * they can be filled in later. Both the join popup and the stats badges show a team as a die with
 * the same colours, so a team looks alike in each place.
 */
#include "engagement/SeasonTemplates.h"

#include "engagement/PopupSeasonCompetition.h"
#include "engagement/SeasonCompPersonalGoalWidget.h"
#include "engagement/StartScreenSeasonalExtra.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/WidgetKit.h"

#include <string>

namespace {

using namespace WidgetKit;

constexpr ColorF SNOW_PIP = ColorF::FromRgba(0x3C7BD9FF);
constexpr ColorF ELF_FACE = ColorF::FromRgba(0x2E9E5BFF);

// What the popup needs from one team card. The pointers only refer to objects in the tree under
// the card's parent; picked is the ring that marks the chosen side.
struct Team {
    RectTransform* object;
    Engine::Button* button;
    RectTransform* image;
    Engine::GameObject* picked;
};

// The card is layered: the outer object holds the ring and, above it, a face set in by 12, so the
// ring shows only as a border. Button, die and name all sit on the face, and the ring can be
// switched without touching them.
Team TeamCard(Engine::GameObject* parent, const std::string& name, float x, const char* caption, ColorF face,
              ColorF pip) {
    RectTransform* object = Rect(name, parent, {{380.0f, 460.0f}, {x, 40.0f}});
    // A ring round the picked side; the face above it keeps its colours when it stops taking taps.
    RectTransform* ring = Fill("Picked", object->GetGameObject());
    Paint(ring, POSITIVE, 46.0f);
    ring->GetGameObject()->SetActive(false);
    RectTransform* card = Fill("Face", object->GetGameObject(), 12.0f);
    Engine::Image* back = Surface(card, NEUTRAL, 36.0f);
    auto* button = card->GetGameObject()->AddComponent<Engine::Button>();
    button->SetTargetGraphic(back);
    // This is a copy of the button's colours, so the change counts only once SetColors hands it
    // back.
    Engine::Button::ColorBlock colours = button->GetColors();
    colours.disabled = colours.normal;
    button->SetColors(colours);
    // The 3 leans one way, so a mirrored team reads as turned round.
    RectTransform* image =
        DieFace("Image", card->GetGameObject(), {{200.0f, 200.0f}, {0.0f, 50.0f}}, 3, face, pip);
    Label(Rect("Name", card->GetGameObject(), {{340.0f, 80.0f}, {0.0f, -130.0f}}), caption,
          {52, INK, Engine::FontFace::Bold});
    return {object, button, image, ring->GetGameObject()};
}

// Three panels share one card: the explanation, the team pick and the question about leaving. Only
// the explanation starts active, and the popup receives all three objects so that it can switch
// between them.
Engine::GameObject* BuildSeasonJoin() {
    Card frame = PopupCard("PopupSeasonCompetition", 1300.0f, "PopUpChristmas.Title", Caption::Plain(""));
    // The card's standard body has no text here; each panel brings its own.
    frame.body->GetGameObject()->SetActive(false);
    auto* popup = frame.root->AddComponent<PopupSeasonCompetition>();

    // The explanation.
    RectTransform* explanation = Fill("Explanation", frame.card);
    popup->m_explanationObject = explanation->GetGameObject();
    DieFace("Snow", explanation->GetGameObject(), {{170.0f, 170.0f}, {-110.0f, 290.0f}}, 5, DIE_FACE,
            SNOW_PIP);
    DieFace("Elf", explanation->GetGameObject(), {{170.0f, 170.0f}, {110.0f, 290.0f}}, 5, ELF_FACE, WHITE);
    Engine::Text* body = Label(Rect("Body", explanation->GetGameObject(), {{740.0f, 440.0f}, {0.0f, -80.0f}}),
                               "PopUpChristmas.Explanation", BODY);
    body->SetWrap(true);
    // A Card that names the panel as its card makes CardButton put the button inside the panel, so
    // it appears and disappears with it. The other two panels do the same.
    Card explanationCard{frame.root, explanation->GetGameObject(), nullptr, nullptr};
    Pill next = CardButton(explanationCard, "ContinueButton", Row::ALONE, PRIMARY, "PopUpChristmas.Continue");
    // The pick's continue button calls this same method, so a change to it affects both steps.
    OnClick(next.button, popup, &PopupSeasonCompetition::PressedContinuePlayingButton);

    // The pick.
    RectTransform* pick = Fill("PickTeam", frame.card);
    popup->m_pickTeamObject = pick->GetGameObject();
    Engine::Text* prompt = Label(Rect("Prompt", pick->GetGameObject(), {{740.0f, 100.0f}, {0.0f, 350.0f}}),
                                 "PopUpChristmas.PickTeam", BODY);
    prompt->SetWrap(true);
    // The cards are 380 wide with centres at -195 and 195, so they span -385 to -5 and 5 to 385,
    // which leaves a gap of 10 between them.
    const Team left = TeamCard(pick->GetGameObject(), "TeamLeft", -195.0f, "PopupStatsChristmas.TeamLeft",
                               DIE_FACE, SNOW_PIP);
    const Team right = TeamCard(pick->GetGameObject(), "TeamRight", 195.0f, "PopupStatsChristmas.TeamRight",
                                ELF_FACE, WHITE);
    popup->m_teamLeftObject = left.object;
    popup->m_teamLeftButton = left.button;
    popup->m_teamLeftImage = left.image;
    popup->m_teamRightObject = right.object;
    popup->m_teamRightButton = right.button;
    popup->m_teamRightImage = right.image;
    popup->m_teamLeftPicked = left.picked;
    popup->m_teamRightPicked = right.picked;
    OnClick(left.button, popup, &PopupSeasonCompetition::OnTeamLeftPressed);
    OnClick(right.button, popup, &PopupSeasonCompetition::OnTeamRightPressed);
    Pill optOut = PillButton("OptOutButton", pick->GetGameObject(), {{420.0f, 90.0f}, {0.0f, 300.0f}, BOTTOM},
                             QUIET, "PopUpChristmas.OptOut", 38);
    OnClick(optOut.button, popup, &PopupSeasonCompetition::OnOptOutPressed);
    Card pickCard{frame.root, pick->GetGameObject(), nullptr, nullptr};
    // The caption is empty because the popup gets the label as well as the button and can set the
    // text to suit the pick.
    Pill go = CardButton(pickCard, "PickTeamContinueButton", Row::ALONE, CONFIRM, Caption::Plain(""));
    popup->m_pickTeamContinueButton = go.button;
    popup->m_pickTeamContinueText = go.label;
    OnClick(go.button, popup, &PopupSeasonCompetition::PressedContinuePlayingButton);

    // Leaving asks once more, over the pick.
    RectTransform* confirm = Fill("ConfirmOptOut", frame.card);
    popup->m_confirmOptOutObject = confirm->GetGameObject();
    // Its own surface hides the pick beneath it; without one, the team cards would show through
    // the question.
    Surface(confirm, CARD, 48.0f);
    Engine::Text* question =
        Label(Rect("Question", confirm->GetGameObject(), {{740.0f, 400.0f}, {0.0f, 150.0f}}),
              "PopUpChristmas.OptOutQuestion", {56, INK, Engine::FontFace::Bold});
    question->SetWrap(true);
    Card confirmCard{frame.root, confirm->GetGameObject(), nullptr, nullptr};
    Pill cancel = CardButton(confirmCard, "OptOutCancel", Row::LEFT, CONFIRM, "PopUpChristmas.OptOutCancel");
    OnClick(cancel.button, popup, &PopupSeasonCompetition::OnOptOutCancelPressed);
    Pill leave =
        CardButton(confirmCard, "OptOutConfirm", Row::RIGHT, SECONDARY, "PopUpChristmas.OptOutConfirm");
    OnClick(leave.button, popup, &PopupSeasonCompetition::OnOptOutConfirmPressed);
    confirm->GetGameObject()->SetActive(false);
    pick->GetGameObject()->SetActive(false);
    return frame.root;
}

} // namespace

// A thermometer of the player's own lines beside the goal's texts.
SeasonCompPersonalGoalWidget* SeasonTemplates::BuildPersonalGoal(Engine::GameObject* parent) {
    // The parent may be null, as it is when the registered template is built; the root then stands
    // alone.
    RectTransform* root = Rect("SeasonCompPersonalGoal", parent, {{720.0f, 240.0f}});
    auto* widget = root->GetGameObject()->AddComponent<SeasonCompPersonalGoalWidget>();
    Paint(Fill("Back", root->GetGameObject()), NEUTRAL, 36.0f);
    RectTransform* full = Rect("FullBar", root->GetGameObject(), {{56.0f, 190.0f}, {70.0f, 0.0f}, LEFT});
    Paint(full, WHITE, 28.0f);
    // Starts with no height. Initialise later gives it a share of the full bar's height and keeps
    // this width of 56, which matches the full bar.
    RectTransform* current = Rect("CurrentBar", full->GetGameObject(), {{56.0f, 0.0f}, {0.0f, 0.0f}, BOTTOM});
    // Grows upwards from the bottom of the full bar.
    current->SetPivot({0.5f, 0.0f});
    current->SetAnchoredPosition({0.0f, 0.0f});
    Paint(current, GOLD, 28.0f);
    widget->m_fullProgressBar = full;
    widget->m_currentProgressBar = current;
    DieFace("Prize", root->GetGameObject(), {{110.0f, 110.0f}, {-80.0f, 0.0f}, RIGHT}, 6, DIE_FACE, SNOW_PIP);
    // Empty until Initialise writes the progress and the target into the localised format.
    widget->m_goalText = Label(Rect("Goal", root->GetGameObject(), {{480.0f, 70.0f}, {-15.0f, 45.0f}}),
                               Caption::Plain(""), {40, INK, Engine::FontFace::Bold});
    Engine::Text* toWin = Label(Rect("ToWin", root->GetGameObject(), {{480.0f, 90.0f}, {-15.0f, -40.0f}}),
                                "ChristmasPopupPersonalGoal.ToWin", {34, SOFT_INK});
    toWin->SetWrap(true);
    widget->m_dorixToWinObject = toWin->GetGameObject();
    // Takes the same place as the text above, so the two must not be active together. This one
    // starts hidden, and Initialise then picks one of them.
    Engine::Text* achieved =
        Label(Rect("Achieved", root->GetGameObject(), {{480.0f, 90.0f}, {-15.0f, -40.0f}}),
              "ChristmasPopupPersonalGoal.Achieved", {34, POSITIVE, Engine::FontFace::Bold});
    achieved->SetWrap(true);
    widget->m_goalAchievedObject = achieved->GetGameObject();
    achieved->GetGameObject()->SetActive(false);
    return widget;
}

namespace {

// The player's team badge left of the play button; it opens the standings.
Engine::GameObject* TeamStatsButton(StartScreenSeasonalExtra* extra, Engine::GameObject* parent,
                                    const std::string& name, const char* caption, ColorF face, ColorF pip) {
    // Both teams' badges are built at this same position, so showing the two at once would stack
    // them.
    RectTransform* badge = Rect(name, parent, {{190.0f, 200.0f}, {125.0f, -330.0f}, LEFT});
    Engine::Image* back = Surface(badge, NEUTRAL, 36.0f);
    back->SetShadow(SOFT_SHADOW, {0.0f, -6.0f});
    auto* button = badge->GetGameObject()->AddComponent<Engine::Button>();
    button->SetTargetGraphic(back);
    DieFace("Die", badge->GetGameObject(), {{96.0f, 96.0f}, {0.0f, 28.0f}}, 3, face, pip);
    Label(Rect("Name", badge->GetGameObject(), {{180.0f, 50.0f}, {0.0f, -58.0f}}), caption,
          {34, INK, Engine::FontFace::Bold});
    OnClick(button, extra, &StartScreenSeasonalExtra::OnTeamStatsPressed);
    // Hidden by default, so a player without a team sees no badge unless the behaviour activates
    // one.
    badge->GetGameObject()->SetActive(false);
    return badge->GetGameObject();
}

// The root itself draws nothing; it fills its parent and carries the behaviour, while the two
// badges hang below it.
Engine::GameObject* BuildSeasonalExtra() {
    RectTransform* root = Fill("SeasonalExtra", nullptr);
    auto* extra = root->GetGameObject()->AddComponent<StartScreenSeasonalExtra>();
    extra->m_teamLeftStatsButtonObject = TeamStatsButton(extra, root->GetGameObject(), "TeamLeftStats",
                                                         "PopupStatsChristmas.TeamLeft", DIE_FACE, SNOW_PIP);
    extra->m_teamRightStatsButtonObject = TeamStatsButton(extra, root->GetGameObject(), "TeamRightStats",
                                                          "PopupStatsChristmas.TeamRight", ELF_FACE, WHITE);
    return root->GetGameObject();
}

} // namespace

// Has to run before one of these paths is asked for. Registering stores the builders under their
// paths.
void SeasonTemplates::Register() {
    // The lambda adapts the builder, which takes a parent and returns the widget, to the form the
    // registry accepts: no argument and a game object as the result.
    Engine::Resources::RegisterTemplate(SeasonCompPersonalGoalWidget::TEMPLATE_PATH,
                                        [] { return BuildPersonalGoal(nullptr)->GetGameObject(); });
    Engine::Resources::RegisterTemplate(StartScreenSeasonalExtra::TEMPLATE_PATH, BuildSeasonalExtra);
    Engine::Resources::RegisterTemplate(PopupSeasonCompetition::TEMPLATE_PATH, BuildSeasonJoin);
}
