/*
 * Runs the level-up gift: a box drops in, opens on a tap, and the player equips the item, keeps it
 * for later or swaps it once for watching a video. Config chooses the item and starts the reveal,
 * and OnUnlockItemPressed opens the box and sets up the buttons. Equip and OnClosePressed both
 * book the gift through Give and leave through PlayExit and CloseStep, which calls the owner back.
 * The button handlers share m_isUnlockAnimPlaying as a busy flag, and m_closing makes the end
 * final, so a gift is not booked twice.
 */
#include "economy/XPRewardScreen.h"

#include "backend/MutationHistoryManager.h"
#include "core/SaveDataManager.h"
#include "economy/CustomisationPreview.h"
#include "economy/InventoryItemManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/ItemRarity.h"
#include "economy/ProductManager.h"
#include "economy/RewardedVideos.h"
#include "economy/XPBar.h"
#include "economy/XPManager.h"
#include "engagement/NotificationEvents.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "monetisation/Dispatcher.h"
#include "settings/SettingsHooks.h"
#include "shell/PopupBase.h"
#include "shell/PopupNoConnection.h"
#include "shell/TextManager.h"
#include "shell/UIAnimator.h"
#include "shell/UIEvents.h"
#include "shell/WidgetKit.h"

namespace {

using Core::Utils::SaveDataManager;
using Core::XP::XPManager;

// An empty key gives empty text without a lookup.
std::string Text(const std::string& key) {
    return key.empty() ? std::string() : Core::Localisation::TextManager::Get(key);
}

std::string Placed(std::string format, const std::string& first, const std::string& second) {
    // Fills the first {0} and then the first {1}: "{0} {1}" with Rare and Hat gives "Rare Hat". If
    // the format lacks a mark, its value is left out.
    for (const auto& [mark, value] : {std::pair{"{0}", first}, std::pair{"{1}", second}}) {
        if (const auto at = format.find(mark); at != std::string::npos) {
            // 3 is the length of a mark such as {0}.
            format.replace(at, 3, value);
        }
    }
    return format;
}

constexpr const char* REVEAL_CLIP = "anim/Gift_Drop";
constexpr const char* ATTRACT_CLIP = "anim/Gift_Attract";
constexpr const char* OPEN_CLIP = "anim/Gift_Open";
constexpr const char* EXIT_CLIP = "anim/Popup_Outro";

// The big gift box: body, lid, ribbon and bow, in the box colour.
Engine::GameObject* GiftBox(Engine::GameObject* parent, float side) {
    using namespace WidgetKit;
    constexpr ColorF BOX = ColorF::FromRgba(0xE5484DFF);
    constexpr ColorF BOX_DARK = ColorF::FromRgba(0xB8323AFF);
    constexpr ColorF LID = ColorF::FromRgba(0xF06A6EFF);
    // The parts below are fractions of side, so the box scales as a whole. Its centre at y 160 is
    // also that of the halo and the prize, which keeps the three aligned.
    RectTransform* root = Rect("Box", parent, {{side, side}, {0.0f, 160.0f}});
    Engine::GameObject* box = root->GetGameObject();
    box->AddComponent<Engine::CanvasGroup>();
    Paint(Rect("Shadow", box, {{side * 0.8f, side * 0.1f}, {0.0f, -side * 0.47f}}), SOFT_SHADOW,
          side * 0.05f);
    Paint(Rect("Body", box, {{side * 0.78f, side * 0.56f}, {0.0f, -side * 0.16f}}), BOX, side * 0.06f)
        ->SetShadow(BOX_DARK, {0.0f, -side * 0.03f});
    // Lid and body overlap so that no gap shows between them. For side 520 the body's top edge is
    // at -83.2 + 145.6 = 62.4 and the lid's lower edge at 83.2 - 52 = 31.2.
    Paint(Rect("Lid", box, {{side * 0.9f, side * 0.2f}, {0.0f, side * 0.16f}}), LID, side * 0.05f)
        ->SetShadow(SHADOW, {0.0f, -side * 0.02f});
    Paint(Rect("RibbonBody", box, {{side * 0.15f, side * 0.56f}, {0.0f, -side * 0.16f}}), GOLD);
    Paint(Rect("RibbonLid", box, {{side * 0.17f, side * 0.2f}, {0.0f, side * 0.16f}}), GOLD);
    Paint(Rect("BowLeft", box, {{side * 0.26f, side * 0.19f}, {-side * 0.13f, side * 0.34f}}), GOLD,
          side * 0.095f);
    Paint(Rect("BowRight", box, {{side * 0.26f, side * 0.19f}, {side * 0.13f, side * 0.34f}}), GOLD,
          side * 0.095f);
    Paint(Rect("Knot", box, {{side * 0.12f, side * 0.12f}, {0.0f, side * 0.3f}}),
          ColorF::FromRgba(0xE8A920FF), side * 0.06f);
    return box;
}

Engine::GameObject* BuildXPRewardScreen() {
    using namespace WidgetKit;
    RectTransform* root = ScreenRoot("XPRewardScreen");
    Engine::GameObject* object = root->GetGameObject();
    root->GetGameObject()->AddComponent<Engine::CanvasGroup>();
    auto* screen = object->AddComponent<XPRewardScreen>();
    screen->m_screenID = ScreenID::XP_REWARD_SCREEN;

    auto* animator = object->AddComponent<Engine::Animator>();
    auto* ui = object->AddComponent<UI::UIAnimator>();
    ui->SetAnimator(animator);
    // Both colours have their own state names but share the four clips. Each state goes to the
    // animator with its clip and to the UIAnimator by name, because PlayState works through the
    // latter; a new state needs both.
    for (auto colour : {XPRewardScreen::BoxColours::YELLOW, XPRewardScreen::BoxColours::PINK}) {
        animator->AddState(XPRewardScreen::RevealState(colour), REVEAL_CLIP);
        animator->AddState(XPRewardScreen::AttractState(colour), ATTRACT_CLIP);
        animator->AddState(XPRewardScreen::OpenState(colour), OPEN_CLIP);
        animator->AddState(XPRewardScreen::ExitState(colour), EXIT_CLIP);
        for (const char* state : {XPRewardScreen::RevealState(colour), XPRewardScreen::AttractState(colour),
                                  XPRewardScreen::OpenState(colour), XPRewardScreen::ExitState(colour)}) {
            ui->AddState(state);
        }
    }
    screen->m_uiAnimator = ui;

    // A soft halo behind the gift.
    Paint(Rect("Halo", object, {{860.0f, 860.0f}, {0.0f, 160.0f}}), ColorF::FromRgba(0xFFC93C1C), 430.0f);
    Paint(Rect("HaloInner", object, {{660.0f, 660.0f}, {0.0f, 160.0f}}), ColorF::FromRgba(0xFFC93C26),
          330.0f);

    Label(Rect("Title", object, {{1000.0f, 150.0f}, {0.0f, -250.0f}, TOP}), "XPRewardScreen.Title",
          {110, WHITE, Engine::FontFace::Bold})
        ->SetShadow(SHADOW, {0.0f, -8.0f});
    RectTransform* level = Rect("LevelBadge", object, {{360.0f, 90.0f}, {0.0f, -380.0f}, TOP});
    Paint(level, GOLD, 45.0f)->SetShadow(SHADOW, {0.0f, -6.0f});
    screen->m_levelText =
        Label(Fill("Text", level->GetGameObject()), Caption::Plain(""), {46, INK, Engine::FontFace::Bold});

    // The prize, hidden in the box until it opens.
    RectTransform* prize = Rect("Prize", object, {{500.0f, 500.0f}, {0.0f, 160.0f}});
    prize->GetGameObject()->AddComponent<Engine::CanvasGroup>();
    Paint(prize, CARD, 60.0f)->SetShadow(SHADOW, {0.0f, -12.0f});
    screen->m_cupImage = prize->GetGameObject();
    // Stays inactive until OnUnlockItemPressed. SetItem can fill it before that, as it reaches it
    // through m_cupImage.
    prize->GetGameObject()->SetActive(false);

    // Made after the prize, so it comes later among the siblings and lies over it.
    screen->m_box = GiftBox(object, 520.0f);
    auto* boxButton = screen->m_box->AddComponent<Engine::Button>();
    // A fully transparent fill gives the button a touch area over the whole box square, not just
    // over the painted parts.
    Surface(Fill("Touch", screen->m_box.Get()), ColorF::FromRgba(0x00000000));
    (void)boxButton;
    OnClick(screen->m_box->GetComponent<Engine::Button>(), screen, &XPRewardScreen::OnUnlockItemPressed);

    screen->m_tapHint = Label(Rect("TapHint", object, {{900.0f, 80.0f}, {0.0f, -250.0f}}),
                              "XPRewardScreen.TapToOpen", {50, NEUTRAL, Engine::FontFace::Bold})
                            ->GetGameObject();
    screen->m_cupName = Label(Rect("ItemName", object, {{1000.0f, 110.0f}, {0.0f, -190.0f}}),
                              Caption::Plain(""), {76, WHITE, Engine::FontFace::Bold});
    screen->m_cupName->SetShadow(SHADOW, {0.0f, -6.0f});
    screen->m_chanceText = Label(Rect("Chance", object, {{1000.0f, 70.0f}, {0.0f, -280.0f}}),
                                 Caption::Plain(""), {46, GOLD, Engine::FontFace::Bold});
    // Both tell what is inside: they show once the box has opened.
    screen->m_cupName->GetGameObject()->SetActive(false);
    screen->m_chanceText->GetGameObject()->SetActive(false);

    // The choices, shown once the box has opened.
    RectTransform* group = Rect("Buttons", object, {{1000.0f, 360.0f}, {0.0f, 300.0f}, BOTTOM});
    Engine::GameObject* buttons = group->GetGameObject();
    screen->m_buttonsGroup = buttons;
    Pill equip = PillButton("EquipButton", buttons, {{600.0f, 160.0f}, {0.0f, 90.0f}}, CONFIRM,
                            "XPRewardScreen.Equip", 66);
    OnClick(equip.button, screen, &XPRewardScreen::OnEquipPressed);
    screen->m_equipButton = equip.Object();
    // A child of the equip button, so it is out of sight whenever the button is; its own state is
    // set by SetVideoIcon and ApplyLaterRule.
    RectTransform* video = Rect("VideoIcon", equip.Object(), {{84.0f, 60.0f}, {-70.0f, 0.0f}, RIGHT});
    Paint(video, WHITE, 14.0f);
    Paint(Rect("Play", video->GetGameObject(), {{24.0f, 24.0f}}), POSITIVE, 12.0f);
    screen->m_equipButtonVideoIcon = video->GetGameObject();
    // Later and reroll are 420 wide and sit at -220 and 220, which leaves 20 between them.
    // ArrangeButtons uses the same -220, so the two places have to change together.
    Pill later = PillButton("LaterButton", buttons, {{420.0f, 120.0f}, {-220.0f, -90.0f}}, SECONDARY,
                            "XPRewardScreen.Later", 48);
    OnClick(later.button, screen, &XPRewardScreen::OnClosePressed);
    screen->m_laterButton = later.Object();
    Pill reroll = PillButton("RerollButton", buttons, {{420.0f, 120.0f}, {220.0f, -90.0f}}, QUIET,
                             "XPRewardScreen.Reroll", 48);
    OnClick(reroll.button, screen, &XPRewardScreen::OnRerollPressed);
    screen->m_rerollButton = reroll.Object();
    buttons->SetActive(false);
    // Hangs on the screen and not on the buttons group, so it can show while the group is still
    // hidden.
    Pill noThanks = PillButton("NoThanksButton", object, {{420.0f, 110.0f}, {0.0f, 140.0f}, BOTTOM}, QUIET,
                               "XPRewardScreen.NoThanks", 44);
    OnClick(noThanks.button, screen, &XPRewardScreen::OnNoThanksPressed);
    screen->m_noThanksButton = noThanks.Object();
    return object;
}

} // namespace

