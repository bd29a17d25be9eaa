/*
 * Builds the object trees of screens, popups and dice out of a few small steps. Rect or Fill
 * creates a placed rectangle, then Paint, Surface or Label adds a component to that rectangle's
 * object, and the larger builders nest these and return raw pointers to the parts callers need.
 * Nothing is kept between calls. Popups and screens also get an Animator and a UIAnimator, whose
 * state names must agree because one is looked up through the other.
 */
#include "shell/WidgetKit.h"

#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/PopupBase.h"
#include "shell/Screen.h"
#include "shell/ScreenID.h"
#include "shell/UIAnimator.h"
#include "shell/UITextLookup.h"

#include <cmath>

namespace WidgetKit {

namespace {

constexpr ColorF PIP_SHADOW = ColorF::FromRgba(0x0000002E);
constexpr float CARD_WIDTH = 880.0f;
constexpr float CARD_RADIUS = 56.0f;
constexpr Vector2 WIDE_BUTTON{520.0f, 150.0f};
// Two of these centred at -200 and 200 span -380 to -20 and 20 to 380, leaving a gap of 40 and a
// margin of 60 on each side of an 880-wide card.
constexpr Vector2 HALF_BUTTON{360.0f, 150.0f};
constexpr float BUTTON_ROW_Y = 130.0f;
constexpr int CARD_BUTTON_TEXT = 56;

// Shared by Paint and Surface, which differ in nothing but the touch flag passed here.
Engine::Image* AddImage(RectTransform* rect, ColorF colour, float radius, bool touch) {
    auto* image = rect->GetGameObject()->AddComponent<Engine::Image>();
    image->SetColor(colour);
    image->SetCornerRadius(radius);
    image->SetRaycastTarget(touch);
    return image;
}

// The backdrop is created before the card so that it lies behind it. The title is centred 105
// below the card's top edge and is 120 tall, so it covers 45 to 165 below that edge. The body
// pointer stays null here.
Card MakeCard(const std::string& name, Engine::GameObject* parent, Vector2 cardSize, const Caption& title) {
    Card card;
    card.root = Fill(name, parent)->GetGameObject();
    Surface(Fill("Backdrop", card.root), BACKDROP);
    RectTransform* cardRect = Rect("Card", card.root, {cardSize});
    Surface(cardRect, CARD, CARD_RADIUS)->SetShadow(SHADOW, {0.0f, -18.0f});
    card.card = cardRect->GetGameObject();
    card.title =
        Label(Rect("Title", card.card, {{cardSize.x - 110.0f, 120.0f}, {0.0f, -105.0f}, TOP}), title, TITLE);
    return card;
}

} // namespace

RectTransform* Rect(const std::string& name, Engine::GameObject* parent, const Place& place) {
    RectTransform* rect = RectTransform::Create(name, parent);
    // Both anchors are the same point, so the size delta is the rectangle's actual size and
    // doesn't vary with the parent's.
    rect->SetAnchors(place.anchor, place.anchor);
    rect->SetSizeDelta(place.size);
    rect->SetAnchoredPosition(place.position);
    return rect;
}

RectTransform* Fill(const std::string& name, Engine::GameObject* parent, float margin) {
    RectTransform* rect = RectTransform::Create(name, parent);
    rect->Stretch();
    if (margin != 0.0f) {
        // The signs are opposite because the minimum corner moves right and up while the maximum
        // corner moves left and down; both moves go inwards.
        rect->SetOffsetMin({margin, margin});
        rect->SetOffsetMax({-margin, -margin});
    }
    return rect;
}

Engine::Image* Paint(RectTransform* rect, ColorF colour, float radius) {
    return AddImage(rect, colour, radius, false);
}

Engine::Image* Surface(RectTransform* rect, ColorF colour, float radius) {
    return AddImage(rect, colour, radius, true);
}

Engine::Text* Label(RectTransform* rect, const Caption& caption, const Font& font) {
    auto* label = rect->GetGameObject()->AddComponent<Engine::Text>();
    label->SetFontSize(font.size);
    label->SetFontFace(font.face);
    label->SetColor(font.colour);
    label->SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
    label->SetRaycastTarget(false);
    // A non-empty key wins over the plain text. Without a key no UITextLookup is attached, so no
    // look-up overwrites text the owner sets later.
    if (!caption.key.empty()) {
        rect->GetGameObject()->AddComponent<UITextLookup>()->m_stringKey = caption.key;
    } else {
        label->SetText(caption.text);
    }
    return label;
}

Pill PillButton(const std::string& name, Engine::GameObject* parent, const Place& place, ButtonLook look,
                const Caption& caption, int textSize) {
    RectTransform* rect = Rect(name, parent, place);
    // A radius of half the height turns the short ends into half circles.
    Surface(rect, look.fill, place.size.y / 2.0f)->SetShadow(SHADOW, {0.0f, -10.0f});
    Pill pill;
    pill.button = rect->GetGameObject()->AddComponent<Engine::Button>();
    // Zero or a negative textSize selects 38% of the height, rounded: a button 150 high gets size
    // 57.
    const int size = textSize > 0 ? textSize : static_cast<int>(std::lround(place.size.y * 0.38f));
    pill.label =
        Label(Fill("Label", rect->GetGameObject()), caption, {size, look.ink, Engine::FontFace::Bold});
    return pill;
}

// A value below 0 or above MAX_PIPS gives the blank face instead of reading outside the table. The
// table is static, so the returned reference stays valid.
const std::array<bool, 9>& PipCells(int value) {
    static constexpr std::array<std::array<bool, 9>, MAX_PIPS + 1> CELLS = {{
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 1, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {1, 0, 1, 0, 0, 0, 1, 0, 1},
        {1, 0, 1, 0, 1, 0, 1, 0, 1},
        {1, 0, 1, 1, 0, 1, 1, 0, 1},
    }};
    return CELLS[value >= 0 && value <= MAX_PIPS ? static_cast<std::size_t>(value) : 0];
}

void AddPips(Engine::GameObject* face, int value, float dieSize, ColorF colour,
             std::vector<Engine::Graphic*>* made) {
    const std::array<bool, 9>& cells = PipCells(value);
    const float pip = dieSize * PIP_SIZE;
    const float step = dieSize * PIP_STEP;
    for (int i = 0; i < 9; ++i) {
        if (!cells[static_cast<std::size_t>(i)]) {
            continue;
        }
        // Turns the cell index into a column and row counted from the centre, with y pointing up.
        // For a die of side 150 the step is 34, so cell 2 lands at (34, 34), cell 3 at (-34, 0)
        // and cell 8 at (34, -34).
        const Vector2 at{static_cast<float>(i % 3 - 1) * step, static_cast<float>(1 - i / 3) * step};
        Engine::Image* image = Paint(Rect("Pip", face, {{pip, pip}, at}), colour, pip / 2.0f);
        image->SetShadow(PIP_SHADOW, {0.0f, -dieSize / 75.0f});
        // Pips are appended, so whatever the vector already held stays in it.
        if (made != nullptr) {
            made->push_back(image);
        }
    }
}

// The base is made first so that the body covers it. With size 150 both are inset by 6 and have
// radius 30, and the base sits 7.95 lower, which leaves a strip of that height showing under the
// body.
DieParts DieBody(Engine::GameObject* visual, float size, ColorF face, ColorF base) {
    const float inset = size * 0.04f;
    const float radius = size * 0.2f;
    DieParts parts;
    RectTransform* baseRect = Fill("Base", visual, inset);
    baseRect->SetAnchoredPosition({0.0f, -size * 0.053f});
    parts.base = Paint(baseRect, base, radius);
    parts.base->SetShadow(SOFT_SHADOW, {0.0f, -size * 0.04f});
    parts.body = Paint(Fill("Body", visual, inset), face, radius);
    return parts;
}

// The die's side is taken from the width alone, so place.size is expected to be square. The base
// colour is the face colour moved 30% towards INK.
RectTransform* DieFace(const std::string& name, Engine::GameObject* parent, const Place& place, int value,
                       ColorF face, ColorF pip) {
    RectTransform* die = Rect(name, parent, place);
    DieBody(die->GetGameObject(), place.size.x, face, ColorF::Lerp(face, INK, 0.3f));
    AddPips(die->GetGameObject(), value, place.size.x, pip);
    return die;
}

Card Panel(const std::string& name, Engine::GameObject* parent, Vector2 cardSize, const Caption& title) {
    return MakeCard(name, parent, cardSize, title);
}

Card PopupCard(const std::string& name, float cardHeight, const Caption& title, const Caption& body) {
    Card frame = MakeCard(name, nullptr, {CARD_WIDTH, cardHeight}, title);
    // The body fits between title and buttons. On a card 700 high it is 280 high and centred 30
    // above the middle, spanning -110 to 170; the title ends at 185 and the button row starts at
    // -145. A cardHeight of 420 or less leaves no height for the text.
    frame.body = Label(Rect("Body", frame.card, {{CARD_WIDTH - 140.0f, cardHeight - 420.0f}, {0.0f, 30.0f}}),
                       body, BODY);
    frame.card->AddComponent<Engine::CanvasGroup>();
    auto* animator = frame.card->AddComponent<Engine::Animator>();
    animator->AddState(Core::Utils::PopupBase::ANIM_INTRO, "anim/Popup_Intro");
    animator->AddState(Core::Utils::PopupBase::ANIM_OUTRO, "anim/Popup_Outro");
    animator->SetDefaultState(Core::Utils::PopupBase::ANIM_INTRO);
    // The UIAnimator sits on the root while the Animator it drives sits on the card, so it has to
    // be given that Animator explicitly.
    auto* uiAnimator = frame.root->AddComponent<UI::UIAnimator>();
    uiAnimator->SetAnimator(animator);
    uiAnimator->AddState(Core::Utils::PopupBase::ANIM_INTRO);
    uiAnimator->AddState(Core::Utils::PopupBase::ANIM_OUTRO);
    return frame;
}

Pill CardButton(const Card& card, const std::string& name, Row row, ButtonLook look, const Caption& caption) {
    // LEFT and RIGHT shift the centre by 200 either way; ALONE stays in the middle and takes the
    // wide size.
    const float x = row == Row::LEFT ? -200.0f : row == Row::RIGHT ? 200.0f : 0.0f;
    return PillButton(name, card.card,
                      {row == Row::ALONE ? WIDE_BUTTON : HALF_BUTTON, {x, BUTTON_ROW_Y}, BOTTOM}, look,
                      caption, CARD_BUTTON_TEXT);
}

RectTransform* ScreenRoot(const std::string& name) {
    RectTransform* root = Fill(name, nullptr);
    // The table takes the touches that miss every button, so none reaches a screen below.
    Surface(root, TABLE_TOP);
    // A radius of half the side makes the glow a circle. It is painted rather than a surface, so
    // touches on it still reach the table.
    Paint(Rect("Glow", root->GetGameObject(), {{1400.0f, 1400.0f}, {0.0f, 200.0f}}), TABLE_GLOW, 700.0f);
    return root;
}

// Lists an intro and an outro for each other screen, since UIAnimator finds a transition by the
// other screen's id and the role. The screen must already report its own id, because that id is
// the one skipped.
void SlideInAndOut(UI::Screen* screen) {
    Engine::GameObject* root = screen->GetGameObject();
    root->AddComponent<Engine::CanvasGroup>();
    auto* animator = root->AddComponent<Engine::Animator>();
    animator->AddState("Screen_Intro", "anim/Screen_Intro");
    animator->AddState("Screen_Outro", "anim/Screen_Outro");
    auto* uiAnimator = root->AddComponent<UI::UIAnimator>();
    uiAnimator->SetAnimator(animator);
    // Walks the values strictly between NONE and NUM, so an id added in that range gets its
    // transitions without a change here.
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
            // Pushed directly because the same two names repeat for each screen, and
            // UIAnimator::AddState would refuse a name already listed.
            uiAnimator->GetAnimationList().push_back(state);
        }
    }
    screen->m_uiAnimator = uiAnimator;
}

} // namespace WidgetKit
