/*
 * Runs the ad SDK's clock and keeps a small UI tree in step with its state. Each frame OnFrame
 * handles the back key, advances the clock and calls Sync, which builds the canvas, card or banner
 * when first needed and then refreshes what changes. State flows one way, from MediationSdk to the
 * widgets, and presses go back through PressAd and PressClose, so a press shows its effect at the
 * next Sync. Widgets are held by Ref and tested before use, as a card can be replaced at any time.
 * Artwork is chosen only when a picture is first drawn.
 */
#include "platform/MediationOverlay.h"

#include "engine/Input.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "platform/MediationArtwork.h"
#include "platform/MediationRing.h"
#include "platform/MediationSdk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Platform {

namespace {

using Engine::ColorF;
using Engine::RectTransform;
using Engine::Vector2;
using Kind = MediationSdk::AdKind;

// The card's look: a cream card on a dark veil, ink text, the creative's accent for actions.
constexpr ColorF VEIL = ColorF::FromRgba(0x05061AEB);
constexpr ColorF CARD = ColorF::FromRgba(0xFFF8EEFF);
constexpr ColorF INK = ColorF::FromRgba(0x23265CFF);
constexpr ColorF SOFT_INK = ColorF::FromRgba(0x6B6E92FF);
constexpr ColorF TRACK = ColorF::FromRgba(0xE3E5F3FF);
constexpr ColorF EARNED = ColorF::FromRgba(0x2FAE6EFF);
constexpr ColorF WHITE = ColorF::FromRgba(0xFFFFFFFF);
// The last byte is the alpha: 0x66 of 0xFF is black at 40 %.
constexpr ColorF SHADOW = ColorF::FromRgba(0x00000066);
constexpr ColorF BADGE = ColorF::FromRgba(0x00000073);
constexpr ColorF BANNER_SOFT = ColorF::FromRgba(0xC9CCE4FF);

constexpr Vector2 CARD_SIZE{960.0f, 1640.0f};
constexpr float CARD_RADIUS = 64.0f;
constexpr float ART_INSET = 24.0f;
// 960 less an inset of 24 on both sides: 912 units.
constexpr float ART_SIDE = CARD_SIZE.x - 2.0f * ART_INSET;
// Painted at 800 pixels and stretched to 912 units; painting cost grows with the square of this
// number.
constexpr int ART_PIXELS = 800;
constexpr float ART_RADIUS = 44.0f;
constexpr int ICON_PIXELS = 160;
constexpr float ICON_SIDE = 128.0f;
constexpr float RING_SIDE = 116.0f;
constexpr Vector2 BAR{760.0f, 36.0f};

constexpr Vector2 CENTER{0.5f, 0.5f};
constexpr Vector2 TOP{0.5f, 1.0f};
constexpr Vector2 TOP_LEFT{0.0f, 1.0f};
constexpr Vector2 TOP_RIGHT{1.0f, 1.0f};
constexpr Vector2 LEFT{0.0f, 0.5f};
constexpr Vector2 RIGHT{1.0f, 0.5f};

// A rectangle of size whose centre sits at position from the anchor point of its parent.
RectTransform* Place(const char* name, Engine::GameObject* parent, Vector2 size, Vector2 anchor,
                     Vector2 position) {
    RectTransform* rect = RectTransform::Create(name, parent);
    // Both anchors are one point, so the size delta below is the whole size and does not follow
    // the parent's.
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

RectTransform* Cover(const char* name, Engine::GameObject* parent) {
    RectTransform* rect = RectTransform::Create(name, parent);
    rect->Stretch();
    return rect;
}

// With touch off the image is decoration and lets hits through to whatever lies below. The image
// is returned so that callers can add a shadow or keep it.
Engine::Image* Paint(RectTransform* rect, ColorF colour, float radius, bool touch = false) {
    auto* image = rect->GetGameObject()->AddComponent<Engine::Image>();
    image->SetColor(colour);
    image->SetCornerRadius(radius);
    image->SetRaycastTarget(touch);
    return image;
}

Engine::Text* Write(RectTransform* rect, const std::string& text, int size, ColorF colour, bool bold,
                    Engine::HorizontalAlign align = Engine::HorizontalAlign::Center) {
    auto* label = rect->GetGameObject()->AddComponent<Engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetFontFace(bold ? Engine::FontFace::Bold : Engine::FontFace::Regular);
    label->SetColor(colour);
    label->SetAlignment(align, Engine::VerticalAlign::Middle);
    label->SetWrap(false);
    // Labels lie over buttons, so a label that took hits would keep them from the button.
    label->SetRaycastTarget(false);
    return label;
}

template <class F>
Engine::Button* Pressable(Engine::GameObject* object, F press) {
    auto* button = object->AddComponent<Engine::Button>();
    button->OnClick().AddListener(std::move(press));
    return button;
}

// The pill of the call to action.
void ActionPill(Engine::GameObject* parent, Vector2 size, Vector2 anchor, Vector2 position, ColorF colour,
                const std::string& text, int textSize) {
    RectTransform* rect = Place("CallToAction", parent, size, anchor, position);
    // Half the height as radius makes the ends round: a pill 156 high gets 78. The pill takes hits
    // itself, since its label does not.
    Paint(rect, colour, size.y / 2.0f, true)->SetShadow(SHADOW, {0.0f, -8.0f});
    Pressable(rect->GetGameObject(), [] { MediationSdk::PressAd(); });
    Write(Cover("Label", rect->GetGameObject()), text, textSize, WHITE, true)
        ->SetShadow(ColorF::FromRgba(0x00000040), {0.0f, -3.0f});
}

// Read once while a card is being built, so a change of consent shows on the next card. Without an
// answer the line makes no statement about personalising.
std::string ConsentLine() {
    if (!MediationSdk::IsUserConsentSet()) {
        return "Advertisement";
    }
    return MediationSdk::HasUserConsent() ? "Advertisement \u00B7 personalised"
                                          : "Advertisement \u00B7 not personalised";
}

// The artwork is painted when it is first drawn: a headless run never pays for it.
class LazyPicture final : public Engine::Image {
public:
    // Holds the work still to be done; empty once the sprite is set.
    std::function<std::shared_ptr<Engine::Sprite>()> m_paint;

    void Draw(const Engine::UIDrawContext& context) override {
        if (m_paint) {
            SetSprite(m_paint());
            // Clearing it makes the painting run once and also frees what the function captured.
            m_paint = nullptr;
        }
        Image::Draw(context);
    }
};

Engine::Image* LazyPaint(RectTransform* rect, std::function<std::shared_ptr<Engine::Sprite>()> paint,
                         bool touch) {
    auto* image = rect->GetGameObject()->AddComponent<LazyPicture>();
    image->m_paint = std::move(paint);
    image->SetRaycastTarget(touch);
    return image;
}

// A static inside a function is made on first use, so it does not depend on the order in which
// other files' globals are set up.
Engine::Ref<MediationOverlay>& Instance() {
    static Engine::Ref<MediationOverlay> instance;
    return instance;
}

} // namespace

MediationOverlay* MediationOverlay::Ensure() {
    if (MediationOverlay* overlay = Instance().Get()) {
        return overlay;
    }
    Engine::GameObject* object = Engine::GameObject::Create(OBJECT_NAME);
    // Without this the next scene load would take the overlay, and with it a running countdown.
    Engine::SceneManager::DontDestroyOnLoad(object);
    Instance() = object->AddComponent<MediationOverlay>();
    return Instance().Get();
}

void MediationOverlay::Forget() {
    if (MediationOverlay* overlay = Instance().Get()) {
        // Inside a frame the walk may be on it: the end of the frame takes it.
        if (Engine::Application::IsInFrame()) {
            Engine::Object::Destroy(overlay->GetGameObject());
        } else {
            Engine::Object::DestroyImmediate(overlay->GetGameObject());
        }
    }
    // Cleared even when the destruction waits for the end of the frame, so Current gives null at
    // once and Ensure can make a new overlay in the same frame.
    Instance() = nullptr;
}

MediationOverlay* MediationOverlay::Current() {
    return Instance().Get();
}

Engine::GameObject* MediationOverlay::GetCanvasObject() const {
    return m_canvas.Get();
}

Engine::GameObject* MediationOverlay::GetCard() const {
    return m_card.Get();
}

Engine::GameObject* MediationOverlay::GetBanner() const {
    return m_banner.Get();
}

Engine::GameObject* MediationOverlay::GetCloseButton() const {
    Engine::GameObject* skip = m_skip.Get();
    // The skip button exists only on rewarded cards and is active only while they count down; in
    // all other cases the answer is the close button, which may be null before the first card.
    return skip != nullptr && skip->IsActiveSelf() ? skip : m_close.Get();
}

std::string MediationOverlay::GetCountdownText() const {
    const Engine::GameObject* ring = m_ringObject.Get();
    const Engine::Text* text = m_ringText.Get();
    // The text keeps its last number after the ring is hidden, so the ring's own state decides
    // whether there is a countdown to report.
    return ring != nullptr && text != nullptr && ring->IsActiveSelf() ? text->GetText() : std::string();
}

void MediationOverlay::OnFrame() {
    // Escape is the phone's back key: it closes a card once its close button would, never a
    // rewarded video before its countdown has ended.
    if (MediationSdk::IsFullscreenAdShowing() && Engine::Input::GetCapturedKeyDown(Engine::Key::ESCAPE) &&
        (MediationSdk::ShowingKind() == MediationSdk::AdKind::INTERSTITIAL
             ? MediationSdk::IsCloseButtonShown()
             : MediationSdk::RewardCountdownSeconds() == 0)) {
        // Pressed before the clock and Sync run, so the card can go in this same frame.
        MediationSdk::PressClose();
    }
    // A pause passes a step of zero instead of skipping the call, so the SDK still advances every
    // frame but no ad time passes.
    MediationSdk::Advance(m_paused ? 0.0 : static_cast<double>(Engine::Time::UnscaledDeltaTime()));
    Sync();
}

void MediationOverlay::OnAppPause(bool paused) {
    // Only remembered here; the next OnFrame reads it.
    m_paused = paused;
}

// The order matters: an outdated card goes before a new one is built, and updates follow building,
// so a new card or strip already has its texts, buttons and place when first drawn.
void MediationOverlay::Sync() {
    const bool card = MediationSdk::IsFullscreenAdShowing();
    const bool banner = MediationSdk::IsBannerStripVisible();
    // Nothing is built until there is something to show; a game that shows no ads keeps a bare
    // object.
    if (m_canvas.Get() == nullptr) {
        if (!card && !banner) {
            return;
        }
        BuildCanvas();
    }
    // The serial catches one card following another between two frames: a card is showing both
    // times, so only the number tells them apart.
    if (Engine::GameObject* old = m_card.Get();
        old != nullptr && (!card || m_cardSerial != MediationSdk::CardSerial())) {
        // Hidden at once: the destruction waits for the end of the frame, after the drawing.
        old->SetActive(false);
        Engine::Object::Destroy(old);
        // The object lives until the end of the frame, so the reference is dropped by hand;
        // otherwise the next test would find the old card and build none.
        m_card = nullptr;
    }
    if (card && m_card.Get() == nullptr) {
        BuildCard();
    }
    if (card) {
        UpdateCard();
    }
    // Unlike a card, the strip is built once and then only hidden and shown again.
    if (banner && m_banner.Get() == nullptr) {
        BuildBanner();
    }
    if (Engine::GameObject* strip = m_banner.Get()) {
        strip->SetActive(banner);
        if (banner) {
            UpdateBanner();
        }
    }
    // The canvas exists here, since the start of this method built it or returned.
    m_canvas.Get()->SetActive(card || banner);
}

void MediationOverlay::BuildCanvas() {
    // Hung under the overlay's own object, so it survives scene loads and is destroyed with it.
    RectTransform* rect = RectTransform::Create("Canvas", GetGameObject());
    auto* canvas = rect->GetGameObject()->AddComponent<Engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(SORTING_ORDER);
    m_canvas = rect->GetGameObject();
}

// A picture file named by the creative comes first; without one, or when it cannot be read, the
// artwork is drawn from the creative's colours. Called from LazyPicture, so the creative is read
// at the first draw.
std::shared_ptr<Engine::Sprite> MediationOverlay::Artwork(bool icon) {
    const MediationSdk::Creative& creative = MediationSdk::GetCreative();
    if (!creative.picturePath.empty()) {
        if (creative.picturePath != m_picturePath) {
            // The path is remembered before the result is known, so an unreadable file is tried
            // and logged once and not again until the path changes.
            m_picturePath = creative.picturePath;
            m_picture = Engine::Sprite::Load(creative.picturePath);
            if (m_picture == nullptr) {
                Engine::Log::Warning("MediationSdk: the ad picture '" + creative.picturePath +
                                     "' cannot be read; drawing the artwork instead");
            }
        }
        if (m_picture != nullptr) {
            return m_picture;
        }
    }
    // Drawn once per palette and size for the process: the overlay comes and goes with resets.
    struct Drawn {
        // Colours are packed into one number for a quick comparison: (255, 128, 0, 255) becomes
        // 0xFF8000FF.
        uint32_t primary, secondary, accent;
        bool icon;
        std::shared_ptr<Engine::Sprite> sprite;
    };
    static std::vector<Drawn> drawn;
    const auto pack = [](Engine::Color c) {
        return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
               static_cast<uint32_t>(c.b) << 8 | c.a;
    };
    const uint32_t primary = pack(creative.primary);
    const uint32_t secondary = pack(creative.secondary);
    const uint32_t accent = pack(creative.accent);
    // Card and icon differ in pixels and radius, so the flag is part of the key. The list never
    // exceeds eight entries, so a plain search is enough.
    for (const Drawn& d : drawn) {
        if (d.primary == primary && d.secondary == secondary && d.accent == accent && d.icon == icon) {
            return d.sprite;
        }
    }
    const MediationArtwork::Palette palette{creative.primary, creative.secondary, creative.accent};
    const int side = icon ? ICON_PIXELS : ART_PIXELS;
    // The radius is converted from layout units to painted pixels: 44 * 800 / 912 is about 38.6,
    // which shows as 44 again once stretched.
    const float radius = icon ? 28.0f : ART_RADIUS * static_cast<float>(ART_PIXELS) / ART_SIDE;
    auto sprite = Engine::Sprite::FromPixels(MediationArtwork::Paint(palette, side, side, radius));
    // A few palettes at most in a run; a long-lived process that keeps changing them keeps the last.
    if (drawn.size() >= 8) {
        // The oldest entry goes first, and finding an entry does not renew it. This drops only the
        // cache's share of the sprite; other holders keep theirs.
        drawn.erase(drawn.begin());
    }
    drawn.push_back({primary, secondary, accent, icon, sprite});
    return sprite;
}

// Builds the fixed parts of one card; whatever depends on time is left empty or hidden for
// UpdateCard, which Sync calls right after.
void MediationOverlay::BuildCard() {
    const MediationSdk::Creative& creative = MediationSdk::GetCreative();
    const bool rewarded = MediationSdk::ShowingKind() == Kind::REWARDED;
    m_cardSerial = MediationSdk::CardSerial();
    m_rewardShown = false;
    // While counting, the number left is at least 1, so 0 never matches it and the first update
    // writes the texts.
    m_shownSeconds = 0;

    RectTransform* root = Cover(rewarded ? "RewardedCard" : "InterstitialCard", m_canvas.Get());
    m_card = root->GetGameObject();
    // The veil takes every hit that misses the card's controls.
    Paint(Cover("Veil", root->GetGameObject()), VEIL, 0.0f, true);
    RectTransform* panel = Place("Panel", root->GetGameObject(), CARD_SIZE, CENTER, {0.0f, 0.0f});
    Paint(panel, CARD, CARD_RADIUS, true)->SetShadow(SHADOW, {0.0f, -22.0f});
    Engine::GameObject* card = panel->GetGameObject();

    RectTransform* art =
        Place("Artwork", card, {ART_SIDE, ART_SIDE}, TOP, {0.0f, -ART_INSET - ART_SIDE / 2.0f});
    // Capturing this is sound because the picture hangs below the overlay's own object and goes
    // with it.
    LazyPaint(
        art, [this] { return Artwork(false); }, true);
    Pressable(art->GetGameObject(), [] { MediationSdk::PressAd(); });

    // 30 + 58 = 88: the centre of a disc 116 wide whose edge is 30 from both sides of the artwork.
    const float corner = 30.0f + RING_SIDE / 2.0f;
    // The close button: a white disc at the top right, there once it may be pressed (after 3 s of
    // an interstitial, at the end of a rewarded video's countdown). While a rewarded video counts
    // down, a quieter dark one at the top left skips it.
    const auto closeButton = [&](const char* name, float side, Vector2 anchor, Vector2 position, bool quiet) {
        RectTransform* close = Place(name, art->GetGameObject(), {side, side}, anchor, position);
        Paint(close, quiet ? BADGE : WHITE, side / 2.0f, true)
            ->SetShadow(quiet ? ColorF::FromRgba(0x00000000) : SHADOW, {0.0f, -6.0f});
        Pressable(close->GetGameObject(), [] { MediationSdk::PressClose(); });
        Write(Cover("Cross", close->GetGameObject()), "\u2715", quiet ? 44 : 54, quiet ? WHITE : INK, true);
        // Starts hidden; UpdateCard shows it when its time comes.
        close->GetGameObject()->SetActive(false);
        return close->GetGameObject();
    };
    m_close = closeButton("CloseButton", RING_SIDE, TOP_RIGHT, {-corner, -corner}, false);
    // Set to null for an interstitial, so that UpdateCard does not touch the last rewarded card's
    // button.
    m_skip = rewarded ? closeButton("SkipButton", 96.0f, TOP_LEFT, {corner, -corner}, true) : nullptr;

    // Same place and size as the close button: the two take turns, as UpdateCard shows one or the
    // other.
    RectTransform* ring =
        Place("Countdown", art->GetGameObject(), {RING_SIDE, RING_SIDE}, TOP_RIGHT, {-corner, -corner});
    auto* ringGraphic = ring->GetGameObject()->AddComponent<MediationRing>();
    ringGraphic->SetRaycastTarget(false);
    ringGraphic->SetThickness(10.0f);
    m_ring = ringGraphic;
    m_ringText = Write(Cover("Seconds", ring->GetGameObject()), "", 50, WHITE, true);
    m_ringObject = ring->GetGameObject();

    RectTransform* badge =
        Place("AdBadge", art->GetGameObject(), {100.0f, 58.0f}, TOP_LEFT, {80.0f, -corner});
    m_badge = badge->GetGameObject();
    Paint(badge, BADGE, 29.0f);
    Write(Cover("Label", badge->GetGameObject()), "Ad", 34, WHITE, true);

    // -24 - 912 = -936 from the top of the card. The rows below are placed from here, so the
    // title's centre is at -1036.
    const float artBottom = -ART_INSET - ART_SIDE;
    Write(Place("Title", card, {CARD_SIZE.x - 80.0f, 110.0f}, TOP, {0.0f, artBottom - 100.0f}),
          creative.title, 88, INK, true);
    Write(Place("Tagline", card, {CARD_SIZE.x - 80.0f, 64.0f}, TOP, {0.0f, artBottom - 186.0f}),
          creative.tagline, 44, SOFT_INK, false);
    if (rewarded) {
        m_progressLabel =
            Write(Place("RewardLabel", card, {CARD_SIZE.x - 80.0f, 64.0f}, TOP, {0.0f, artBottom - 290.0f}),
                  "", 46, INK, true);
        RectTransform* bar = Place("RewardBar", card, BAR, TOP, {0.0f, artBottom - 362.0f});
        Paint(bar, TRACK, BAR.y / 2.0f);
        m_progressFill = Paint(Cover("Fill", bar->GetGameObject()), creative.accent, BAR.y / 2.0f);
        ActionPill(card, {560.0f, 130.0f}, TOP, {0.0f, artBottom - 500.0f}, creative.accent,
                   creative.callToAction, 52);
    } else {
        // Cleared so that they do not point at an earlier rewarded card's widgets.
        m_progressLabel = nullptr;
        m_progressFill = nullptr;
        Write(Place("Rating", card, {CARD_SIZE.x - 80.0f, 56.0f}, TOP, {0.0f, artBottom - 268.0f}),
              "<color=#FFB020>\u2605\u2605\u2605\u2605\u2605</color>  4.8  \u00B7  Free", 40, SOFT_INK, true);
        ActionPill(card, {640.0f, 156.0f}, TOP, {0.0f, artBottom - 420.0f}, creative.accent,
                   creative.callToAction, 60);
    }
    Write(Place("SmallPrint", card, {CARD_SIZE.x - 80.0f, 48.0f}, TOP, {0.0f, -CARD_SIZE.y + 56.0f}),
          ConsentLine(), 30, SOFT_INK, false);
}

void MediationOverlay::UpdateCard() {
    const bool rewarded = MediationSdk::ShowingKind() == Kind::REWARDED;
    const double shown = MediationSdk::ShowingSeconds();
    const double length =
        rewarded ? MediationSdk::REWARDED_COUNTDOWN_SECONDS : MediationSdk::INTERSTITIAL_CLOSE_SECONDS;
    // The SDK decides when counting ends; the time shown only drives the ring, the bar and the
    // interstitial's number.
    const bool counting =
        rewarded ? MediationSdk::RewardCountdownSeconds() > 0 : !MediationSdk::IsCloseButtonShown();
    // With a length of 3 and 0.4 shown, 2.6 rounds up to 3. The tolerance keeps a clock a hair
    // short of a whole second from showing one too many, and the floor of 1 avoids a 0 while the
    // ring is still visible.
    const int left =
        rewarded ? MediationSdk::RewardCountdownSeconds()
                 : std::max(1, static_cast<int>(std::ceil(length - shown - Engine::Time::WAIT_TOLERANCE)));
    if (Engine::GameObject* close = m_close.Get()) {
        close->SetActive(!counting);
    }
    if (Engine::GameObject* skip = m_skip.Get()) {
        skip->SetActive(counting);
    }
    if (Engine::GameObject* badge = m_badge.Get()) {
        // Beside the skip button while there is one, else in the corner.
        const float x = counting && m_skip.Get() != nullptr ? 30.0f + 96.0f + 24.0f + 50.0f + 10.0f : 80.0f;
        // The skip button spans 40 to 136. With x = 210 the badge, 100 wide, starts at 160, which
        // leaves a gap of 24; at 80 it starts at 30. The height set while building is kept.
        RectTransform::Of(badge)->SetAnchoredPosition({x, RectTransform::Of(badge)->GetAnchoredPosition().y});
    }
    if (Engine::GameObject* ring = m_ringObject.Get()) {
        ring->SetActive(counting);
    }
    if (counting) {
        if (MediationRing* ring = m_ring.Get()) {
            // Runs from 1 down to 0 and is set every frame, so the arc moves smoothly while the
            // number steps.
            ring->SetFraction(static_cast<float>(1.0 - shown / length));
        }
        // The texts change once a second; made only then.
        if (Engine::Text* text = m_ringText.Get(); text != nullptr && left != m_shownSeconds) {
            text->SetText(std::to_string(left));
        }
    }
    // An interstitial has no bar or reward label, so only the number shown is recorded.
    if (!rewarded) {
        m_shownSeconds = counting ? left : 0;
        return;
    }
    if (Engine::Image* fill = m_progressFill.Get()) {
        // The card may stay open long after the countdown, so the share is capped at a full bar.
        fill->SetFillAmount(static_cast<float>(std::min(1.0, shown / length)));
        // True only in the first update after the countdown, so the colour changes once.
        if (!counting && !m_rewardShown) {
            fill->SetColor(EARNED);
        }
    }
    if (Engine::Text* label = m_progressLabel.Get()) {
        if (counting) {
            if (left != m_shownSeconds) {
                label->SetText("Reward in " + std::to_string(left) + " s");
            }
        } else if (!m_rewardShown) {
            label->SetText("\u2713 Reward earned");
            label->SetColor(EARNED);
        }
    }
    // Both fields are written last: the ring, the bar and the label above all compare with the
    // previous frame's values, and an earlier write would make the later ones miss the change.
    m_rewardShown = !counting;
    m_shownSeconds = counting ? left : 0;
}

// Sets the contents only; the strip's edge and size come from UpdateBanner in the same Sync.
void MediationOverlay::BuildBanner() {
    const MediationSdk::Creative& creative = MediationSdk::GetCreative();
    RectTransform* strip = RectTransform::Create("Banner", m_canvas.Get());
    // Under any card: the card's veil covers it and takes its taps.
    strip->GetGameObject()->SetAsFirstSibling();
    m_banner = strip->GetGameObject();
    m_bannerBackground = Paint(strip, MediationSdk::BannerBackgroundColor(), 0.0f, true);
    Pressable(strip->GetGameObject(), [] { MediationSdk::PressAd(); });
    Engine::GameObject* object = strip->GetGameObject();

    // The icon takes no hits, so a tap on it lands on the strip, which has the same action.
    LazyPaint(
        Place("Icon", object, {ICON_SIDE, ICON_SIDE}, LEFT, {24.0f + ICON_SIDE / 2.0f, 0.0f}),
        [this] { return Artwork(true); }, false);
    // 24 + 128 + 28 = 180, the left edge shared by the tag and the tagline. Positions are centres,
    // so each adds half its width: the tag 31, the tagline 280.
    const float textLeft = 24.0f + ICON_SIDE + 28.0f;
    RectTransform* tag = Place("AdBadge", object, {62.0f, 38.0f}, LEFT, {textLeft + 31.0f, 30.0f});
    Paint(tag, creative.accent, 10.0f);
    Write(Cover("Label", tag->GetGameObject()), "Ad", 26, INK, true);
    // The title starts at 180 + 78 = 258, after the tag, which ends at 242; 210 is half its width.
    Write(Place("Title", object, {420.0f, 56.0f}, LEFT, {textLeft + 78.0f + 210.0f, 30.0f}), creative.title,
          42, WHITE, true, Engine::HorizontalAlign::Left);
    Write(Place("Tagline", object, {560.0f, 46.0f}, LEFT, {textLeft + 280.0f, -30.0f}), creative.tagline, 32,
          BANNER_SOFT, false, Engine::HorizontalAlign::Left);
    ActionPill(object, {250.0f, 100.0f}, RIGHT, {-24.0f - 125.0f, 0.0f}, creative.accent,
               creative.callToAction, 36);
}

// Read again every frame, so a new position or colour applies to a strip already showing. The
// caller has checked that the strip exists.
void MediationOverlay::UpdateBanner() {
    RectTransform* strip = RectTransform::Of(m_banner.Get());
    const bool top = MediationSdk::BannerStripPosition() == MediationSdk::BannerPosition::TOP_CENTER;
    const float edge = top ? 1.0f : 0.0f;
    // The anchors span the full width at one edge, so a width delta of 0 means as wide as the
    // canvas. The pivot sits on the same edge, so the height grows inwards.
    strip->SetAnchors({0.0f, edge}, {1.0f, edge});
    strip->SetPivot({0.5f, edge});
    strip->SetSizeDelta({0.0f, BANNER_HEIGHT});
    strip->SetAnchoredPosition({0.0f, 0.0f});
    if (Engine::Image* background = m_bannerBackground.Get()) {
        background->SetColor(MediationSdk::BannerBackgroundColor());
    }
}

} // namespace Platform