// These four functions give the names under which the builder registers the states, and PlayState
// is called with the same ones, so a name changes in one place.
const char* XPRewardScreen::RevealState(BoxColours colour) {
    return colour == BoxColours::PINK ? "PinkXPRewardSequenceReveal" : "XPRewardSequenceReveal";
}
const char* XPRewardScreen::AttractState(BoxColours colour) {
    return colour == BoxColours::PINK ? "PinkXPBoxAttractLoop" : "XPBoxAttractLoop";
}
const char* XPRewardScreen::OpenState(BoxColours colour) {
    return colour == BoxColours::PINK ? "PinkRewardOpen" : "RewardOpen";
}
const char* XPRewardScreen::ExitState(BoxColours colour) {
    return colour == BoxColours::PINK ? "PinkXPRewardSequenceExit" : "XPRewardSequenceExit";
}

void XPRewardScreen::RegisterTemplate() {
    // Has to run before the screen is instantiated from TEMPLATE_PATH.
    Engine::Resources::RegisterTemplate(TEMPLATE_PATH, BuildXPRewardScreen);
}

bool XPRewardScreen::Connected() {
    // Without a HasConnection hook the player counts as online.
    return !HasConnection || HasConnection();
}

bool XPRewardScreen::HasNoAds() {
    // A hook, when set, decides alone and the product manager is not asked. With neither of them,
    // ads count as not removed.
    if (Tarvo::SettingsHooks::Current().hasPurchasedNoAds) {
        return Tarvo::SettingsHooks::Current().HasPurchasedNoAds();
    }
    auto* products =
        Tarvo::Market::ProductManager::IsInitialized() ? Tarvo::Market::ProductManager::Instance() : nullptr;
    return products != nullptr && products->HasPurchasedNoAds();
}

