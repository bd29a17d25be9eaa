/*
 * Builds the widget trees of the economy's popups and small widgets in code and registers them as
 * templates. Each builder makes a root, adds the component that runs it, then creates the
 * children, storing in the component's fields those it needs later and wiring the buttons to its
 * methods. Register ties each builder to the path its template is loaded by. The texts and
 * pictures set here are starting values for the components to replace.
 */
#include "economy/EconomyTemplates.h"

#include "economy/CoinWidget.h"
#include "economy/CustomiseScreen.h"
#include "economy/FeatureSell.h"
#include "economy/LivesReadout.h"
#include "economy/MissionWidget.h"
#include "economy/PopupCoinShop.h"
#include "economy/PopupNoLives.h"
#include "economy/PopupSpendCoins.h"
#include "economy/PopupSubscriptionFullScreen.h"
#include "economy/ShopScreenTemplate.h"
#include "economy/SubscriptionManager.h"
#include "economy/XPBar.h"
#include "economy/XPRewardScreen.h"
#include "engine/Resources.h"
#include "shell/WidgetKit.h"

namespace {

using namespace WidgetKit;
using Engine::GameObject;

// The main colours of the heart and the coin have darker shades, drawn slightly lower to give a
// raised edge.
constexpr ColorF HEART = ColorF::FromRgba(0xF0506EFF);
constexpr ColorF HEART_SHADE = ColorF::FromRgba(0xB8324FFF);
constexpr ColorF COIN_SHADE = ColorF::FromRgba(0xC98A12FF);
constexpr ColorF COIN_LIGHT = ColorF::FromRgba(0xFFDD73FF);

// A gold coin of the given side.
RectTransform* CoinIcon(const std::string& name, GameObject* parent, const Place& place) {
    RectTransform* coin = Rect(name, parent, place);
    // Only the width is read, so the place should be square. For a side of 100 the rim sits 6
    // lower, the face fills the full 100 and the inner disc is 62 wide.
    const float side = place.size.x;
    Paint(Rect("Rim", coin->GetGameObject(), {{side, side}, {0.0f, -side * 0.06f}}), COIN_SHADE, side / 2);
    Paint(Rect("Face", coin->GetGameObject(), {{side, side}}), GOLD, side / 2);
    Paint(Rect("Inner", coin->GetGameObject(), {{side * 0.62f, side * 0.62f}}), COIN_LIGHT, side * 0.31f);
    return coin;
}

GameObject* BuildCoinWidget() {
    RectTransform* root = Rect("CoinWidget", nullptr, {{380.0f, 120.0f}});
    // The component must exist before the button is wired, because OnClick takes its pointer. The
    // other builders keep the same order.
    auto* widget = root->GetGameObject()->AddComponent<CoinWidget>();
    // The button has no caption of its own; the coin, the balance and the plus are laid out on the
    // root beside it.
    Pill pill = PillButton("Button", root->GetGameObject(), {{380.0f, 110.0f}}, QUIET, Caption::Plain(""));
    OnClick(pill.button, widget, &CoinWidget::OnButtonPress);
    RectTransform* icon = CoinIcon("Coin", root->GetGameObject(), {{96.0f, 96.0f}, {-150.0f, 4.0f}});
    // The icon's transform also serves as m_coinSpawn, so moving the icon moves that point too.
    widget->m_coinSpawn = icon;
    widget->m_balanceText = Label(Rect("Balance", root->GetGameObject(), {{220.0f, 100.0f}, {10.0f, 0.0f}}),
                                  Caption::Plain("0"), {58, WHITE, Engine::FontFace::Bold});
    // A side of 76 with a radius of 38 gives a circle; the sign on it is raised by 3.
    RectTransform* plus = Rect("Plus", root->GetGameObject(), {{76.0f, 76.0f}, {148.0f, 0.0f}});
    Paint(plus, POSITIVE, 38.0f);
    Label(Rect("PlusText", plus->GetGameObject(), {{76.0f, 76.0f}, {0.0f, 3.0f}}), Caption::Plain("+"),
          {60, WHITE, Engine::FontFace::Bold});
    return root->GetGameObject();
}

GameObject* BuildPopupCoinShop() {
    Card frame = PopupCard("PopUpShopAndOutOfCoins", 1100.0f, "CoinShop.TitleShop", "CoinShop.Balance");
    auto* popup = frame.root->AddComponent<PopupCoinShop>();
    popup->m_titleText = frame.title;
    // Moves the body text up from where PopupCard put it, to leave room for the balance and the
    // video row below.
    frame.body->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, 300.0f});
    CoinIcon("BalanceCoin", frame.card, {{110.0f, 110.0f}, {-150.0f, 170.0f}});
    // The figure starts at 0 and is stored in m_currentCoinTotal, so the popup can write the real
    // total.
    popup->m_currentCoinTotal = Label(Rect("Balance", frame.card, {{360.0f, 120.0f}, {70.0f, 170.0f}}),
                                      Caption::Plain("0"), {88, INK, Engine::FontFace::Bold});

    // The video row: a panel with the reward and its button.
    RectTransform* row = Rect("WatchVideoRow", frame.card, {{760.0f, 330.0f}, {0.0f, -120.0f}});
    Paint(row, NEUTRAL, 40.0f);
    // The whole row is handed over, so the popup can treat the panel, the reward and the button as
    // one object.
    popup->m_watchVideoObject = row->GetGameObject();
    CoinIcon("RewardCoin", row->GetGameObject(), {{84.0f, 84.0f}, {-120.0f, 80.0f}});
    // Starts empty, as the size of the reward isn't known when the template is built.
    popup->m_watchVideoCoinsRewardText =
        Label(Rect("Reward", row->GetGameObject(), {{300.0f, 100.0f}, {60.0f, 80.0f}}), Caption::Plain(""),
              {68, INK, Engine::FontFace::Bold});
    Pill video = PillButton("WatchVideoButton", row->GetGameObject(), {{560.0f, 130.0f}, {0.0f, -70.0f}},
                            CONFIRM, "CoinShop.WatchVideo", 50);
    OnClick(video.button, popup, &PopupCoinShop::OnWatchVideoPressed);

    // Row::ALONE is for a card with a single button in its row; BuildPopupSpendCoins uses LEFT and
    // RIGHT for a pair.
    Pill close = CardButton(frame, "CloseButton", Row::ALONE, SECONDARY, "CoinShop.Close");
    OnClick(close.button, popup, &PopupCoinShop::OnClosePressed);
    return frame.root;
}

