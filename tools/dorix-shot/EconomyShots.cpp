#include "tools/dorix-shot/EconomyShots.h"

#include "core/BaseBehaviour.h"
#include "core/DorixSaveManager.h"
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
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/LevelManager.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "tools/dorix-shot/ShotScene.h"

#include <functional>
#include <string>

namespace {

// Sets the game up on the first frame (singletons only come to life outside a scene build), then
// opens the shot's popup over the start screen.
class EconomyShot final : public Core::Utils::BaseBehaviour {
public:
    std::function<void(Engine::Canvas*)> m_stage;
    Engine::Ref<Engine::Canvas> m_canvas;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        DorixSaveManager::Instance();
        DorixGameSettingsManager::Instance();
        EconomyTemplates::Register();
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
        m_stage(m_canvas.Get());
    }
};

void RegisterShot(const char* scene, std::function<void(Engine::Canvas*)> stage) {
    RegisterShotScene<EconomyShot>(scene, [stage](EconomyShot& shot) { shot.m_stage = stage; });
}

void StagePopupNoLives(Engine::Canvas*) {
    // The lives' quit hook asks the levels, as the game always has them by then.
    LevelManager::Instance();
    LivesManager* lives = LivesManager::Instance();
    while (lives->GetNumLives() > 0) {
        lives->DeductLife();
    }
    RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
    Core::Utils::PopupBase::ShowPopup<PopupNoLives>(PopupNoLives::TEMPLATE_PATH, [](int) {});
}

void StageCoinShop(Engine::Canvas*) {
    CoinAccount::GetBalance = [] { return 1250; };
    RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
    if (auto* shop = Core::Utils::PopupBase::ShowPopup<PopupCoinShop>(PopupCoinShop::TEMPLATE_PATH)) {
        shop->Init(PopupCoinShop::State::SHOP, CoinWidget::TypeName(CoinWidget::BehaviourType::START_SCREEN));
    }
}

// The widget on the table, mid-way through a rise of 40 coins.
void StageCoinWidget(Engine::Canvas* canvas) {
    static int balance = 960;
    CoinAccount::GetBalance = [] { return balance; };
    CoinWidget* widget =
        CoinWidget::CreateWidget(canvas->GetGameObject(), CoinWidget::BehaviourType::START_SCREEN);
    widget->GetGameObject()->GetComponent<Engine::RectTransform>()->SetAnchoredPosition({0.0f, -180.0f});
    balance = 1000;
    Core::Events::CurrencyEvents::CurrencyUpdated.Send(balance);
}

void StageSubscription(Engine::Canvas*) {
    auto settings = Tarvo::GameSettingsManager::Instance()->GetGameSettings()->subscriptionSettings;
    settings->trialPeriodLength = 7;
    settings->privacyAndTermsLink = "https://example.org/terms";
    PopupSubscriptionFullScreen::Purchase = [](const std::string&, std::function<void(bool)>) {};
    settings->productID = "premium";
    if (auto* popup = Core::Utils::PopupBase::ShowPopup<PopupSubscriptionFullScreen>(
            Tarvo::Market::SubscriptionManager::FULL_SCREEN_POPUP_PATH)) {
        popup->Init(*settings);
    }
}

} // namespace

void EconomyShots::Register() {
    RegisterShot(POPUP_SUBSCRIPTION, StageSubscription);
    RegisterShot(POPUP_COIN_SHOP, StageCoinShop);
    RegisterShot(COIN_WIDGET, StageCoinWidget);
    RegisterShot(POPUP_NO_LIVES, StagePopupNoLives);
}