void XPRewardScreen::Show(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    // The reference may be empty or its object gone, so callers need no test of their own.
    if (Engine::GameObject* live = object.Get()) {
        live->SetActive(shown);
    }
}

void XPRewardScreen::PlayState(const char* state, std::function<void()> onFinished) {
    UI::UIAnimator* animator = m_uiAnimator.Get();
    // Without an animator, or while the screen is inactive, no clip would run to its end, so the
    // callback runs at once to keep the sequence going. That is before PlayState returns: callers
    // have to set their flags first.
    if (animator == nullptr || !GetGameObject()->IsActiveInHierarchy()) {
        if (onFinished) {
            onFinished();
        }
        return;
    }
    animator->PlayAnimation(state, std::move(onFinished));
}

// Expects a fresh screen. m_hasOpened, m_closing and m_rerolled are not set back here, so after a
// first gift the same object would ignore taps on the box.
void XPRewardScreen::Config(std::function<void()> closeScreenCallBack, const std::string& itemToGivePlayer,
                            bool shouldEquipBeFree, bool showRerollButton) {
    const auto settings = XPBar::CurrentSettings();
    m_watchVideoToEquip = settings && settings->watchVideoToEquip;
    m_shouldEquipBeFree = shouldEquipBeFree;
    SetVideoIcon();
    m_closeCallback = std::move(closeScreenCallBack);
    m_shouldShowReollButton = showRerollButton;
    PlayAudioClip(AUDIO_GIFT_BOX_FALLS);
    UIEvents::SendXPRewardOpened();

    std::string clientID = itemToGivePlayer;
    // An empty id asks the screen to draw the gift itself. It counts as a first draw, so the
    // level's override applies.
    if (clientID.empty()) {
        if (XPManager* xp = XPManager::Instance()) {
            clientID = xp->CalculateItemToUnlock("", false).value_or("");
        }
    }
    SetItem(clientID);
    if (Engine::Text* level = m_levelText.Get()) {
        XPManager* xp = XPManager::Instance();
        level->SetText(
            Placed(Text("XPRewardScreen.Level"), std::to_string(xp != nullptr ? xp->GetLevel() : 1), ""));
    }
    // Has to come before PlayState, whose callback may run at once. Set afterwards, the flag would
    // stay on and the box could not be opened.
    m_isUnlockAnimPlaying = true;
    // The callback holds a Ref and not this, since the screen can be destroyed while the clip
    // plays.
    Engine::Ref<XPRewardScreen> self(this);
    PlayState(RevealState(m_boxColour), [self] {
        if (XPRewardScreen* screen = self.Get()) {
            screen->PlayState(AttractState(screen->m_boxColour), nullptr);
            screen->m_isUnlockAnimPlaying = false;
        }
    });
}

