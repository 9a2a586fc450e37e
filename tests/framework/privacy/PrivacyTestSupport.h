#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Task.h"
#include "engine/TypeRegistry.h"
#include "framework/core/Core.h"
#include "framework/core/services/ServiceSlots.h"
#include "framework/privacy/ConsentService.h"
#include "framework/privacy/IConsentView.h"
#include "framework/privacy/PrivacyTypes.h"
#include "framework/privacy/SystemLocaleProvider.h"
#include "framework/privacy/data/IConsentStatusData.h"
#include "platform/AdvertisingIdentifier.h"
#include "platform/DeviceProfile.h"
#include "platform/JavaLocale.h"
#include "platform/Journal.h"
#include "platform/NativeBridge.h"
#include "platform/PrivacyPopup.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace privacytest {

using namespace Strova::Privacy;

// ---- Scripted consent views: each records what it was shown and answers as the test says.

struct Shown {
    std::string view;
    std::vector<ConsentState> states;
};
inline std::vector<Shown> shown;

// Each Id makes a separate class with its own supported and answer, so ViewA and ViewB can be
// scripted apart. The name recorded in shown is built from the Id: ViewA appears there as View1,
// though a configuration calls it Tests.Privacy.ViewA.
template <int Id>
class ScriptedView : public IConsentView {
public:
    static inline ConsentType supported = ConsentType::All;
    // Default: every state granted.
    static inline std::function<ConsentViewResult(const std::vector<ConsentState>&)> answer;
    static std::string Name() { return "View" + std::to_string(Id); }
    static void Reset() {
        supported = ConsentType::All;
        answer = nullptr;
    }

    ConsentType SupportedConsentTypes() const override { return supported; }
    engine::Task<ConsentViewResult> Show(std::vector<ConsentState> states) override {
        shown.push_back({Name(), states});
        if (answer) return engine::Task<ConsentViewResult>::FromResult(answer(states));
        // The parameter is this call's own copy, so granting here leaves the states recorded above
        // as the view received them.
        for (auto& s : states) s.consentStatus = ConsentStatus::Granted;
        return engine::Task<ConsentViewResult>::FromResult(ConsentViewResult(states));
    }
};
using ViewA = ScriptedView<1>;
using ViewB = ScriptedView<2>;

// ---- A status store that starts only when the test lets it, and counts its saves.

class GatedStore : public Data::IConsentStatusData {
public:
    static inline std::map<ConsentType, ConsentStatus> statuses;
    // Completed means the store is open. It is null until Reset has run once.
    static inline std::shared_ptr<engine::TaskCompletionSource<bool>> ready;
    static inline int saves = 0;
    static inline int writes = 0;
    static void Reset() {
        statuses.clear();
        ready = std::make_shared<engine::TaskCompletionSource<bool>>();
        ready->SetResult(true);
        saves = 0;
        writes = 0;
    }
    // Closes the store until the test calls ready->SetResult. Call it before the wait begins: a
    // wait already started holds the task of the earlier source and does not see the new one.
    static void Hold() { ready = std::make_shared<engine::TaskCompletionSource<bool>>(); }

    engine::Task<void> WaitForInitialization() override { return Wait(ready->GetTask()); }
    ConsentStatus GetConsentStatus(ConsentType type) override {
        auto it = statuses.find(type);
        return it == statuses.end() ? ConsentStatus::Unknown : it->second;
    }
    void SetConsentStatus(ConsentType type, ConsentStatus status) override {
        ++writes;
        statuses[type] = status;
    }
    engine::Task<bool> SaveConsentStatuses() override {
        ++saves;
        return engine::Task<bool>::FromResult(true);
    }

private:
    // Turns the bool task into a void one. Being static and taking the task by value, the
    // coroutine keeps what it awaits in its own frame and does not depend on the store staying
    // alive.
    static engine::Task<void> Wait(engine::Task<bool> t) { co_await t; }
};

// ---- A data service with one container that the test initialises.

