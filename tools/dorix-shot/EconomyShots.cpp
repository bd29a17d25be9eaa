/*
 * Puts the economy's popups and the coin widget on show with made-up balances, lives and settings.
 * Each stage function first sets the state or replaces the hooks its subject depends on, then
 * opens it. Register pairs the functions with their scene names and hands them to HomeStage
 * together with the economy's template registration. The replaced hooks are static and are not put
 * back, which suits a program that plays one scene per run.
 */
#include "tools/dorix-shot/EconomyShots.h"

#include "economy/CoinAccount.h"
#include "economy/CoinWidget.h"
#include "economy/CurrencyEvents.h"
#include "economy/EconomyTemplates.h"
#include "economy/LivesManager.h"
#include "economy/PopupCoinShop.h"
#include "economy/PopupNoLives.h"
#include "economy/PopupSubscriptionFullScreen.h"
#include "economy/RewardedVideos.h"
#include "economy/SubscriptionManager.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/LevelManager.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/ScreenManager.h"
#include "tools/dorix-shot/HomeStage.h"

#include <string>
#include <utility>

namespace {

void StagePopupNoLives() {
    // The lives' quit hook asks the levels, as the game always has them by then.
    LevelManager::Instance();
    LivesManager* lives = LivesManager::Instance();
    // Lives are taken one at a time through the manager's own call; the loop ends only because
    // DeductLife lowers the count.
    while (lives->GetNumLives() > 0) {
        lives->DeductLife();
    }
    RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
    Core::Utils::PopupBase::ShowPopup<PopupNoLives>(PopupNoLives::TEMPLATE_PATH, [](int) {});
}

void StageCoinShop() {
    CoinAccount::GetBalance = [] { return 1250; };
    RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
    if (auto* shop = Core::Utils::PopupBase::ShowPopup<PopupCoinShop>(PopupCoinShop::TEMPLATE_PATH)) {
        shop->Init(PopupCoinShop::State::SHOP, CoinWidget::TypeName(CoinWidget::BehaviourType::START_SCREEN));
    }
}

// The widget on the table, mid-way through a rise of 40 coins.
void StageCoinWidget() {
    // Static because the hook below captures nothing and is called after this function has
    // returned.
    static int balance = 960;
    CoinAccount::GetBalance = [] { return balance; };
    CoinWidget* widget = CoinWidget::CreateWidget(UI::ScreenManager::Instance()->GetCanvasObject(),
                                                  CoinWidget::BehaviourType::START_SCREEN);
    widget->GetGameObject()->GetComponent<Engine::RectTransform>()->SetAnchoredPosition({0.0f, -180.0f});
    // Changed only after the widget was created at 960, and before the event goes out, so that the
    // hook and the event agree on 1000.
    balance = 1000;
    Core::Events::CurrencyEvents::CurrencyUpdated.Send(balance);
}

void StageSubscription() {
    auto settings = Tarvo::GameSettingsManager::Instance()->GetGameSettings()->subscriptionSettings;
    settings->trialPeriodLength = 7;
    settings->privacyAndTermsLink = "https://example.org/terms";
    // Replaced by a function that does nothing, so no purchase can start from the picture.
    PopupSubscriptionFullScreen::Purchase = [](const std::string&, std::function<void(bool)>) {};
    settings->productID = "premium";
    if (auto* popup = Core::Utils::PopupBase::ShowPopup<PopupSubscriptionFullScreen>(
            Tarvo::Market::SubscriptionManager::FULL_SCREEN_POPUP_PATH)) {
        // Init comes after all the settings above are changed, as it is handed the finished set.
        popup->Init(*settings);
    }
}

} // namespace

void EconomyShots::Register() {
    const std::pair<const char*, void (*)()> shots[] = {{POPUP_SUBSCRIPTION, StageSubscription},
                                                        {POPUP_COIN_SHOP, StageCoinShop},
                                                        {COIN_WIDGET, StageCoinWidget},
                                                        {POPUP_NO_LIVES, StagePopupNoLives}};
    for (const auto& [scene, stage] : shots) {
        HomeStage::Register(scene, {{0, stage}}, EconomyTemplates::Register);
    }
}
