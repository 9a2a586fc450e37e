/*
 * Fetches remote settings through a Java plugin and keeps them as a map of texts. Initialize
 * obtains the plugin handle, a fetch is then requested, and the answer comes back through
 * OnMessage, which reads either a native list or a JSON text. Both readers build a complete new
 * map before replacing the stored one, then finish in FetchSucceeded or FetchFailed. The flags,
 * events and instance reference are static, while the handle and the values belong to the
 * component.
 */
#include "sdk/FirebaseRemoteConfig.h"

#include "engine/Console.h"
#include "engine/Json.h"
#include "platform/NativeBridge.h"
#include "sdk/AndroidUtils.h"

namespace Talvane::HyperCasual {

using platform::NativeBridge;
using platform::NativeHandle;
using platform::NativeValue;

// Each event is created on first use and shared by the whole process, so listeners can subscribe
// before the component exists.
engine::Event<>& FirebaseRemoteConfig::FirebaseRemoteConfigInitializedSuccessfulEvent() {
    static engine::Event<> e;
    return e;
}
engine::Event<>& FirebaseRemoteConfig::FirebaseRemoteConfigInitializedFailEvent() {
    static engine::Event<> e;
    return e;
}
engine::Event<>& FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent() {
    static engine::Event<> e;
    return e;
}
engine::Event<>& FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent() {
    static engine::Event<> e;
    return e;
}

// Static state outlives the component, so it must be cleared by hand. Instance() gives null
// afterwards until a component wakes again.
void FirebaseRemoteConfig::Reset() {
    _initialized = _ready = _fetched = false;
    _instance = {};
    FirebaseRemoteConfigInitializedSuccessfulEvent().Clear();
    FirebaseRemoteConfigInitializedFailEvent().Clear();
    FirebaseRemoteConfigFetchedSuccessfulEvent().Clear();
    FirebaseRemoteConfigFetchedFailEvent().Clear();
}

FirebaseRemoteConfig* FirebaseRemoteConfig::Instance() { return _instance.Get(); }

void FirebaseRemoteConfig::OnWake() { _instance = engine::Ref<FirebaseRemoteConfig>(this); }

// The component owns the plugin handle. Emptying it after the release makes later fetch requests
// on this object do nothing.
void FirebaseRemoteConfig::OnDestroy() {
    if (remoteConfigJava) NativeBridge::Release(remoteConfigJava);
    remoteConfigJava = {};
}

// The flag records that initialisation was requested, not that it succeeded: it is set even on
// HMS-only devices and when the plugin is missing.
void FirebaseRemoteConfig::Initialize() {
    _initialized = true;
    if (AndroidUtils::IsHmsOnly()) return;
    FirebaseRemoteConfig* self = Instance();
    NativeHandle plugin = NativeBridge::CallStatic(JavaClass, "getInstance").AsHandle();
    if (!plugin) {
        engine::Console::Error("FirebaseRemoteConfig: the remote-config plugin is missing; the local values stay");
        return;
    }
    // Stored before "initialize" is called, so the handle is already in place when the plugin's
    // messages are handled.
    if (self) self->remoteConfigJava = plugin;
    NativeBridge::Call(plugin, "initialize", {MinimumFetchIntervalSeconds});
    // With no component to own the handle, it is released here; otherwise OnDestroy does that.
    if (!self) NativeBridge::Release(plugin);
}

void FirebaseRemoteConfig::FetchFirebaseRemoteConfig() {
    if (FirebaseRemoteConfig* self = Instance()) self->FetchRemoteConfig();
}

// Needs a handle from Initialize; without one the request is dropped and no event is raised.
void FirebaseRemoteConfig::FetchRemoteConfig() {
    if (AndroidUtils::IsHmsOnly() || !remoteConfigJava) return;
    NativeBridge::Call(remoteConfigJava, "fetch");
}

std::string FirebaseRemoteConfig::GetValueForKey(const std::string& key) {
    FirebaseRemoteConfig* self = Instance();
    if (!self) return {};
    auto it = self->remoteConfigs.find(key);
    return it == self->remoteConfigs.end() ? std::string() : it->second;
}

// Returns true for each message it knows, even when the reply turns out to be unreadable. A failed
// initialisation is reported through the fetch-failed event.
bool FirebaseRemoteConfig::OnMessage(std::string_view method, std::string_view argument) {
    if (method == "OnInitializeSucceeded" || method == "ConfigInitialized") {
        FirebaseRemoteConfigInitializedSuccessfulEvent().Raise();
    } else if (method == "OnFetchSucceeded") {
        ReadList();
    } else if (method == "ConfigJsonReceiver") {
        ReadJson(argument);
    } else if (method == "OnInitializeFailed" || method == "OnFetchFailed" || method == "ConfigLoadFailed") {
        // The message name itself serves as the reason, which FetchFailed recognises and does not
        // log.
        FetchFailed(std::string(method));
    } else {
        return false;
    }
    return true;
}

std::optional<std::map<std::string, std::string>> FirebaseRemoteConfig::ParseJsonValues(std::string_view json,
                                                                                       std::string& error) {
    std::optional<engine::Json> root = engine::ParseJson(json, &error);
    if (!root) return std::nullopt;
    // Valid JSON can still be refused: [1] parses but has no member names to use as keys.
    if (!root->is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (auto it = root->begin(); it != root->end(); ++it) values[it.key()] = engine::TextForm(it.value());
    return values;
}

// Takes over the list handle and releases it on each path, so the caller must not release it. One
// bad element rejects the whole list, and a size of 0 gives an empty map, which counts as success.
std::optional<std::map<std::string, std::string>> FirebaseRemoteConfig::ReadRemoteConfigs(NativeHandle list,
                                                                                         std::string& error) {
    if (!list) {
        error = "the plugin gave no list";
        return std::nullopt;
    }
    NativeValue size = NativeBridge::Call(list, "size");
    std::optional<std::map<std::string, std::string>> values;
    if (size.GetKind() != NativeValue::Kind::Int || size.AsInt() < 0) {
        error = "the list has no size";
    } else {
        values.emplace();
        for (int32_t i = 0; i < size.AsInt(); ++i) {
            NativeHandle element = NativeBridge::Call(list, "get", {i}).AsHandle();
            NativeValue key = element ? NativeBridge::Get(element, "key") : NativeValue();
            NativeValue value = element ? NativeBridge::Get(element, "value") : NativeValue();
            // Both fields are read before the element goes; releasing inside the loop keeps
            // handles from piling up on long lists.
            if (element) NativeBridge::Release(element);
            // A missing element leaves the key without a text kind and so fails here. A null value
            // is accepted, but a null key is not.
            if (key.GetKind() != NativeValue::Kind::String || (!value.IsNull() && value.GetKind() != NativeValue::Kind::String)) {
                error = "element " + std::to_string(i) + " has no text key and value";
                values.reset();
                break;
            }
            (*values)[key.AsString()] = value.AsString();
        }
    }
    NativeBridge::Release(list);
    return values;
}

void FirebaseRemoteConfig::ReadList() {
    std::string error;
    NativeHandle list = remoteConfigJava ? NativeBridge::Call(remoteConfigJava, "getRemoteConfigs").AsHandle() : NativeHandle{};
    std::optional<std::map<std::string, std::string>> values = ReadRemoteConfigs(list, error);
    if (!values) {
        FetchFailed("the fetched values cannot be read: " + error);
        return;
    }
    // The map is replaced whole, so keys absent from the new reply disappear. This comes before
    // FetchSucceeded so that listeners already see the new values.
    remoteConfigs = std::move(*values);
    FetchSucceeded();
}

void FirebaseRemoteConfig::ReadJson(std::string_view json) {
    // An empty reply counts as a success that keeps the current map.
    if (json.empty()) {  // nothing new
        FetchSucceeded();
        return;
    }
    std::string error;
    std::optional<std::map<std::string, std::string>> values = ParseJsonValues(json, error);
    if (!values) {
        FetchFailed("the fetched JSON cannot be read: " + error);
        return;
    }
    remoteConfigs = std::move(*values);
    FetchSucceeded();
}

// The flags are set before the event, so listeners that query them see the finished state.
void FirebaseRemoteConfig::FetchSucceeded() {
    _ready = true;
    _fetched = true;
    FirebaseRemoteConfigFetchedSuccessfulEvent().Raise();
}

// Leaves _ready as it was: after a first failure the state is fetched but not ready, while a
// failure following a success stays ready.
void FirebaseRemoteConfig::FetchFailed(const std::string& why) {
    // Reasons starting with "On", such as "OnFetchFailed", are the plugin's own messages and are
    // not logged; reading errors start with "the fetched" and are.
    if (why.rfind("On", 0) != 0 && why != "ConfigLoadFailed")
        engine::Console::Warning("FirebaseRemoteConfig: " + why + "; the earlier values stay");
    _fetched = true;
    FirebaseRemoteConfigFetchedFailEvent().Raise();
}

}  // namespace Talvane::HyperCasual
