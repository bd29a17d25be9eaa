#include "engagement/DorixRateAppManager.h"

#include "engagement/DorixRateAppManagerEvents.h"
#include "shell/PopupBase.h"

void DorixRateAppManager::SendShowRateAppEvent() {
    if (IsAppReviewed() || Core::Utils::PopupBase::IsTherePopupActive()) {
        return;
    }
    DorixRateAppManagerEvents::ShowRateApp.Send();
}
