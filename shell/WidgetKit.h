#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/render/TextMeasurer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorF.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Vector2.h"

#include <array>
#include <string>
#include <vector>

namespace UI {
class Screen;
}

// The widgets every screen, popup and tool picture of the game is built from, and the palette they
// share. A popup is a few calls:
//
//   WidgetKit::Card frame = WidgetKit::PopupCard("PopupFoo", 700.0f, "Foo.Title", "Foo.Body");
//   auto* popup = frame.root->AddComponent<PopupFoo>();
//   WidgetKit::Pill ok = WidgetKit::CardButton(frame, "OkButton", WidgetKit::Row::ALONE,
//                                              WidgetKit::PRIMARY, "Foo.Ok");
//   WidgetKit::OnClick(ok.button, popup, &PopupFoo::OnOkPressed);
//
// Sizes are in the canvas's 1080 x 1920 reference units.
namespace WidgetKit {

using Engine::ColorF;
using Engine::RectTransform;
using Engine::Vector2;

// The palette: a deep night-blue table, warm cream cards, one bright action colour.
inline constexpr ColorF TABLE_TOP = ColorF::FromRgba(0x23265CFF);
inline constexpr ColorF TABLE_GLOW = ColorF::FromRgba(0x3A3F8CFF);
inline constexpr ColorF CARD = ColorF::FromRgba(0xFFF8EEFF);
inline constexpr ColorF INK = ColorF::FromRgba(0x23265CFF);
inline constexpr ColorF SOFT_INK = ColorF::FromRgba(0x5B5E86FF);
inline constexpr ColorF ACTION = ColorF::FromRgba(0xFF8A3DFF);
inline constexpr ColorF POSITIVE = ColorF::FromRgba(0x34B978FF);
inline constexpr ColorF NEUTRAL = ColorF::FromRgba(0xE3E5F3FF);
inline constexpr ColorF GOLD = ColorF::FromRgba(0xFFC93CFF);
inline constexpr ColorF WHITE = ColorF::FromRgba(0xFFFFFFFF);
inline constexpr ColorF DIE_FACE = ColorF::FromRgba(0xFFFDF8FF);
// Dims whatever is below a panel or popup.
inline constexpr ColorF BACKDROP = ColorF::FromRgba(0x0B0C24C0);
// Under cards and buttons, and the softer one under the board's pieces.
inline constexpr ColorF SHADOW = ColorF::FromRgba(0x0000005C);
inline constexpr ColorF SOFT_SHADOW = ColorF::FromRgba(0x00000047);
inline constexpr ColorF TEXT_SHADOW = ColorF::FromRgba(0x00000059);
// The board when no theme has been loaded.
inline constexpr ColorF BOARD = ColorF::FromRgba(0x17213BFF);
inline constexpr ColorF BOARD_CELL = ColorF::FromRgba(0x2E3D63FF);
inline constexpr ColorF BOARD_TABLE = ColorF::FromRgba(0x1F2947FF);

// Anchors, as points of the parent.
inline constexpr Vector2 CENTRE{0.5f, 0.5f};
inline constexpr Vector2 TOP{0.5f, 1.0f};
inline constexpr Vector2 BOTTOM{0.5f, 0.0f};
inline constexpr Vector2 LEFT{0.0f, 0.5f};
inline constexpr Vector2 RIGHT{1.0f, 0.5f};
inline constexpr Vector2 TOP_LEFT{0.0f, 1.0f};

// Where a rectangle stands: its size, and its centre's offset from an anchor point of its parent.
struct Place {
    Vector2 size;
    Vector2 position = Vector2::Zero();
    Vector2 anchor = CENTRE;
};

RectTransform* Rect(const std::string& name, Engine::GameObject* parent, const Place& place);
// Fills its parent, inset by margin on every side.
RectTransform* Fill(const std::string& name, Engine::GameObject* parent, float margin = 0.0f);

// A rounded colour that lets touches through to what is below (decoration).
Engine::Image* Paint(RectTransform* rect, ColorF colour, float radius = 0.0f);
// The same, taking every touch that lands on it (backdrops, cards, the screens' tables).
Engine::Image* Surface(RectTransform* rect, ColorF colour, float radius = 0.0f);

struct Font {
    int size = 46;
    ColorF colour = SOFT_INK;
    Engine::FontFace face = Engine::FontFace::Regular;
};
inline constexpr Font TITLE{72, INK, Engine::FontFace::Bold};
inline constexpr Font BODY{46, SOFT_INK};

// What a label says: a key looked up in the player's language (again when the key changes), or,
// made by Plain, a text as it is that the label's owner may change.
struct Caption {
    Caption(const char* key) : key(key) {}
    Caption(std::string key) : key(std::move(key)) {}
    static Caption Plain(std::string text) {
        Caption caption("");
        caption.text = std::move(text);
        return caption;
    }

