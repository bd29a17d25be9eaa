/*
 * Fans analytics calls out to a shared list of providers and applies the sampling lists from the
 * game settings to them. Initialize rebuilds the list, starts the sessions and then waits for one
 * settings update, which sets the sampling again. Events pass the enabled flag first and then
 * ForEachGuarded, which keeps one provider's exception away from the others. Whether the Tarvo
 * provider records is kept in the key-value store, so the choice outlives the run.
 */
#include "monetisation/Handler.h"

#include "backend/TarvoEvents.h"
#include "core/BucketKeyTable.h"
#include "core/SingletonRegistry.h"
#include "engine/storage/KeyValueStore.h"
#include "monetisation/FacebookProvider.h"
#include "monetisation/TarvoProvider.h"
#include "settings/GameSettingsManager.h"

#include <algorithm>
#include <string_view>

namespace Core::Analytics {

// The key is spelled in two places; if they drift apart the build stops, instead of the stored
// choice being looked up under another name.
static_assert(std::string_view(Handler::PREF_RECORDANALYTICS) == SaveKeys::Plain::PREFS_RECORD_ANALYTICS);

namespace {

// The owner token of the one-shot settings subscription.
const char s_settingsOwner = 0;

// Each call builds the handler around the same owner address, so the one given to Unsubscribe
// stands for the one subscribed earlier.
Tarvo::Utils::TarvoEvents::BasicEvent SettingsHandler() {
    return Tarvo::Utils::TarvoEvents::BasicEvent::FromFunction(&s_settingsOwner,
                                                               [] { Handler::GameSettingsReceived(); });
}

// Null means the settings are not there yet, and IsInitialized is asked before Instance for that
// reason. The pointer owns nothing: use it at once and do not keep it.
const TarvoObjects::GameSettings* CurrentSettings() {
    if (!Tarvo::GameSettingsManager::IsInitialized()) {
        return nullptr;
    }
    Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance();
    return manager != nullptr ? manager->GetGameSettings().get() : nullptr;
}

const TarvoObjects::GameSettings::AnalyticsSamplingSettings* SamplingSettings() {
    const TarvoObjects::GameSettings* settings = CurrentSettings();
    return settings != nullptr ? settings->analitycsSamplingSettings.get() : nullptr;
}

} // namespace

// Made on first use and never deleted, so the reference stays good until the process ends, even
// for calls made during shutdown.
Handler::Registry& Handler::State() {
    static Registry* registry = [] {
        auto* state = new Registry();
        // Each test world starts with an empty, enabled registry.
        Utils::SingletonRegistry::Register([state] {
            Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(SettingsHandler());
            state->providers.clear();
            state->enabled = true;
        });
        return state;
    }();
    return *registry;
}

// Analytics never fails a feature: whatever a provider throws stays here.
template <typename F>
void Handler::ForEachGuarded(F&& call) {
    // By index: a provider may register another while it is called.
    std::vector<std::shared_ptr<Provider>>& providers = State().providers;
    // The size is read again on each pass, so a provider added during the loop gets the same call:
    // with two at the start and one added by the first, the loop runs to index 2.
    for (size_t i = 0; i < providers.size(); ++i) {
        // The copy keeps the provider alive through its own call, even if the list is reallocated
        // or cleared meanwhile.
        std::shared_ptr<Provider> provider = providers[i];
        try {
            call(*provider);
        } catch (...) {
        }
    }
}

void Handler::Initialize(const std::optional<std::string>& userId) {
    // The old providers must flush before the list is cleared, since clearing may drop the last
    // reference to them.
    FlushSession();
    State().providers.clear();
    auto tarvo = std::make_shared<TarvoProvider>();
    RegisterProvider(tarvo);
    RegisterProvider(std::make_shared<FacebookProvider>());
    // The id goes in before StartSession, so that the new sessions open with the user already set.
    SetUserId(userId);
    StartSession();
    SetSampling();
    // Removed first so that running Initialize again before any settings arrive leaves one
    // subscription and not two.
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(SettingsHandler());
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe(SettingsHandler());
    // A missing key reads as 1, so recording is on until it has been turned off. The call also
    // writes the value back, which stores the default on a first run.
    SetTarvoMandatoryEvents(*tarvo, Engine::KeyValueStore::Current().GetInt(PREF_RECORDANALYTICS, 1) != 0);
}

// Null is turned away here because the loops over the list dereference its entries.
void Handler::RegisterProvider(std::shared_ptr<Provider> provider) {
    if (provider) {
        State().providers.push_back(std::move(provider));
    }
}

void Handler::FlushSession() {
    ForEachGuarded([](Provider& provider) { provider.FlushSession(); });
}

void Handler::SetUserId(const std::optional<std::string>& userId) {
    ForEachGuarded([&](Provider& provider) { provider.SetUserId(userId); });
}

void Handler::StartSession() {
    ForEachGuarded([](Provider& provider) { provider.StartSession(); });
}

void Handler::LogEvent(const std::string& eventName, const JsonTable* parameters) {
    // While events are disabled they are dropped, not queued for later.
    if (State().enabled) {
        ForEachGuarded([&](Provider& provider) { provider.LogEvent(eventName, parameters); });
    }
}

void Handler::LogAdEvent(const std::string& eventName) {
    if (State().enabled) {
        ForEachGuarded([&](Provider& provider) { provider.LogAdEvent(eventName); });
    }
}

void Handler::LogErrorEvent(const std::string& eventName, const std::string& description) {
    if (State().enabled) {
        ForEachGuarded([&](Provider& provider) { provider.LogErrorEvent(eventName, description); });
    }
}

void Handler::StartTimeEvent(const std::string& eventName, const JsonTable* parameters) {
    if (State().enabled) {
        ForEachGuarded([&](Provider& provider) { provider.StartTimedEvent(eventName, parameters); });
    }
}

// Not held back by the enabled flag, so an event timed before events were disabled can still be
// stopped.
void Handler::StopTimedEvent(const std::string& eventName, const JsonTable*) {
    ForEachGuarded([&](Provider& provider) { provider.StopTimedEvent(eventName); });
}

// A provider without a name matches no list, so sampling entries never reach it.
bool Handler::DoesListContainsProvider(const std::vector<std::string>& providers, const Provider& provider) {
    const std::optional<std::string>& name = provider.GetName();
    return name && std::find(providers.begin(), providers.end(), *name) != providers.end();
}

// The lists are cleared before the settings are looked at, so missing or empty sampling settings
// leave the providers without lists, not with old ones. Entries lacking events or providers are
// skipped; the others go to each provider they name, as a white list or a black list.
void Handler::SetSampling() {
    for (const std::shared_ptr<Provider>& provider : State().providers) {
        provider->ClearLists();
    }
    const auto* sampling = SamplingSettings();
    if (sampling == nullptr || !sampling->samplingLists || sampling->samplingLists->empty()) {
        return;
    }
    for (const auto& entry : *sampling->samplingLists) {
        if (!entry || !entry->events || entry->events->empty() || !entry->providers ||
            entry->providers->empty()) {
            continue;
        }
        for (const std::shared_ptr<Provider>& provider : State().providers) {
            if (!DoesListContainsProvider(*entry->providers, *provider)) {
                continue;
            }
            if (entry->isWhiteList) {
                provider->SetWhiteList(*entry->events);
            } else {
                provider->SetBlackList(*entry->events);
            }
        }
    }
}

// Serves one update only: after it the handler is unsubscribed, and Initialize subscribes it
// again.
void Handler::GameSettingsReceived() {
    SetSampling();
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(SettingsHandler());
}

void Handler::SetTarvoMandatoryEvents(TarvoProvider& tarvoProvider, bool recordEvents) {
    tarvoProvider.SetRecordAnalytics(recordEvents);
    Engine::KeyValueStore::Current().SetInt(PREF_RECORDANALYTICS, recordEvents ? 1 : 0);
    // The mandatory list matters only with recording off, so it is handed over just in that case
    // and only if sampling settings are present.
    if (!recordEvents) {
        if (const auto* sampling = SamplingSettings()) {
            tarvoProvider.SetMandatoryList(sampling->tarvoMandatoryEvents);
        }
    }
}

void Handler::SetPlayerRecordTarvoAnalytics(bool recordAnalitycs) {
    for (const std::shared_ptr<Provider>& provider : State().providers) {
        // Exactly the back-end provider's class, not a subclass.
        if (provider && typeid(*provider) == typeid(TarvoProvider)) {
            // The exact type match above makes the static_cast valid.
            SetTarvoMandatoryEvents(static_cast<TarvoProvider&>(*provider), recordAnalitycs);
        }
    }
}

} // namespace Core::Analytics
