#pragma once

#include "core/Event.h"

#include <optional>
#include <string>
#include <vector>

namespace Core::Utils {

// What the game asks of the device: language, region, keyboards and the storage permission. The base
// class gives fixed answers; AndroidDeviceSettings asks the device plugin.
class DeviceSettings {
public:
    struct InstalledKeyboard {
        std::string languageID;
        std::string languageDisplayName;
    };

    static inline const std::vector<std::string> s_supportedLanguages{
        "en",     "en-GB",   "ja-JP", "it", "it-IT", "pt",    "pt-BR", "ru-RU", "es",
        "es-ES",  "fr",      "fr-FR", "de", "de-DE", "ko-KR", "tr-TR", "ar",    "zh-chs",
        "zh-cht", "zh-Hant", "nl",    "an", "da",    "pl",    "sv"};

    static inline Core::Events::Event<const std::string&> RecievedCountryCodeNetwork;
    static inline Core::Events::Event<const std::string&> RecievedCountryCode;
    static inline Core::Events::Event<bool> IDFAReceived;

    static void SendRecievedCountryCodeNetworkEvent(const std::string& code) {
        RecievedCountryCodeNetwork.Send(code);
    }
    static void SendRecievedCountryCodeEvent(const std::string& code) { RecievedCountryCode.Send(code); }
    static void SendIDFAReceivedEvent(bool trackingEnabled) { IDFAReceived.Send(trackingEnabled); }

    virtual ~DeviceSettings() = default;

    virtual const std::vector<InstalledKeyboard>& GetKeyboards();
    virtual std::string GetLanguageCode();
    virtual void RequestProductLocale(const std::string& productID);
    virtual void RequestCountryCodeFromNetwork() {}
    virtual void RequestStoragePermision(const std::string& title, const std::string& body,
                                         const std::string& okay);
    virtual void RequestIDFA() {}
    virtual void SetAdvertiserTrackingEnabled(bool) {}
    virtual bool HasStoragePermission() { return false; }
    virtual float OSVersionNumberAsFloat() { return 0.0f; }
    virtual std::string ShortOSVersionNumber() { return ""; }
    virtual std::string GetRegion() { return ""; }
    virtual void HandleIDFAResponseReceived(const std::string&) {}
    virtual bool IsHardIDFAAvailable() { return false; }
    virtual bool IsSoftIDFAAvailable() { return false; }

protected:
    std::vector<InstalledKeyboard> m_keyboards;
    bool m_keyboardsBuilt = false;
};

// The phone variant: answers come from the device plugin.
class AndroidDeviceSettings : public DeviceSettings {
public:
    static constexpr const char* CHINESE = "zh";
    static constexpr const char* TRADITIONAL = "Hant";
    static constexpr const char* TRADITIONAL_CHINESE = "zh_Hant";
    static constexpr const char* SIMPLIFIED_CHINESE = "zh_Hans";

    // The plugin's language tag mapped to the game's code: zh-Hant-TW -> zh_Hant, zh-CN -> zh_Hans,
    // en-US -> en_US, fr -> fr.
    static std::string LanguageCodeFromTag(const std::string& tag);

    // The language's own name for itself of a tag's culture (its parent's for a regional one, which
    // is the same language); none for a tag that names no culture.
    static std::optional<std::string> NativeLanguageName(const std::string& tag);

    const std::vector<InstalledKeyboard>& GetKeyboards() override;
    std::string GetLanguageCode() override;
    void RequestProductLocale(const std::string& productID) override;
    void RequestStoragePermision(const std::string& title, const std::string& body,
                                 const std::string& okay) override;
    bool HasStoragePermission() override;
    std::string GetRegion() override;

    // The plugin class handles, named on first use and kept; only the location class is asked.
    const std::string& GetLocationClass();
    const std::string& GetPermissionsClass();

private:
    std::string m_locationClass;
    std::string m_permissionsClass;
};

} // namespace Core::Utils
