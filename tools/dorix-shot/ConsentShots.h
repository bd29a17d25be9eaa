#pragma once

// The consent popups and the reminder as a player in the EU meets them, over the start screen.
//
//   dorix-shot --scene Shots/ConsentClassic.en --frames 40 --out docs/consent-classic.png
//   dorix-shot --scene Shots/ConsentOneTap.en --frames 40 --out docs/consent-one-tap.png
//   dorix-shot --scene Shots/ConsentOneTap.ar --frames 40 --out docs/consent-one-tap-ar.png
//   dorix-shot --scene Shots/ConsentOneTapLearnMore.en (also .ar, ...AreYouSure.en, ...Info.en)
//   dorix-shot --scene Shots/PrivacyPopup.en --frames 40 --out docs/privacy-popup.png
//   dorix-shot --scene Shots/ConsentReminder.en --frames 40 --out docs/consent-reminder.png
class ConsentShots {
public:
    static void Register();

    ConsentShots() = delete;
};
