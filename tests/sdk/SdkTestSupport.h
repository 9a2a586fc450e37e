#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/FileIO.h"
#include "engine/StateSnapshot.h"
#include "engine/Task.h"
#include "engine/TypeRegistry.h"
#include "engine/WallClock.h"
#include "framework/core/Application.h"
#include "framework/core/Core.h"
#include "framework/core/CoreService.h"
#include "framework/core/ServiceAttributes.h"
#include "framework/native/NativeServiceTypes.h"
#include "framework/privacy/IConsentService.h"
#include "platform/DeviceProfile.h"
#include "platform/Journal.h"
#include "platform/NativeBridge.h"
#include "platform/SdkStandIns.h"
#include "sdk/QVSDK.h"
#include "tests/common/TempDir.h"

namespace sdktest {

using Strova::Privacy::ConsentStatus;
using Strova::Privacy::ConsentType;

// A consent service whose statuses the test sets; each change is announced as the real one does.
class FakeConsentService : public Strova::CoreService, public Strova::Privacy::IConsentService {
public:
    // Static, so a test can set answers before the framework has created the service, and they
    // carry over from one Launch to the next. Only Reset clears them.
    static inline std::map<ConsentType, ConsentStatus> statuses;
    // The types asked for, in order and with repeats. Opening consent management shows up here as
    // None.
    static inline std::vector<ConsentType> asked;
    static void Reset() {
        statuses.clear();
        asked.clear();
    }
    // The lookup goes through Core, so it depends on a Launch that started the framework.
    static std::shared_ptr<FakeConsentService> Current() { return Strova::Core::GetService<FakeConsentService>(); }

    void Initialize() override { SetIsInitialized(true); }
    void Deinitialize() override { SetIsInitialized(false); }
    engine::Event<ConsentType, ConsentStatus>& ConsentStatusChanged() override { return _changed; }
    ConsentStatus GetConsentStatus(ConsentType type) override {
        // Uses find because indexing the map would insert an entry for a type that was merely
        // asked about.
        auto it = statuses.find(type);
        return it == statuses.end() ? ConsentStatus::Unknown : it->second;
    }
    // Stores the status without raising the event; Answer is the call that does both.
    void SetConsentStatus(ConsentType type, ConsentStatus status) override { statuses[type] = status; }
    // Returns a task that is already complete and holds no states. Asking is only recorded: the
    // status stays as it was until the test changes it.
    engine::Task<Strova::Privacy::ConsentViewResult> AskForConsentAsync(ConsentType type) override {
        asked.push_back(type);
        return engine::Task<Strova::Privacy::ConsentViewResult>::FromResult(
            Strova::Privacy::ConsentViewResult(std::vector<Strova::Privacy::ConsentState>{}));
    }
    engine::Task<Strova::Privacy::ConsentViewResult> OpenConsentManagementAsync() override {
        return AskForConsentAsync(ConsentType::None);
    }
    // A person's answer: stored, then announced.
    void Answer(ConsentType type, ConsentStatus status) {
        // Stored before the event is raised, so a handler that calls GetConsentStatus sees the new
        // status.
        statuses[type] = status;
        _changed.Raise(type, status);
    }

private:
    engine::Event<ConsentType, ConsentStatus> _changed;
};

inline void RegisterTestTypes() {
    Strova::Native::RegisterNativeServiceTypes();
    auto& r = engine::TypeRegistry::Global();
    // The interface is registered as the type that identifies the service, and the fake is then
    // registered beneath it as the implementation.
    r.Register<Strova::Privacy::IConsentService, Strova::ICoreService>("Strova.Privacy.IConsentService", {},
                                                                       Strova::ServiceAttributes().ServiceIdentifyingType());
    r.Register<FakeConsentService, Strova::Privacy::IConsentService>("Tests.Sdk.FakeConsentService");
}

// The configuration every SDK test starts from: the shipped keys that matter, small and explicit.
inline std::map<std::string, std::string> BaseConfiguration() {
    // Flags are the text "FALSE" because Plist writes every value as a string element.
    return {{"Facebook_appId", "000000000000000"},
            {"AppsFlyer_appId", "com.example.popitislands"},
            {"AppsFlyer_devKey", "DEV-KEY-SECRET"},
            {"ads_mediation", "IS"},
            {"IronSource_id", "IS-APP-KEY"},
            {"appId", "com.example.popitislands"},
            {"initialize_after_remote_config", "FALSE"},
            {"wait_for_deeplink", "FALSE"},
            {"QV_IMPRESSION_SERVER_URL", "https://impressions.example.com"}};
}

// Keys and values are inserted as they are, without XML escaping, so they must not contain
// characters such as & or <.
inline std::string Plist(const std::map<std::string, std::string>& values) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : values) text += "  <key>" + key + "</key><string>" + value + "</string>\n";
    return text + "</dict>\n</plist>\n";
}

