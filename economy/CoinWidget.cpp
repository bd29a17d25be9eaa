/*
 * Keeps two numbers, the balance to reach and the figure on screen, and moves the second towards
 * the first. A currency event sets the target; a rise on a visible widget launches pooled coins
 * that add their share as they land, and once none is in flight the frame update closes whatever
 * gap is left. A bank fetch, or an update while hidden, sets both numbers at once. The button
 * opens the coin shop, or a popup when there is no connection.
 */
#include "economy/CoinWidget.h"

#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "economy/Coin.h"
#include "economy/CoinAccount.h"
#include "economy/CurrencyEvents.h"
#include "economy/PopupCoinShop.h"
#include "engine/Resources.h"
#include "engine/WaitSeconds.h"
#include "shell/AudioChannels.h"
#include "shell/AudioClips.h"
#include "shell/AudioManager.h"
#include "shell/PopupNoConnection.h"
#include "shell/TextManager.h"
#include "shell/WidgetKit.h"

#include <cstdlib>

namespace {
using IntHandler = Core::Events::Delegate<int>;
using Handler = Core::Events::Delegate<>;

void PlayClip(const Core::Audio::AudioClipReference& clip) {
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(clip, AudioChannels::CHANNEL_SFX, 1.0f);
        }
    }
}

// A server that has not been set up yet counts as no connection.
bool HasInternet() {
    return Tarvo::Server::IsInitialized() && Tarvo::Server::Instance() != nullptr &&
           !Tarvo::Server::Instance()->NetworkLoss();
}
} // namespace

// Null when the template cannot be instantiated or its root has no CoinWidget, so callers must
// check the result.
CoinWidget* CoinWidget::CreateWidget(Engine::GameObject* container, BehaviourType type) {
    Engine::GameObject* object = Engine::Resources::Instantiate(TEMPLATE_PATH, container);
    CoinWidget* widget = object != nullptr ? object->GetComponent<CoinWidget>() : nullptr;
    if (widget != nullptr) {
        widget->Init(type);
    }
    return widget;
}

// With maxDigits 4 the limit grows to 10000: 9999 stays plain, while 12345 puts 12 into the
// localised format, as the division drops the remainder. A negative number is below the starting
// limit of 1 and stays plain. The limit is a long long because it can reach 10^10 for a large int.
std::string CoinWidget::FormatNumber(int number, int maxDigits) {
    long long limit = 1;
    for (int i = 0; i < maxDigits && limit <= number; ++i) {
        limit *= 10;
    }
    // The loop stops early once the limit passes the number, which then stays plain.
    if (maxDigits < 0 || limit > number) {
        return std::to_string(number);
    }
    std::string format = Core::Localisation::TextManager::Get(FIVE_DIGITS_FORMAT);
    const std::string thousands = std::to_string(number / 1000);
    if (const auto at = format.find("{0}"); at != std::string::npos) {
        return format.replace(at, 3, thousands);
    }
    return thousands;
}

const char* CoinWidget::TypeName(BehaviourType type) {
    switch (type) {
    case BehaviourType::GAMEPLAY_SCREEN:
        return "GAMEPLAY_SCREEN";
    case BehaviourType::SHOP_SCREEN:
        return "SHOP_SCREEN";
    case BehaviourType::START_SCREEN:
        return "START_SCREEN";
    case BehaviourType::CHALLENGE_SCREEN:
        return "CHALLENGE_SCREEN";
    case BehaviourType::NONE:
        break;
    }
    return "NONE";
}

void CoinWidget::OnCreated() {
    BaseBehaviour::OnCreated();
    m_value = m_followValue = CoinAccount::Balance();
    Show(m_followValue);
    Core::Events::CurrencyEvents::CurrencyUpdated.Subscribe(
        IntHandler::Bind<&CoinWidget::HandleCurrencyUpdated>(this));
    Tarvo::Utils::TarvoEvents::BankFetched.Subscribe(Handler::Bind<&CoinWidget::HandleBankFetched>(this));
}

void CoinWidget::OnDestroyed() {
    // The events hold this widget's address, so both handlers, bound exactly as in OnCreated, must
    // go before it does.
    Core::Events::CurrencyEvents::CurrencyUpdated.Unsubscribe(
        IntHandler::Bind<&CoinWidget::HandleCurrencyUpdated>(this));
    Tarvo::Utils::TarvoEvents::BankFetched.Unsubscribe(Handler::Bind<&CoinWidget::HandleBankFetched>(this));
    for (auto* pool : {&m_coinGOFree, &m_coinGOUsed}) {
        for (const Engine::Ref<Coin>& coin : *pool) {
            if (Coin* live = coin.Get()) {
                // Coins may sit under m_coinSpawn rather than under this object, so they are
                // destroyed explicitly.
                Engine::Object::Destroy(live->GetGameObject());
            }
        }
        pool->clear();
    }
    BaseBehaviour::OnDestroyed();
}

void CoinWidget::HandleBankFetched() {
    m_value = m_followValue = CoinAccount::Balance();
    Show(m_followValue);
}