GameObject* BuildPopupNoLives() {
    Card frame = PopupCard("PopUpOutofLives", 1160.0f, "PopupNoLives.Title", "PopupNoLives.Body");
    auto* popup = frame.root->AddComponent<PopupNoLives>();
    frame.body->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, 300.0f});

    // The empty life, with the time to the next one below it.
    Paint(Rect("HeartBase", frame.card, {{210.0f, 210.0f}, {0.0f, 108.0f}}), HEART_SHADE, 105.0f);
    // The same size as the darker disc behind it but 12 higher, at 120 against 108, so a thin rim
    // shows below.
    RectTransform* heart = Rect("Heart", frame.card, {{210.0f, 210.0f}, {0.0f, 120.0f}});
    Paint(heart, HEART, 105.0f);
    Label(Rect("Count", heart->GetGameObject(), {{200.0f, 200.0f}}), Caption::Plain("0"),
          {110, WHITE, Engine::FontFace::Bold});
    Engine::Text* timer = Label(Rect("Timer", frame.card, {{600.0f, 100.0f}, {0.0f, -50.0f}}),
                                Caption::Plain(""), {72, INK, Engine::FontFace::Bold});
    // The readout sits on the timer's own object and writes to that text, so the popup needs no
    // field for it.
    auto* readout = timer->GetGameObject()->AddComponent<LivesReadout>();
    readout->m_livesText = timer;
    // Keeps the readout shown whatever its own rule for hiding would say.
    readout->m_alwaysShow = true;

    Pill video = PillButton("WatchVideoButton", frame.card, {{760.0f, 150.0f}, {0.0f, 350.0f}, BOTTOM},
                            CONFIRM, "PopupNoLives.WatchVideo", 48);
    // The popup gets the button's object as well as its click, so it can reach the button later.
    popup->m_watchVideoButton = video.Object();
    OnClick(video.button, popup, &PopupNoLives::OnWatchVideoPressed);
    Pill close = CardButton(frame, "CloseButton", Row::ALONE, SECONDARY, "PopupNoLives.Close");
    OnClick(close.button, popup, &PopupNoLives::OnClosePressed);
    return frame.root;
}