void XPRewardScreen::SetItem(const std::string& clientID) {
    InventoryItemThemeManager* themes =
        InventoryItemThemeManager::IsInitialized() ? InventoryItemThemeManager::Instance() : nullptr;
    const InventoryItemAccessor* info = themes != nullptr ? themes->GetItemInformation(clientID) : nullptr;
    auto* inventory = Tarvo::Market::InventoryItemManager::IsInitialized()
                          ? Tarvo::Market::InventoryItemManager::Instance()
                          : nullptr;
    m_item = inventory != nullptr ? inventory->GetInventoryItemWithClientID(clientID) : nullptr;
    // Kept as a copy, so later steps do not depend on the theme manager's entry. Without an entry
    // it is blank, and its empty clientID makes Equip skip the equipping and OnClosePressed skip
    // the notification.
    m_itemInfo = info != nullptr ? *info : InventoryItemAccessor{};
    // The picture and the texts keep their former content in this case.
    if (info == nullptr) {
        return;
    }
    if (Engine::GameObject* picture = m_cupImage.Get()) {
        // The old picture also has to give up its name: it exists until the frame ends, and the
        // next SetItem must find the new one under "Picture".
        if (Engine::GameObject* old = picture->FindChild("Picture")) {
            // Destruction waits for the frame's end; hidden now, the new picture shows alone.
            old->SetName("OldPicture");
            old->SetActive(false);
            Engine::Object::Destroy(old);
        }
        CustomisationPreview::Build("Picture", picture, {{380.0f, 380.0f}}, info);
    }
    if (Engine::Text* name = m_cupName.Get()) {
        name->SetText(Text(info->localisationKey));
    }
    if (Engine::Text* chance = m_chanceText.Get()) {
        std::string rarity;
        if (inventory != nullptr) {
            if (const auto found = inventory->GetInventoryItemRarietyWithClientID(clientID);
                found && found->name) {
                rarity = Text(*found->name);
                // Falls back to the raw rarity name when the lookup yields no text.
                if (rarity.empty()) {
                    rarity = *found->name;
                }
            }
        }
        chance->SetText(
            Placed(Text("XPRewardScreen.RarityItem"), rarity, Text(info->categoryLocalisationKey)));
    }
    SetVideoIcon();
}