void CoinWidget::HandleCurrencyUpdated(int newTotal) {
    const int previous = m_value;
    m_value = newTotal;
    if (!GetGameObject()->IsActiveInHierarchy()) {
        m_followValue = newTotal;
        Show(newTotal);
        return;
    }
    const int rise = newTotal - previous;
    if (rise <= 0) {
        return; // a fall is counted down frame by frame
    }
    int count = rise;
    float delay = 0.0f;
    if (m_locationType == BehaviourType::NONE) {
        // No coins fly for NONE; OnFrame counts the rise up instead.
        m_totalIncPerFlyingCoin = rise / count;
        return;
    }
    // Here a rise of up to 30 flies one coin per unit, 0.1 s apart. Otherwise at most 5 coins fly,
    // 0.3 s apart: a rise of 12 gives 5 coins worth 12 / 5 = 2, and OnFrame adds the missing 2
    // after the last landing.
    if (m_locationType == BehaviourType::GAMEPLAY_SCREEN && rise <= COINS_LIMIT && m_followValue < newTotal) {
        delay = SMALL_DELAY;
    } else {
        count = std::min(rise, MAX_COINS);
        delay = MEDIUM_DELAY;
    }
    // Counted before launching, because LaunchCoin picks its animation by this counter and OnFrame
    // holds still while it is above zero.
    m_numFlyingCoins += count;
    // Also applies to coins of an earlier rise still in flight.
    m_totalIncPerFlyingCoin = rise / count;
    for (int i = 0; i < count; ++i) {
        StartRoutine(LaunchCoin(i, delay));
    }
}

Engine::Routine CoinWidget::LaunchCoin(int index, float delay) {
    // Read before the wait, so coins that land meanwhile do not change this coin's animation.
    const bool rising = m_followValue < m_value;
    const bool flying = m_numFlyingCoins > 0;
    co_await Engine::WaitSeconds{index * delay};
    Coin* coin = TakeCoin();
    if (coin == nullptr) {
        co_return;
    }
    if (flying) {
        coin->PlayMoveAnim();
    } else if (rising) {
        coin->PlayPurchaseAnim();
    } else {
        coin->PlayDropAnim();
    }
}

Coin* CoinWidget::TakeCoin() {
    Coin* coin = nullptr;
    // Idle coins whose object is gone give null here and are dropped on the way to a live one.
    while (!m_coinGOFree.empty() && coin == nullptr) {
        coin = m_coinGOFree.back().Get();
        m_coinGOFree.pop_back();
    }
    if (coin == nullptr) {
        Engine::RectTransform* spawn = m_coinSpawn.Get();
        Engine::GameObject* parent = spawn != nullptr ? spawn->GetGameObject() : GetGameObject();
        Engine::RectTransform* rect = WidgetKit::Rect("FlyingCoin", parent, {{72.0f, 72.0f}});
        WidgetKit::Paint(rect, WidgetKit::GOLD, 36.0f);
        WidgetKit::Paint(WidgetKit::Rect("Shine", rect->GetGameObject(), {{40.0f, 40.0f}}),
                         Engine::ColorF::FromRgba(0xFFE58AFF), 20.0f);
        coin = rect->GetGameObject()->AddComponent<Coin>();
        // The callback stays with the coin through every reuse, so it is set once and holds a Ref
        // that it checks before touching the widget.
        Engine::Ref<CoinWidget> self(this);
        coin->Init([self](Coin* arrived) {
            if (CoinWidget* widget = self.Get()) {
                widget->CoinArrived(arrived);
            }
        });
    }
    m_coinGOUsed.emplace_back(coin);
    return coin;
}

void CoinWidget::CoinArrived(Coin* coin) {
    std::erase_if(m_coinGOUsed, [coin](const Engine::Ref<Coin>& used) { return used.Get() == coin; });
    m_coinGOFree.emplace_back(coin);
    if (m_numFlyingCoins > 0) {
        --m_numFlyingCoins;
        m_followValue += m_totalIncPerFlyingCoin;
        Show(m_followValue);
        PlayClip(AudioClips::CoinReceived());
    }
}

void CoinWidget::OnFrame() {
    BaseBehaviour::OnFrame();
    if (m_numFlyingCoins > 0 || m_followValue == m_value) {
        return;
    }
    // Moves a quarter of the gap per frame, but at least 1: a gap of 10 moves 2, and a gap of -3
    // moves -1, where the division alone would give 0 and never finish. The step is never larger
    // than the gap, so the figure cannot overshoot.
    const int gap = m_value - m_followValue;
    const int step = std::abs(gap) > 3 ? gap / 4 : (gap > 0 ? 1 : -1);
    m_followValue += step;
    Show(m_followValue);
}

void CoinWidget::Show(int value) {
    if (Engine::Text* text = m_balanceText.Get()) {
        // The balance shown is never negative.
        text->SetText(std::to_string(std::max(value, 0)));
    }
}

void CoinWidget::OnButtonPress() {
    PlayClip(AudioClips::ButtonPositive());
    if (!HasInternet()) {
        Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
        return;
    }
    if (auto* shop = Core::Utils::PopupBase::ShowPopup<PopupCoinShop>(PopupCoinShop::TEMPLATE_PATH)) {
        shop->Init(PopupCoinShop::State::SHOP, TypeName(m_locationType));
    }
}