class FakeDataService : public Strova::IDataService {
public:
    static inline std::string containerKey = "local";
    // Keyed by container and property name joined with a slash, for example
    // local/consent_status_Analytics. Being static, the values are still there for a service
    // created by a later launch.
    static inline std::map<std::string, engine::Json> values;
    static inline std::vector<std::string> savedContainers;
    static inline bool saveSucceeds = true;
    // The service constructed last, not owned here. Use it only while the framework still holds
    // that instance.
    static inline FakeDataService* last = nullptr;
    static void Reset() {
        containerKey = "local";
        values.clear();
        savedContainers.clear();
        saveSucceeds = true;
        last = nullptr;
    }

    FakeDataService() { last = this; }
    bool IsInitialized() const override { return _initialized; }
    void Initialize() override { _initialized = true; }
    void Deinitialize() override { _initialized = false; }

    std::string DefaultLocalContainerKey() const override { return containerKey; }
    bool IsContainerInitialized(std::string_view key) const override { return _ready.count(std::string(key)) > 0; }
    engine::Event<const std::string&>& ContainerInitializationSucceeded() override { return _containerReady; }
    std::shared_ptr<Strova::IDataProperty> GetProperty(std::string_view key, engine::Json defaultValue,
                                                       std::string_view container) override {
        // A new property each time, but two properties for one path share their value, because
        // Property reads and writes the static map.
        return std::make_shared<Property>(std::string(container) + "/" + std::string(key), std::move(defaultValue));
    }
    void Save(std::string_view container, std::function<void(const std::string&, bool)> callback) override {
        savedContainers.emplace_back(container);
        // Answers before Save returns, so a caller's task can be complete at once. The container
        // is recorded even when the save is told to fail. The callback must not be empty.
        callback(std::string(container), saveSucceeds);
    }

    void InitializeContainer(const std::string& key) {
        // Marked ready before the event is raised, so that a handler which asks
        // IsContainerInitialized gets true.
        _ready.insert(key);
        _containerReady.Raise(key);
    }

private:
    struct Property : Strova::IDataProperty {
        Property(std::string path, engine::Json fallback) : path(std::move(path)), fallback(std::move(fallback)) {}
        engine::Json Value() const override {
            auto it = values.find(path);
            // The fallback is returned without being stored, so reading a missing value leaves no
            // entry in values.
            return it == values.end() ? fallback : it->second;
        }
        void SetValue(engine::Json value) override { values[path] = std::move(value); }
        std::string path;
        engine::Json fallback;
    };
    bool _initialized = false;
    std::set<std::string> _ready;
    engine::Event<const std::string&> _containerReady;
};

// ---- A localisation service that knows a few texts.

class FakeLocalization : public Strova::ILocalizationService {
public:
    static inline std::map<std::string, std::string> texts;
    bool IsInitialized() const override { return _initialized; }
    void Initialize() override { _initialized = true; }
    void Deinitialize() override { _initialized = false; }
    Strova::ILocaleService* Locale() override { return nullptr; }
    std::string Localize(std::string_view key) const override {
        std::string text;
        return TryGetString(key, text) ? text : std::string(key);
    }
    bool TryGetString(std::string_view key, std::string& text) const override {
        auto it = texts.find(std::string(key));
        if (it == texts.end()) return false;
        text = it->second;
        return true;
    }

private:
    bool _initialized = false;
};

inline void RegisterTestTypes() {
    RegisterPrivacyTypes();
    auto& r = engine::TypeRegistry::Global();
    r.Register<ViewA, IConsentView>("Tests.Privacy.ViewA");
    r.Register<ViewB, IConsentView>("Tests.Privacy.ViewB");
    r.Register<GatedStore, Data::IConsentStatusData>("Tests.Privacy.GatedStore");
    r.Register<FakeDataService, Strova::IDataService>("Tests.Privacy.FakeDataService");
    r.Register<FakeLocalization, Strova::ILocalizationService>("Tests.Privacy.FakeLocalization");
}

