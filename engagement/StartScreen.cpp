#include "engagement/StartScreen.h"

#include "engine/Application.h"
#include "gameplay/LevelManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/PopupBase.h"
#include "shell/PopupYesNo.h"
#include "shell/TextManager.h"

void StartScreen::OnPlayPressed() {
    if (m_buttonPressed) {
        return;
    }
    m_buttonPressed = true;
    PlayAudioClip("ButtonPositive");
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    }
    // Behind this screen while it slides away; this screen stays on the stack below the game.
    if (DorixScreenManager::PushScreen(DorixScreenManager::GAMEPLAY_SCREEN, true) == nullptr) {
        // No transition will come back to clear the guard.
        m_buttonPressed = false;
    }
}

void StartScreen::OnQuitPressed() {
    using Core::Localisation::TextManager;
    PlayAudioClip("ButtonNegative");
    if (auto* popup =
            Core::Utils::PopupBase::ShowPopup<PopupYesNo>(PopupYesNo::TEMPLATE_PATH, [](int answer) {
                if (answer == PopupYesNo::YES) {
                    Engine::Application::Quit();
                }
            })) {
        popup->Init(TextManager::Get("StartScreen.QuitTitle"), TextManager::Get("StartScreen.QuitBody"));
    }
}

void StartScreen::TransitionedIn() {
    UI::Screen::TransitionedIn();
    m_buttonPressed = false;
}