    std::string key;
    std::string text;
};

// A centred label that takes no touch.
Engine::Text* Label(RectTransform* rect, const Caption& caption, const Font& font);

struct ButtonLook {
    ColorF fill;
    ColorF ink;
};
inline constexpr ButtonLook PRIMARY{ACTION, WHITE};
inline constexpr ButtonLook CONFIRM{POSITIVE, WHITE};
inline constexpr ButtonLook SECONDARY{NEUTRAL, INK};
inline constexpr ButtonLook QUIET{TABLE_GLOW, NEUTRAL};

struct Pill {
    Engine::Button* button = nullptr;
    Engine::Text* label = nullptr;
    Engine::GameObject* Object() const { return button->GetGameObject(); }
};

// A pill with a soft shadow and a centred bold label; textSize 0 sizes the label from the height.
Pill PillButton(const std::string& name, Engine::GameObject* parent, const Place& place, ButtonLook look,
                const Caption& caption, int textSize = 0);

// A click calls target->method() while the target lives.
template <class T>
void OnClick(Engine::Button* button, T* target, void (T::*method)()) {
    Engine::Ref<T> ref(target);
    button->OnClick().AddListener([ref, method] {
        if (T* live = ref.Get()) {
            (live->*method)();
        }
    });
}

// The pips of each face, 0 (blank) to 6, on a 3 x 3 grid numbered row by row from the top left.
inline constexpr int MAX_PIPS = 6;
const std::array<bool, 9>& PipCells(int value);
// A pip's size and the distance between pip rows, as parts of the die's side.
inline constexpr float PIP_SIZE = 28.0f / 150.0f;
inline constexpr float PIP_STEP = 34.0f / 150.0f;

// The pips of value on face, which stands in a die of side dieSize; each pip made is added to made.
void AddPips(Engine::GameObject* face, int value, float dieSize, ColorF colour,
             std::vector<Engine::Graphic*>* made = nullptr);

struct DieParts {
    Engine::Image* base = nullptr;
    Engine::Image* body = nullptr;
};
// A rounded die's body over a darker base that peeks out below it, filling visual (of side size).
DieParts DieBody(Engine::GameObject* visual, float size, ColorF face, ColorF base);
// A die showing value, for decoration.
RectTransform* DieFace(const std::string& name, Engine::GameObject* parent, const Place& place, int value,
                       ColorF face, ColorF pip);

// An overlay: a dimmed backdrop that takes every touch, a card in the middle and its title; body is
// set by PopupCard only.
struct Card {
    Engine::GameObject* root = nullptr;
    Engine::GameObject* card = nullptr;
    Engine::Text* title = nullptr;
    Engine::Text* body = nullptr;
};
// An overlay filling parent, inside a screen.
Card Panel(const std::string& name, Engine::GameObject* parent, Vector2 cardSize, const Caption& title);
// A popup template's root: a panel with a body text whose card pops in as the popup appears and
// shrinks away when it closes (the backdrop stays put, so the screen below never flashes).
Card PopupCard(const std::string& name, float cardHeight, const Caption& title, const Caption& body);

// Where a button stands on a card's bottom row: alone (wide, centred) or one of two.
enum class Row { ALONE, LEFT, RIGHT };
Pill CardButton(const Card& card, const std::string& name, Row row, ButtonLook look, const Caption& caption);

// A screen template's root, filling the canvas: the table with its glow behind all the screen adds.
RectTransform* ScreenRoot(const std::string& name);
// The screen slides in from the right and out to the left, whichever screen it meets.
void SlideInAndOut(UI::Screen* screen);

} // namespace WidgetKit
