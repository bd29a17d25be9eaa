#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "shell/PopupBase.h"

#include <string>

// The coin shop: the balance and a row that grants coins for a rewarded video. Opened from a coin
// widget, or by a feature that found the balance too low.
class PopupCoinShop : public Core::Utils::PopupBase {
public:
    enum class State { SHOP = 0, OUT_OF_COINS = 1, NUM = 2 };

    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopUpShopAndOutOfCoins";
    static constexpr int CLOSED = 0;
    static constexpr int WATCHED_AD = 1;
    static constexpr const char* VIDEO_REWARD_DESCRIPTION = "Video reward";
    // Coins for one video before a settings document has said.
    static constexpr int BUILT_IN_FREE_COINS_FOR_VIDEO = 50;

    // Called by the opener right after showing the popup; the text is the opener's location or cause.
    void Init(State state, const std::string& locationOrCause);
    void OnWatchVideoPressed();
    void OnClosePressed();

    State GetState() const { return m_state; }
    int GetCoinsToAwardFromVideo() const { return m_coinsToAwardFromVideo; }

    Engine::Ref<Engine::Text> m_titleText;
    Engine::Ref<Engine::GameObject> m_watchVideoObject;
    Engine::Ref<Engine::Text> m_watchVideoCoinsRewardText;
    Engine::Ref<Engine::Text> m_currentCoinTotal;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void HandleCurrencyUpdated(int newTotal);
    void HandleVideoResult(int result);

    State m_state = State::SHOP;
    int m_coinsToAwardFromVideo = 0;
    bool m_videoShowing = false;
};