// An engine over fresh folders with the SDK's stand-ins, a plist of the test's own, the device
// profile the test sets, the framework (a fake consent service, the crash and push services)
// and every event and log line kept.
class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        FakeConsentService::Reset();
        Talvane::HyperCasual::QVSDK::Reset();
        platform::DeviceProfile::ResetCurrent();
        configuration = BaseConfiguration();
        engine::Console::StartCapture();
        // The handler captures this fixture, so the key is kept for TearDown to remove it before
        // the object goes away.
        _eventsKey = engine::EventLog::Emitted().Add([this](const engine::Json& e) { events.push_back(e); });
    }
    void TearDown() override {
        // The engine goes first, because it still writes preferences as it ends and needs its
        // surroundings in place. What it emits then still reaches the handler.
        _engine.reset();
        engine::EventLog::Emitted().Remove(_eventsKey);
        engine::Console::StopCapture();
        platform::NativeBridge::Reset();
        platform::DeviceProfile::ResetCurrent();
        Talvane::HyperCasual::QVSDK::Reset();
        engine::StateSnapshot::Clear();
        FakeConsentService::Reset();
    }

    // Kept apart from the resources, so that Reinstall can delete what the app stored and nothing
    // else.
    std::filesystem::path DataDir() const { return _root.Path() / "data"; }
    std::filesystem::path ResourcesDir() const { return _root.Path() / "resources"; }
    void SetProfile(const std::string& json) {
        auto loaded = platform::DeviceProfile::Parse(json);
        // On a parse error this records the failure and leaves only SetProfile: the previous
        // profile stays current and the calling test carries on.
        ASSERT_TRUE(loaded) << loaded.error;
        platform::DeviceProfile::SetCurrent(*loaded.profile);
    }

    // Starts an engine (ending an earlier one: a later launch) and, unless told not to, the framework.
    // A fresh data folder: a new installation.
    void Reinstall() {
        _engine.reset();  // it writes its preferences as it ends
        // Deleting before the engine had ended would let its last write bring the old preferences
        // back. No engine exists after this until the next Launch.
        std::filesystem::remove_all(DataDir());
    }
    // The data folder is kept, so a second call acts as a later start of the same installation.
    // References returned by earlier calls become invalid.
    engine::Engine& Launch(bool withFramework = true, bool editor = false) {
        _engine.reset();
        Talvane::HyperCasual::QVSDK::Reset();
        // Cleared after the old engine has ended, so nothing it emitted on the way out is taken
        // for an event of this launch.
        events.clear();
        engine::Console::ClearCaptured();
        // Written anew at each launch, so edits to the configuration map take effect at the next
        // Launch and not before.
        engine::WriteFileAtomically(ResourcesDir() / "Android/AndroidConfiguration.plist", Plist(configuration));
        engine::WriteFileAtomically(ResourcesDir() / "Core/config.json",
                                    R"({"servicesFacade": {"servicesConfig": {}}, "diagnostics": {"throwExceptions": false}})");
        engine::EngineConfig config;
        config.dataDir = DataDir();
        config.resourcesDir = ResourcesDir();
        config.editor = editor;
        // Taken from the profile current at this moment, so SetProfile has to come before Launch.
        config.identifier = platform::DeviceProfile::Current()->appIdentifier;
        _engine = std::make_unique<engine::Engine>(config);
        engine::Engine* e = _engine.get();
        // Wall time starts at the same fixed instant in each launch and is driven by the engine's
        // unscaled clock, so results do not depend on the real time of day.
        e->SetWallClock(std::make_unique<engine::SimulatedWallClock>(*engine::ParseIso8601("2026-01-01T10:00:00+00:00"),
                                                                     [e] { return e->GetClock().UnscaledMicros(); }));
        platform::NativeBridge::Reset();
        platform::SdkStandIns::Install();
        Strova::Application::CacheRuntimeValues();
        if (withFramework) Strova::Core::AutoStart();
        return *_engine;
    }
    engine::Engine& Engine() { return *_engine; }
    void Seconds(double s) { _engine->AdvanceSeconds(s); }
    static std::shared_ptr<FakeConsentService> Consent() { return FakeConsentService::Current(); }
    // Raises the change event through the running service, so it suits consent given after the
    // start. For consent that exists beforehand, write to statuses.
    void Grant(ConsentType type) { Consent()->Answer(type, ConsentStatus::Granted); }

    // The analytics events sent, by name, in order.
    std::vector<std::string> AnalyticsEvents() const {
        std::vector<std::string> names;
        for (const auto& e : events)
            if (e["type"] == "analytics" && e.contains("event")) names.push_back(e["event"]);
        return names;
    }
    // Matches an event or a user property of that name, and returns copies in the order they were
    // emitted since the last Launch.
    std::vector<engine::Json> Analytics(const std::string& name) const {
        std::vector<engine::Json> out;
        for (const auto& e : events)
            if (e["type"] == "analytics" && (e.value("event", "") == name || e.value("property", "") == name))
                out.push_back(e);
        return out;
    }
    // The last value the user property was set to, "<none>" when it never was.
    std::string Property(const std::string& name) const {
        // Entries are matched by event name too, so the name should be one that only a property
        // uses.
        auto lines = Analytics(name);
        return lines.empty() ? std::string("<none>") : lines.back()["value"].get<std::string>();
    }
    // When the first call to the target's method was journaled (simulated seconds), or -1.
    double JournalTime(const std::string& target, const std::string& method) const {
        // The type is tested first, so the journal fields are read only from journal entries.
        for (const auto& e : events)
            if (e["type"] == "journal" && e["target"] == target && e["method"] == method) return e["t"].get<double>();
        return -1;
    }
    size_t JournalCount(const std::string& target, const std::string& method) const {
        return platform::Journal::Count(target, method);
    }

    std::map<std::string, std::string> configuration;
    std::vector<engine::Json> events;

private:
    // Declared before the engine, so it is destroyed after it and the folders outlast their user.
    TempDir _root{"popit-sdk"};
    std::unique_ptr<engine::Engine> _engine;
    engine::EventKey _eventsKey;
};

}  // namespace sdktest
