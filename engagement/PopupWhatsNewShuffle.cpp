/*
 * Runs the shared feature popup's opening step, then reports the shuffle introduction to
 * analytics.
 */
#include "engagement/PopupWhatsNewShuffle.h"

#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"

void PopupWhatsNewShuffle::Init() {
    PopupWhatsNew::Init();
    Core::Analytics::Dispatcher::SendEvent(Core::Analytics::Events::INTRODUCING_SHUFFLE);
}
