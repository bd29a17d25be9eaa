/*
 * Combines three facts into can-track: whether the player's region is covered, whether the device
 * allows tracking, and whether the current consent version was accepted. Each is refreshed by its
 * own path, and UpdateCanTrack then joins them, sends the event and sets the switches. Answers and
 * their times live in the save data under a consent id, the device's own setting beside the
 * player's answer. Once both the game settings and the back end's consent record are there,
 * UpdateRecord compares the stored answers with that record.
 */
#include "monetisation/GDPRManager.h"

#include "backend/TarvoEvents.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/DeviceSettingsManager.h"
#include "core/SaveDataManager.h"
#include "engine/MainThreadQueue.h"
#include "monetisation/GDPREvents.h"
#include "monetisation/GDPRReminderWidget.h"
#include "monetisation/PopUpGDPR.h"
#include "monetisation/PopUpGDPROneTap.h"
#include "monetisation/PopUpGDPRReminder.h"
#include "monetisation/UseStatsManager.h"
#include "settings/GameSettingsManager.h"
#include "shell/PopupBase.h"

#include <algorithm>
#include <cctype>

namespace Core::GDPR {

using Save = Utils::SaveDataManager;

namespace {

using Element = TarvoObjects::GDPRConsentRecord::Element;

// Created on first use, so a request can be installed before the manager exists. While it is
// empty, RequestIdentifier gives the desktop answer.
GDPRManager::IdentifierRequest& Request() {
    static GDPRManager::IdentifierRequest request;
    return request;
}

std::shared_ptr<TarvoObjects::GameSettings> Settings() {
    Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance();
    if (manager == nullptr) {
        return nullptr;
    }
    return manager->HeldSettings();
}

// Null while the settings manager, its settings or their GDPR part is absent, so each caller needs
// its own fallback.
std::shared_ptr<TarvoObjects::GameSettings::GDPR> GDPRSettings() {
    std::shared_ptr<TarvoObjects::GameSettings> settings = Settings();
    return settings ? settings->gdpr : nullptr;
}

} // namespace

void GDPRManager::SetIdentifierRequest(IdentifierRequest request) {
    Request() = std::move(request);
}

// 1 is agreed, 0 refused and -1 no answer. Comparing with 1 makes a missing answer count as no
// consent; comparing with -1 tells silence from refusal.
int32_t GDPRManager::StoredAnswer(const std::string& consentID) {
    return Save::GetInt(SaveKeys::GDPR::AGREED, consentID, -1);
}

int64_t GDPRManager::StoredTime(const std::string& consentID) {
    // Kept as decimal text; anything unreadable counts as never.
    const std::string text = Save::GetString(SaveKeys::GDPR::TIME_AGREED, consentID, "0");
    try {
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

void GDPRManager::Init() {
    m_server = std::make_unique<TarvoServer::GDPRServer>(nullptr);
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe<&GDPRManager::HandleGameSettingsUpdated>(this);
    // Tested before the identifier is requested, because that answer ends in UpdateCanTrack, which
    // reads m_euCountry.
    EUTest();
    RequestIdentifier();
}

void GDPRManager::OnDestroyed() {
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe<&GDPRManager::HandleGameSettingsUpdated>(this);
    SingletonBehaviour::OnDestroyed();
}

void GDPRManager::OnAppPause(bool paused) {
    if (paused) {
        return;
    }
    // The device's tracking setting may have changed while the app was in the background, so it is
    // read again on each resume.
    RequestIdentifier();
    CheckGPDR();
}

void GDPRManager::RequestIdentifier() {
    // The answer may come after the manager is gone. This weak pointer expires together with
    // m_alive, so the captured this is used only while the object exists.
    std::weak_ptr<int> alive = m_alive;
    IdentifierAnswer answer = [this, alive](const std::string& id, bool flag, const std::string& error) {
        if (!alive.expired()) {
            GotAdvertisingIdentifier(id, flag, error);
        }
    };
    if (Request()) {
        Request()(std::move(answer));
        return;
    }
    // Posted, not called directly, so that the default answer also comes later, as the contract of
    // SetIdentifierRequest demands.
    Engine::MainThreadQueue::Post([answer] { answer("desktop-advertising-identifier", true, ""); });
}

void GDPRManager::EUTest() {
    std::string region;
    if (Utils::DeviceSettingsManager* manager = Utils::DeviceSettingsManager::Instance()) {
        if (Utils::DeviceSettings* device = manager->Settings()) {
            region = device->GetRegion();
        }
    }
    if (region.empty()) {
        // An unknown region takes the stricter path, where consent is needed.
        m_euCountry = true;
        return;
    }
    // The search below compares exactly, so "de" has to become "DE" first.
    std::transform(region.begin(), region.end(), region.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // A default-constructed record supplies the fallback list. A list in the held settings
    // replaces it whole; the two are not merged.
    std::vector<std::string> countries =
        TarvoObjects::GameSettings::GDPR().euCountries.value_or(std::vector<std::string>{});
    if (std::shared_ptr<TarvoObjects::GameSettings::GDPR> gdpr = GDPRSettings(); gdpr && gdpr->euCountries) {
        countries = *gdpr->euCountries;
    }
    m_euCountry = std::find(countries.begin(), countries.end(), region) != countries.end();
}

void GDPRManager::SetGDPRData(const std::optional<GDPRData>& data) {
    m_data = data;
    if (m_data) {
        // Consent belongs to one version. If the data names a version with nothing stored,
        // StoredAnswer gives -1 and consent counts as not given until the player answers.
        m_constentGiven = StoredAnswer(m_data->version) == 1;
    }
    UpdateCanTrack();
}

void GDPRManager::GotAdvertisingIdentifier(const std::string& identifier, bool, const std::string&) {
    // The identifier alone decides; the platform flag and the error are ignored. One that is empty
    // or has only zeros and dashes means tracking is off.
    m_trackingEnabled = identifier.find_first_not_of("0-") != std::string::npos;
    const int32_t stored = StoredAnswer(DEVICE_CONSENT);
    // Written only for a first answer or a change, so the stored time remains that of the last
    // change. With 1 stored and tracking still on, nothing is saved; with tracking now off, 0 and
    // the present time are. A new time on each resume would make an unchanged answer look newer
    // than the back end's.
    if (stored == -1 || (stored == 1) != m_trackingEnabled) {
        Save::SetInt(SaveKeys::GDPR::AGREED, DEVICE_CONSENT, m_trackingEnabled ? 1 : 0);
        Save::SetString(SaveKeys::GDPR::TIME_AGREED, DEVICE_CONSENT,
                        std::to_string(Utils::Date::GetEpochTimeMills()));
        if (Save* save = Save::Instance()) {
            save->Save(false);
        }
    }
    UpdateCanTrack();
}

void GDPRManager::UpdateCanTrack() {
    // Outside the listed countries this is true whatever the device or the stored answer says.
    // Inside them both are needed: tracking on without consent gives false.
    m_canTrack = !m_euCountry || (m_trackingEnabled && m_constentGiven);
    GDPREvents::SendGDPRCanTrackEvent(m_canTrack);
    // The advertising manager joins the event's listeners once it exists.
    s_switches.analyticsCollection = m_canTrack;
    s_switches.deviceStatistics = m_canTrack;
    s_switches.limitUserTracking = !m_canTrack;
    s_switches.performanceReporting = m_canTrack;
}

bool GDPRManager::HasAnsweredGDPR() const {
    return m_data && StoredAnswer(m_data->version) != -1;
}

bool GDPRManager::HasGivenConsent() const {
    return m_data && StoredAnswer(m_data->version) == 1;
}

bool GDPRManager::IsGDPROneTap() const {
    std::shared_ptr<TarvoObjects::GameSettings::GDPR> gdpr = GDPRSettings();
    return gdpr && gdpr->useOneTapGDPRPopUp;
}

void GDPRManager::CheckGPDR() {
    std::shared_ptr<TarvoObjects::GameSettings::GDPR> gdpr = GDPRSettings();
    // A refusal is an answer too, so a player who refused is not asked again until the data names
    // a version without a stored answer.
    if (m_popupShown || !m_data || !gdpr || !gdpr->enabled || !m_euCountry || HasAnsweredGDPR()) {
        return;
    }
    std::weak_ptr<int> alive = m_alive;
    auto callback = [this, alive](int button) {
        if (!alive.expired()) {
            PopupClosed(button);
        }
    };
    if (IsGDPROneTap()) {
        if (auto* popup =
                Utils::PopupBase::ShowPopup<UI::Popups::PopUpGDPROneTap>(POPUP_ONE_TAP_PATH, callback)) {
            popup->Configure();
        }
    } else if (auto* popup = Utils::PopupBase::ShowPopup<UI::Popups::PopUpGDPR>(POPUP_PATH, callback)) {
        popup->Configure(*m_data);
    }
    // Counted as shown even when the template is missing, so it is never offered twice in a run.
    m_popupShown = true;
}

// The button does not matter, as the result is read from the save data. A popup closed without
// storing an answer leaves -1, which is no consent.
void GDPRManager::PopupClosed(int) {
    if (m_data) {
        m_constentGiven = StoredAnswer(m_data->version) == 1;
    }
    UpdateCanTrack();
}

void GDPRManager::StoreAnswer(bool agreed) {
    if (!m_data) {
        return;
    }
    StoreAnswer(m_data->version, agreed);
}

void GDPRManager::StoreAnswer(const std::string& version, bool agreed) {
    StoreAndUpload(version, agreed);
    // An answer for another version is saved and uploaded, but can-track stays as it was.
    if (m_data && m_data->version == version) {
        m_constentGiven = agreed;
        UpdateCanTrack();
    }
}

void GDPRManager::StoreAndUpload(const std::string& consentID, bool agreed) {
    // One clock reading serves both the save data and the upload. UpdateConsentRecord uploads only
    // over a strictly older time, so an element carrying this same time causes no second upload.
    const int64_t now = Utils::Date::GetEpochTimeMills();
    Save::SetInt(SaveKeys::GDPR::AGREED, consentID, agreed ? 1 : 0);
    Save::SetString(SaveKeys::GDPR::TIME_AGREED, consentID, std::to_string(now));
    if (Save* save = Save::Instance()) {
        save->Save(false);
    }
    if (m_server) {
        m_server->UpdateGDPRAgreed(consentID, agreed, now);
    }
}

void GDPRManager::HandleGameSettingsUpdated() {
    if (m_dataSource) {
        m_data = m_dataSource();
    }
    if (m_server) {
        m_server->UpdateGDPRAgreed(DEVICE_CONSENT, m_trackingEnabled, StoredTime(DEVICE_CONSENT));
    }
    EUTest();
    m_hasGameSettings = true;
    // Settings and record may arrive in either order: this method and SetConsentRecord each check
    // for the other half, and whichever comes second starts the comparison.
    if (m_record) {
        UpdateRecord();
    }
}

void GDPRManager::SetConsentRecord(std::shared_ptr<TarvoObjects::GDPRConsentRecord> record) {
    m_record = std::move(record);
    if (m_hasGameSettings) {
        UpdateRecord();
    }
}

void GDPRManager::UpdateRecord() {
    if (m_data) {
        m_constentGiven = StoredAnswer(m_data->version) == 1;
        UpdateConsentRecord(m_data->version, m_constentGiven, StoredTime(m_data->version));
    }
    UpdateConsentRecord(DEVICE_CONSENT, m_trackingEnabled, StoredTime(DEVICE_CONSENT));
    // Read again because UpdateConsentRecord may just have stored 0 for a revoked consent, and
    // can-track must follow it.
    if (m_data) {
        m_constentGiven = StoredAnswer(m_data->version) == 1;
    }
    UpdateCanTrack();
}

void GDPRManager::UpdateConsentRecord(const std::string& consentID, bool answer, int64_t time) {
    if (!m_server) {
        return;
    }
    if (!m_record) {
        m_server->UpdateGDPRAgreed(consentID, answer, time);
        return;
    }
    // For a matching element the local answer is uploaded only if it differs and is newer. Agreed
    // here at time 2000 against refused at 1000 uploads the agreement; against refused at 3000
    // nothing is sent and the local answer stays.
    bool serverAnswer = false;
    bool matched = false;
    bool uploaded = false;
    // A record without a list counts as one with no elements.
    const auto& consents = m_record->consents;
    for (const auto& element : consents ? *consents : std::vector<Tarvo::ServerRecord<Element>>{}) {
        if (!element || element->consentID.value_or("") != consentID) {
            continue;
        }
        matched = true;
        const std::string status = element->status.value_or("");
        if (status == CONSENTED) {
            serverAnswer = true;
        } else if (status == REFUSED) {
            serverAnswer = false;
        } else if (status == ADMIN_REVOKED) {
            // A revocation overrides the local answer whatever its time. Storing 0, not -1, means
            // HasAnsweredGDPR stays true and the popup is not shown again for this version.
            // Clearing answer below makes both sides agree, so this element triggers no upload.
            Save::SetInt(SaveKeys::GDPR::AGREED, consentID, 0);
            Save::SetString(SaveKeys::GDPR::TIME_AGREED, consentID, "0");
            if (Save* save = Save::Instance()) {
                save->Save(false);
            }
            serverAnswer = false;
            answer = false;
        }
        // One upload per check: several stale elements say the same thing.
        if (serverAnswer != answer && element->deviceTime < time && !uploaded) {
            m_server->UpdateGDPRAgreed(consentID, answer, time);
            uploaded = true;
        }
    }
    // With no element for this id there is no time to compare, so the answer is sent whatever its
    // age.
    if (!matched) {
        m_server->UpdateGDPRAgreed(consentID, answer, time);
    }
}

void GDPRManager::OfferReminder() {
    if (m_reminderOffered || Utils::PopupBase::IsTherePopupActive()) {
        return;
    }
    // Set before the attempt, so a reminder that turns out not to be due also uses up this run's
    // offer. An active popup returns earlier and leaves the offer for a later call.
    m_reminderOffered = true;
    TryShowGDPRReminder(false);
}

int GDPRManager::ShowReminderEveryX() const {
    std::shared_ptr<TarvoObjects::GameSettings::GDPR> gdpr = GDPRSettings();
    // Without settings the interval is 1, which makes each boot due.
    return gdpr ? gdpr->showGDPRReminderEveryX : 1;
}

bool GDPRManager::IsReminderLocationTop() const {
    std::shared_ptr<TarvoObjects::GameSettings::GDPR> gdpr = GDPRSettings();
    return gdpr && gdpr->isReminderLocationTopOfScreen;
}

bool GDPRManager::IsReminderLocationMiddleOfScreen() const {
    std::shared_ptr<TarvoObjects::GameSettings::GDPR> gdpr = GDPRSettings();
    return gdpr && gdpr->isReminderLocationMiddleOfScreen;
}

bool GDPRManager::IsAutoClose() const {
    std::shared_ptr<TarvoObjects::GameSettings::GDPR> gdpr = GDPRSettings();
    return gdpr && gdpr->isGDPRReminderAutoClose;
}

float GDPRManager::AutoCloseTime() const {
    std::shared_ptr<TarvoObjects::GameSettings::GDPR> gdpr = GDPRSettings();
    // The setting is in milliseconds: 2500 gives 2.5 seconds.
    return gdpr ? gdpr->gdprAutoCloseTimer / 1000.0f : 0.0f;
}

bool GDPRManager::TryShowGDPRReminder(bool forceShow) {
    if (!IsGDPROneTap()) {
        return false;
    }
    if (m_data) {
        m_constentGiven = StoredAnswer(m_data->version) == 1;
    }
    const bool answered = HasAnsweredGDPR();
    const int x = ShowReminderEveryX();
    const int boots = Core::UseStatsManager::GetNumberOfBoots();
    if (!forceShow) {
        // With x at 3, boots 3, 6 and 9 are due. Zero is handled apart because a remainder by zero
        // is undefined; then only a boot count of 0 is due. The reminder is meant for players who
        // answered and did not consent. forceShow skips these tests, but not the one-tap check
        // above or the need for a location below.
        const bool due = x == 0 ? boots == 0 : boots % x == 0;
        if (!answered || m_constentGiven || !due) {
            return false;
        }
    }
    const bool autoClose = IsAutoClose();
    const float autoCloseTime = AutoCloseTime();
    // The top of the screen wins if both locations are set; with neither set, nothing is shown and
    // the result is false.
    if (IsReminderLocationTop()) {
        GDPRReminderWidget* widget = GDPRReminderWidget::Show();
        if (widget == nullptr) {
            return false;
        }
        widget->Config(autoClose, autoCloseTime);
        return true;
    }
    if (IsReminderLocationMiddleOfScreen()) {
        auto* popup = Utils::PopupBase::ShowPopup<UI::Popups::PopUpGDPRReminder>(POPUP_REMINDER_PATH);
        if (popup == nullptr) {
            return false;
        }
        popup->Config(autoClose, autoCloseTime);
        return true;
    }
    return false;
}

} // namespace Core::GDPR