void XPRewardScreen::SetVideoIcon() {
    if (m_equipButtonVideoIcon.Get() == nullptr) {
        return;
    }
    // These are the conditions of NeedsVideoToEquip without the connection and the later button;
    // ApplyLaterRule hides the icon when that button is missing. A change to the shared conditions
    // belongs in both places.
    Show(m_equipButtonVideoIcon, m_watchVideoToEquip && !m_shouldEquipBeFree && !HasNoAds());
}

void XPRewardScreen::ApplyRerollRule() {
    XPManager* xp = XPManager::Instance();
    // The gift on show is not booked yet and still counts as left, so a count of 1 means there is
    // nothing to swap it for.
    const bool hide = !m_shouldShowReollButton || xp == nullptr || xp->NumberOfItemsLeftToUnlock() < 2 ||
                      m_rerolled || !Connected();
    // The rule hides and does not show, so running it again cannot bring back a button that was
    // hidden earlier.
    if (hide) {
        Show(m_rerollButton, false);
    }
}

void XPRewardScreen::ApplyLaterRule() {
    const auto settings = XPBar::CurrentSettings();
    const int delay = settings ? settings->delayLaterButtonForXLevels : 0;
    // With a delay of 3, the counts 0, 1 and 2 hide the button for the first three gifts. Give has
    // raised the count to 3 by the fourth, which shows it.
    if (SaveDataManager::GetLong(NUMBER_OF_PRIZE_UNLOCKS, 0) < delay) {
        Show(m_laterButton, false);
        m_wasEquipLaterShown = false;
        // Without the later button, equipping must not cost a video. NeedsVideoToEquip reads
        // m_wasEquipLaterShown to the same end.
        Show(m_equipButtonVideoIcon, false);
    } else {
        Show(m_laterButton, true);
        m_wasEquipLaterShown = true;
    }
}