// A "Core/config" with the given "consent" node (none when empty) and extra members.
inline std::string Config(const std::string& consent, const std::string& extra = {},
                          const std::string& servicesConfig = {}, bool throwExceptions = false) {
    // The arguments are pasted in as raw JSON. extra and servicesConfig are bare members without a
    // leading comma, since the separators are added here. Config("{}") ends in "diagnostics":
    // {"throwExceptions": false}, "consent": {}} and so has an empty consent node, not a missing
    // one.
    std::string json = "{\"servicesFacade\": {\"servicesConfig\": {" + servicesConfig + "}},";
    json += std::string("\"diagnostics\": {\"throwExceptions\": ") + (throwExceptions ? "true" : "false") + "}";
    if (!consent.empty()) json += ", \"consent\": " + consent;
    if (!extra.empty()) json += ", " + extra;
    return json + "}";
}

// A "consent" node over the preference store with the given view rows.
inline std::string Consent(const std::string& rows,
                           const std::string& store = "Strova.Privacy.Data.PreferencesConsentStatusData",
                           const std::string& management = "") {
    // The strings go in unescaped, so a name must not contain quotes or backslashes. The caller
    // joins several rows with commas.
    return "{\"consentTypeViewConfigurations\": [" + rows + "], \"consentManagementViewTypeName\": \"" + management +
           "\", \"consentStatusDataTypeName\": \"" + store + "\"}";
}
inline std::string Row(int type, const std::string& view, bool automatic = false) {
    return "{\"consentType\": " + std::to_string(type) + ", \"consentViewTypeName\": \"" + view +
           "\", \"askForConsentAutomatically\": " + (automatic ? "true" : "false") + "}";
}

// An engine over fresh folders whose framework starts with the test's configuration; the
// privacy popup and locale stand-ins are installed, the fakes reset, the log captured.
class PrivacyTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        platform::NativeBridge::Reset();
        platform::PrivacyPopup::Install();
        platform::JavaLocale::Install();
        platform::DeviceProfile::ResetCurrent();
        SystemLocaleProvider::Reset();
        shown.clear();
        ViewA::Reset();
        ViewB::Reset();
        GatedStore::Reset();
        FakeDataService::Reset();
        FakeLocalization::texts.clear();
    }
    void TearDown() override {
        platform::NativeBridge::Reset();
        platform::DeviceProfile::ResetCurrent();
        SystemLocaleProvider::Reset();
    }

    // Starts an engine and the framework over the test's folders (ending the engine before, so
    // a second start is a later app launch); beforeCore runs once the engine exists.
    engine::Engine& Start(const std::string& config, const std::function<void()>& beforeCore = {}) {
        folders.WriteConfig(config);
        engine::Engine& e = folders.Restart();
        // The platform's answer matches the default profile (tracking on), so it changes nothing
        // unless a test clears it.
        if (advertisingIdentifierAnswered)
            engine::Preferences::Current().SetInt("consent_status_AdvertisingIdentifier", 1);
        // Runs after the planted status, so a test can delete or replace it, and before AutoStart,
        // so what it installs is there for the calls the framework makes while starting.
        if (beforeCore) beforeCore();
        Strova::Core::AutoStart();
        return e;
    }
    engine::Engine& Restart(const std::string& config, const std::function<void()>& beforeCore = {}) {
        return Start(config, beforeCore);
    }
    engine::Engine& Engine() { return folders.Engine(); }
    static std::shared_ptr<ConsentService> Service() { return Strova::Core::GetService<ConsentService>(); }

    // Runs frames until the task is done (at most a few seconds of them).
    template <class T>
    bool RunUntilDone(const engine::Task<T>& task, int maxFrames = 300) {
        // The limit keeps a task that never completes from hanging the test run. Check the
        // returned value before reading the task's result.
        return Engine().RunUntil([&] { return task.IsCompleted(); }, maxFrames);
    }

    FrameworkFixture folders;
    // When true, each Start plants the stored status 1 for the advertising identifier. A fixture
    // that tests the platform's request sets it to false before the first Start.
    bool advertisingIdentifierAnswered = true;
};

}  // namespace privacytest
