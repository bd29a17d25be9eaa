#pragma once

#include "backend/GDPRServer.h"
#include "core/SingletonBehaviour.h"
#include "monetisation/GDPRData.h"
#include "monetisation/IDFAManager.h"
#include "settings/GDPRConsentRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Core::GDPR {

// The engine's own analytics and reporting switches, kept in step with can-track.
struct AnalyticsSwitches {
    bool analyticsCollection = true;
    bool deviceStatistics = true;
    bool limitUserTracking = false;
    bool performanceReporting = true;
};

// Decides whether the player may be tracked: players in the EU (or of unknown region) must have
// consented to the current consent version and the device must allow advertising tracking. Keeps
// the answers with their times, uploads them and reconciles them with the back end's record.
class GDPRManager : public Utils::SingletonBehaviour<GDPRManager> {
public:
    static constexpr const char* DEVICE_CONSENT = "device_constent";
    static constexpr const char* CONSENTED = "consented";
    static constexpr const char* REFUSED = "refused";
    static constexpr const char* ADMIN_REVOKED = "admin_revoked";
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/PopUpGDPR";
    static constexpr const char* POPUP_ONE_TAP_PATH = "Prefabs/Popups/PopUpGDPROneTap";
    static constexpr const char* POPUP_REMINDER_PATH = "Prefabs/Popups/PopUpGDPRReminder";

    static const AnalyticsSwitches& Switches() { return s_switches; }

    // Asks for the advertising identifier; the answer (identifier, platform flag, error) must come
    // later on the main thread. The desktop has no advertising identifier: by default the answer
    // is a fixed non-zero one, so the device counts as allowing tracking.
    using IdentifierAnswer = std::function<void(const std::string&, bool, const std::string&)>;
    using IdentifierRequest = std::function<void(IdentifierAnswer)>;
    static void SetIdentifierRequest(IdentifierRequest request);

    static GDPRManager* Instance() { return SingletonBehaviour::Instance(); }

    void SetGDPRData(const std::optional<GDPRData>& data);
    // Where the boot object's content record is read again on every settings update.
    void SetDataSource(std::function<std::optional<GDPRData>()> source) { m_dataSource = std::move(source); }
    void SetIDFAManager(std::shared_ptr<IDFAManager> reader) { m_idfaManager = std::move(reader); }
    const std::shared_ptr<IDFAManager>& GetIDFAManager() const { return m_idfaManager; }
    const std::optional<GDPRData>& GetData() const { return m_data; }

    void CheckGPDR();
    bool HasAnsweredGDPR() const;
    bool HasGivenConsent() const;
    bool IsGDPROneTap() const;
    bool DoesGDPRApply() const { return m_euCountry; }
    bool IsTrackingEnabled() const { return m_trackingEnabled; }
    bool CanTrack() const { return m_canTrack; }
    bool WasPopupShown() const { return m_popupShown; }
    void PopupClosed(int button);
    void SetConsentRecord(std::shared_ptr<TarvoObjects::GDPRConsentRecord> record);
    void HandleGameSettingsUpdated();
    void GotAdvertisingIdentifier(const std::string& identifier, bool trackingFlag, const std::string& error);
    // Stores an answer for the current version with the time now, then recomputes can-track at
    // once: a change made in the privacy popup reaches every listener straight away.
    void StoreAnswer(bool agreed);
    // The same for a popup's own content record: can-track follows when it names the current version.
    void StoreAnswer(const std::string& version, bool agreed);
    // Stores an answer for any consent id with the time now and uploads it.
    void StoreAndUpload(const std::string& consentID, bool agreed);
    bool TryShowGDPRReminder(bool forceShow);
    // The start screen offers the reminder once a run, when no popup stands in its way.
    void OfferReminder();

    int ShowReminderEveryX() const;
    bool IsReminderLocationTop() const;
    bool IsReminderLocationMiddleOfScreen() const;
    bool IsAutoClose() const;
    float AutoCloseTime() const;

protected:
    void Init() override;
    void OnAppPause(bool paused) override;
    void OnDestroyed() override;

public:
    // The stored answer (-1 when none) and its time, in the GDPR bucket under the consent id.
    static int32_t StoredAnswer(const std::string& consentID);
    static int64_t StoredTime(const std::string& consentID);

private:
    void EUTest();
    void RequestIdentifier();
    void UpdateCanTrack();
    void UpdateRecord();
    void UpdateConsentRecord(const std::string& consentID, bool answer, int64_t time);

    static inline AnalyticsSwitches s_switches;

    std::optional<GDPRData> m_data;
    std::unique_ptr<TarvoServer::GDPRServer> m_server;
    std::shared_ptr<TarvoObjects::GDPRConsentRecord> m_record;
    bool m_popupShown = false;
    bool m_trackingEnabled = false;
    bool m_constentGiven = false;
    bool m_euCountry = true;
    bool m_hasGameSettings = false;
    bool m_canTrack = false;
    bool m_reminderOffered = false;
    std::shared_ptr<IDFAManager> m_idfaManager;
    std::function<std::optional<GDPRData>()> m_dataSource;
    // A later request's answer wins; an answer for a destroyed manager is dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace Core::GDPR