void XPRewardScreen::ArrangeButtons() {
    Engine::GameObject* later = m_laterButton.Get();
    const Engine::GameObject* reroll = m_rerollButton.Get();
    if (later == nullptr) {
        return;
    }
    // Alone, the later button sits in the middle.
    const bool pair = reroll != nullptr && reroll->IsActiveSelf();
    if (auto* rect = later->GetComponent<Engine::RectTransform>()) {
        rect->SetAnchoredPosition({pair ? -220.0f : 0.0f, rect->GetAnchoredPosition().y});
    }
}

void XPRewardScreen::OnUnlockItemPressed() {
    // m_hasOpened stays set after the clip, so further taps on the box do nothing.
    if (m_isUnlockAnimPlaying || m_hasOpened || m_closing) {
        return;
    }
    PlayAudioClip(AUDIO_GIFT_BOX_SQUEEZE);
    m_isUnlockAnimPlaying = true;
    m_hasOpened = true;
    Show(m_tapHint, false);
    Show(m_cupImage, true);
    Engine::Ref<XPRewardScreen> self(this);
    // The box is removed when the clip is over. The buttons already appear while it plays, but the
    // busy flag keeps their handlers from acting until then.
    PlayState(OpenState(m_boxColour), [self] {
        if (XPRewardScreen* screen = self.Get()) {
            Show(screen->m_box, false);
            screen->m_isUnlockAnimPlaying = false;
        }
    });
    const auto settings = XPBar::CurrentSettings();
    if (settings && settings->twoStageUnlockReroll) {
        ApplyRerollRule();
    }
    Show(m_noThanksButton, false);
    ApplyLaterRule();
    Show(m_equipButton, true);
    ApplyRerollRule();
    ArrangeButtons();
    Show(m_buttonsGroup, true);
    for (Engine::Text* text : {m_cupName.Get(), m_chanceText.Get()}) {
        if (text != nullptr) {
            text->GetGameObject()->SetActive(true);
        }
    }
}

bool XPRewardScreen::NeedsVideoToEquip() const {
    // Offline the player equips without a video, since none could be loaded. The later button has
    // to be on show, so that there is a way out without watching.
    return m_watchVideoToEquip && m_wasEquipLaterShown && !HasNoAds() && Connected() && !m_shouldEquipBeFree;
}