GameObject* BuildPopupSubscriptionFullScreen() {
    // The body starts empty and is passed on as m_body, so the offer's text can be filled in at
    // run time.
    Card frame = PopupCard("PopUpSubscriptionFullScreen", 1700.0f, "Subscription.Title", Caption::Plain(""));
    auto* popup = frame.root->AddComponent<PopupSubscriptionFullScreen>();
    popup->m_body = frame.body;
    frame.body->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, 200.0f});
    // Three dice in a fan over the offer.
    DieFace("DieLeft", frame.card, {{170.0f, 170.0f}, {-220.0f, 470.0f}}, 3, DIE_FACE, INK);
    // Larger than its neighbours and 30 higher. It spans -105 to 105 while the left die ends at
    // -135, so the dice stand apart by 30.
    DieFace("DieMiddle", frame.card, {{210.0f, 210.0f}, {0.0f, 500.0f}}, 6, ACTION, WHITE);
    DieFace("DieRight", frame.card, {{170.0f, 170.0f}, {220.0f, 470.0f}}, 5, DIE_FACE, INK);

    // Placed from the card's BOTTOM, unlike the dice. The start button spans 440 to 600 and the
    // privacy button 285 to 375, so they don't touch.
    Pill start = PillButton("StartButton", frame.card, {{680.0f, 160.0f}, {0.0f, 520.0f}, BOTTOM}, CONFIRM,
                            "Subscription.Start", 56);
    popup->m_startButton = start.Object();
    OnClick(start.button, popup, &PopupSubscriptionFullScreen::OnStartPressed);
    Pill privacy = PillButton("PrivacyButton", frame.card, {{520.0f, 90.0f}, {0.0f, 330.0f}, BOTTOM}, QUIET,
                              "Subscription.Privacy", 36);
    popup->m_privacyButton = privacy.Object();
    OnClick(privacy.button, popup, &PopupSubscriptionFullScreen::OnPrivacyPressed);
    Pill later = CardButton(frame, "NotNowButton", Row::ALONE, SECONDARY, "Subscription.NotNow");
    OnClick(later.button, popup, &PopupSubscriptionFullScreen::OnNotNowPressed);
    return frame.root;
}

// A wide banner; its picture arrives from the content service, the template's colour shows until then.
GameObject* BuildFeatureSell() {
    RectTransform* root = Rect("FeatureSell", nullptr, {{900.0f, 260.0f}});
    auto* banner = root->GetGameObject()->AddComponent<FeatureSell>();
    Pill button = PillButton("Button", root->GetGameObject(), {{900.0f, 260.0f}}, QUIET, Caption::Plain(""));
    // The picture is 20 smaller than the button each way, which leaves a border of 10 around it.
    // It is kept in m_banner so it can be replaced.
    banner->m_banner = Paint(Rect("Picture", root->GetGameObject(), {{880.0f, 240.0f}}), TABLE_GLOW, 40.0f);
    OnClick(button.button, banner, &FeatureSell::OnButtonPressed);
    return root->GetGameObject();
}

GameObject* BuildPopupSpendCoins() {
    Card frame = PopupCard("PopupSpendCoins", 900.0f, "PopupSpendCoins.Title", "PopupSpendCoins.Body");
    auto* popup = frame.root->AddComponent<PopupSpendCoins>();
    frame.body->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, 150.0f});
    // The coin and the die stand at equal distances from the middle, showing what is spent and
    // what it buys.
    CoinIcon("Coin", frame.card, {{120.0f, 120.0f}, {-110.0f, -60.0f}});
    DieFace("Die", frame.card, {{130.0f, 130.0f}, {110.0f, -60.0f}}, 6, ACTION, WHITE);
    // Both buttons share the card's button row, so one takes the left place and the other the
    // right.
    Pill later = CardButton(frame, "NotNowButton", Row::LEFT, SECONDARY, "PopupSpendCoins.NotNow");
    Pill go = CardButton(frame, "CollectionButton", Row::RIGHT, PRIMARY, "PopupSpendCoins.Collection");
    OnClick(later.button, popup, &PopupSpendCoins::OnNotNowPressed);
    OnClick(go.button, popup, &PopupSpendCoins::OnGoToCollectionPressed);
    return frame.root;
}

} // namespace

// Has to run before any of these templates is loaded by its path. The first five calls let classes
// register their own; the rest register the builders above.
void EconomyTemplates::Register() {
    MissionWidget::RegisterTemplate();
    XPBar::RegisterTemplate();
    XPRewardScreen::RegisterTemplate();
    CustomiseScreen::RegisterTemplates();
    ShopScreenTemplate::Register();
    // Passes the builder itself, not a finished object, so registering builds no widgets here.
    Engine::Resources::RegisterTemplate(PopupNoLives::TEMPLATE_PATH, BuildPopupNoLives);
    Engine::Resources::RegisterTemplate(CoinWidget::TEMPLATE_PATH, BuildCoinWidget);
    Engine::Resources::RegisterTemplate(PopupCoinShop::TEMPLATE_PATH, BuildPopupCoinShop);
    Engine::Resources::RegisterTemplate(FeatureSell::TEMPLATE_PATH, BuildFeatureSell);
    Engine::Resources::RegisterTemplate(PopupSpendCoins::TEMPLATE_PATH, BuildPopupSpendCoins);
    // This path comes from the subscription manager rather than the popup's class, so the two must
    // keep agreeing on it.
    Engine::Resources::RegisterTemplate(Tarvo::Market::SubscriptionManager::FULL_SCREEN_POPUP_PATH,
                                        BuildPopupSubscriptionFullScreen);
}
