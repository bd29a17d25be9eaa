/*
 * Supplies a screen's default reactions to back and backdrop taps, and plays its half of a
 * transition. The screen manager starts the outro on the leaving screen and the intro on the
 * arriving one, and both go through StartTransition. The manager then waits for the finished
 * callback of each half before it touches the queue again.
 */
#include "shell/Screen.h"

#include "engagement/MenuObserver.h"
#include "shell/AudioChannels.h"
#include "shell/AudioManager.h"
#include "shell/ScreenManager.h"
#include "shell/UIAnimator.h"

namespace UI {

void Screen::OnBackPressed() {
    if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->PopScreen();
    }
}

void Screen::OnBlackClicked() {
    if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->PopScreen();
    }
}

void Screen::SendScreenEvent() {
    // The screen manager calls this for the top screen after a transition; without an observer
    // nothing is reported.
    if (MenuObserver* observer = MenuObserver::IfExists()) {
        observer->SetCurrentScreen(m_screenID);
    }
}

void Screen::StartTransitionIn(ScreenID previousScreenID, FinishedCallback finishedCallback) {
    StartTransition(previousScreenID, true, std::move(finishedCallback));
}

void Screen::StartTransitionOut(ScreenID targetScreenID, FinishedCallback finishedCallback) {
    StartTransition(targetScreenID, false, std::move(finishedCallback));
}

void Screen::StartTransition(ScreenID otherScreenID, bool intro, FinishedCallback finishedCallback) {
    if (UIAnimator* animator = m_uiAnimator.Get()) {
        // Without a state for that screen and role the animator calls back at once.
        animator->TransitionToScreen(otherScreenID,
                                     intro ? UIAnimator::ScreenTransitionType::INTRO
                                           : UIAnimator::ScreenTransitionType::OUTRO,
                                     std::move(finishedCallback));
        return;
    }
    // An active screen without an animator has to report by itself, or the manager would wait for
    // this half and run no further requests.
    if (finishedCallback) {
        finishedCallback();
    }
}

void Screen::PlayAudioClip(std::string_view name) {
    // Only through the manager the boot list made: a sound never creates one.
    if (!Core::Audio::AudioManager::IsInitialized()) {
        return;
    }
    if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
        audio->PlayOneShot(name, AudioChannels::CHANNEL_SFX, 1.0f);
    }
}

} // namespace UI