void XPRewardScreen::SendPrizeAwarded(bool equip) const {
    XPManager* xp = XPManager::Instance();
    const auto settings = XPBar::CurrentSettings();
    Core::Analytics::Dispatcher::SendEvent(
        "prize_awarded",
        {{"xp_level", static_cast<std::int64_t>(xp != nullptr ? xp->GetLevel() : 0)},
         {"product_id", m_itemInfo.clientID},
         {"equip", static_cast<std::int64_t>(equip ? 1 : 0)},
         {"later_shown", static_cast<std::int64_t>(m_wasEquipLaterShown ? 1 : 0)},
         {"unlock_offered", settings && settings->twoStageUnlockReroll ? "two_step" : "default"}});
}

void XPRewardScreen::Give() {
    // Equip and OnClosePressed set m_closing before they come here, which keeps this to once per
    // gift.
    if (m_item && m_item->code) {
        if (Tarvo::MutationHistoryManager* ledger = Tarvo::MutationHistoryManager::Instance()) {
            // A refusal is just logged: the screen still closes and the count below still rises.
            if (!ledger->DoInventoryTransaction(*m_item->code, 1)) {
                Engine::Log::Warning("XPRewardScreen: the ledger did not take the gift " + *m_item->code);
            }
        }
    }
    // ApplyLaterRule compares this count with its delay. Gifts without an item or a code are
    // counted too.
    SaveDataManager::SetLong(NUMBER_OF_PRIZE_UNLOCKS,
                             SaveDataManager::GetLong(NUMBER_OF_PRIZE_UNLOCKS, 0) + 1);
}

void XPRewardScreen::OnEquipPressed() {
    if (m_isUnlockAnimPlaying || m_closing) {
        return;
    }
    m_isUnlockAnimPlaying = true;
    PlayAudioClip(AUDIO_ITEM_EQUIPPED);
    SendPrizeAwarded(m_didEquip);
    if (!NeedsVideoToEquip()) {
        Equip();
        return;
    }
    // If the video is not finished, nothing is given and the button can be pressed again.
    ShowVideo(REWARD_SCREEN_EQUIP_REWARD_AD, [](XPRewardScreen& screen) {
        // ShowVideo has just cleared the flag; setting it again blocks taps while the screen
        // closes.
        screen.m_isUnlockAnimPlaying = true;
        screen.Equip();
    });
}

void XPRewardScreen::ShowVideo(const char* placement, std::function<void(XPRewardScreen&)> onFinished) {
    Engine::Ref<XPRewardScreen> self(this);
    RewardedVideos::Show(
        [self, onFinished = std::move(onFinished)](RewardedVideos::VideoResult result) {
            XPRewardScreen* screen = self.Get();
            // The screen may be gone by the time the video ends; the result is then dropped.
            if (screen == nullptr) {
                return;
            }
            // Usable again whatever the video did.
            screen->m_isUnlockAnimPlaying = false;
            // Any other result gives nothing and just leaves the screen usable.
            if (result == RewardedVideos::VideoResult::Finished) {
                onFinished(*screen);
            }
        },
        placement);
}

void XPRewardScreen::Equip() {
    m_didEquip = true;
    // Set ahead of the calls below, so that no other button can start a second ending.
    m_closing = true;
    SendPrizeAwarded(true);
    // The gift is booked before EquipItem, so that ownership is recorded before the item is put
    // on.
    Give();
    if (InventoryItemThemeManager::IsInitialized() && !m_itemInfo.clientID.empty()) {
        InventoryItemThemeManager::Instance()->EquipItem(m_itemInfo.clientID, "");
    }
    // When PlayState finds no clip to play, this runs CloseStep at once, and the closed event then
    // precedes the equip event below.
    PlayExit();
    UIEvents::SendXPRewardEquip(m_itemInfo.category);
    Core::Analytics::Dispatcher::SendEvent("costmetics_changed", "location", "game");
}

void XPRewardScreen::OnClosePressed() {
    if (m_isUnlockAnimPlaying || m_closing) {
        return;
    }
    m_isUnlockAnimPlaying = true;
    m_closing = true;
    PlayAudioClip(AUDIO_BACK);
    m_didEquip = false;
    SendPrizeAwarded(false);
    Give();
    if (!m_itemInfo.clientID.empty()) {
        // Sent when the item goes to the inventory unused; Equip sends no such event.
        Core::Notifications::NotificationEvents::SendAddLocalNotificationEvent(m_itemInfo.clientID,
                                                                               INVENTORY);
    }
    PlayExit();
}

void XPRewardScreen::PlayExit() {
    Engine::Ref<XPRewardScreen> self(this);
    // Both endings pass through here, so the owner is called back after the exit clip and not at
    // the press.
    PlayState(ExitState(m_boxColour), [self] {
        if (XPRewardScreen* screen = self.Get()) {
            screen->CloseStep();
        }
    });
}

void XPRewardScreen::CloseStep() {
    UIEvents::SendXPRewardClosed();
    // True after a finished reroll video, even if DrawNewGift found no other item and kept the
    // first.
    if (m_rerolled) {
        const auto settings = XPBar::CurrentSettings();
        Core::Analytics::Dispatcher::SendEvent(
            "prize_reroll",
            {{"product_id_new", m_itemInfo.clientID},
             {"product_id_old", m_oldClientIDOfReward},
             {"equip", static_cast<std::int64_t>(m_didEquip ? 1 : 0)},
             {"unlock_offered", settings && settings->twoStageUnlockReroll ? "two_step" : "default"}});
    }
    // Moved out and cleared before the call, so it runs at most once, and code it calls can store
    // a new callback without destroying the function that is running.
    if (auto callback = std::move(m_closeCallback)) {
        m_closeCallback = nullptr;
        callback();
    }
}

void XPRewardScreen::OnRerollPressed() {
    // Tested ahead of the busy flag, so an offline tap brings up the popup even while a clip
    // plays.
    if (!Connected()) {
        Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
        return;
    }
    if (m_rerolled || m_isUnlockAnimPlaying || m_closing) {
        return;
    }
    m_isUnlockAnimPlaying = true;
    ShowVideo(REWARD_REROLL, [](XPRewardScreen& screen) {
        screen.PlayAudioClip(AUDIO_XP_REROLL);
        // Set when the video is finished and not at the press, so an unfinished video leaves the
        // reroll available.
        screen.m_rerolled = true;
        // Busy until the new gift shows, so a tap in between cannot take the old one.
        screen.m_isUnlockAnimPlaying = true;
        screen.CallLater(&XPRewardScreen::DrawNewGift, DELAY_AFTER_REROLL_BUTTON_PRESSED);
    });
}

void XPRewardScreen::DrawNewGift() {
    // Cleared first, so that the early return below leaves the buttons usable too.
    m_isUnlockAnimPlaying = false;
    XPManager* xp = XPManager::Instance();
    // The gift on show is passed as the one to avoid, and true skips the level's override.
    const std::optional<std::string> next =
        xp != nullptr ? xp->CalculateItemToUnlock(m_itemInfo.clientID, true) : std::nullopt;
    // Hidden before ArrangeButtons, which then moves the later button to the middle.
    Show(m_rerollButton, false);
    ArrangeButtons();
    // Without another item to give the first gift stays.
    if (!next || *next == m_itemInfo.clientID) {
        return;
    }
    // Stored before SetItem overwrites m_itemInfo, because CloseStep reports both the old and the
    // new id.
    m_oldClientIDOfReward = m_itemInfo.clientID;
    SetItem(*next);
}

void XPRewardScreen::OnNoThanksPressed() {
    if (m_isUnlockAnimPlaying || m_closing) {
        return;
    }
    PlayAudioClip(AUDIO_NO_THANKS);
    // Turning the offer down removes the reroll for good and leaves equip and, if its delay has
    // passed, later. This comes before ArrangeButtons so that later is centred.
    Show(m_rerollButton, false);
    Show(m_noThanksButton, false);
    ApplyLaterRule();
    Show(m_equipButton, true);
    ArrangeButtons();
    Show(m_buttonsGroup, true);
}
