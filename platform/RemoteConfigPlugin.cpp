/*
 * Plays the plugin object's side of a remote configuration fetch. GetInstance builds the object
 * whose methods are the free functions here; Fetch then picks its source from the device profile,
 * either a real GET through FetchUrl or the next scripted entry. Both end in Send, and values for
 * the list path first pass through Deliver, which stores them in the shared PluginState.
 * GetRemoteConfigs reads them from there, so it returns an empty list until a list answer has been
 * stored.
 */
#include "platform/RemoteConfigPlugin.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/Json.h"
#include "engine/Task.h"
#include "platform/DeviceProfile.h"
#include "platform/EngineScoped.h"
#include "platform/HttpClient.h"
#include "platform/NativeBridge.h"
#include "platform/NativeClass.h"
#include "platform/NativeObject.h"
#include "platform/NativeReply.h"
#include "platform/StandInPlatform.h"

namespace platform {

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// The mutex guards the other three fields, since calls may come from several threads.
struct PluginState {
    std::mutex mutex;
    NativeHandle instance;
    // Counts only fetches answered from the scripted entries; a fetch by URL returns before it
    // gets here.
    size_t fetches = 0;
    Values activated;  // what getRemoteConfigs hands out: the values of the last list answer
};

std::shared_ptr<PluginState> State() {
    static EngineScoped<PluginState> states([] { return std::make_shared<PluginState>(); });
    return states.Get();
}

Values TextValues(const engine::Json& object) {
    Values values;
    for (auto it = object.begin(); it != object.end(); ++it) values.emplace_back(it.key(), engine::TextForm(it.value()));
    return values;
}

void Send(double seconds, const char* method, std::string argument = {}) {
    NativeReply::Message(seconds, RemoteConfigPlugin::ReceiverName, method, std::move(argument));
}

// Values that arrived: by the list (activated, then announced) or as one JSON text.
void Deliver(double seconds, const engine::Json& values, const std::string& reply) {
    // The JSON path leaves the activated values alone, so getRemoteConfigs keeps returning those
    // of the last list answer.
    if (reply == "json") {
        Send(seconds, "ConfigJsonReceiver", engine::DumpJson(values));
        return;
    }
    auto state = State();
    if (!state) return;
    {
        // The values are stored at once and only the message waits for the latency. A receiver
        // that calls getRemoteConfigs on OnFetchSucceeded therefore finds them, or those of a
        // later fetch.
        std::lock_guard lock(state->mutex);
        state->activated = TextValues(values);
    }
    Send(seconds, "OnFetchSucceeded");
}

// Both strings are taken by value because the coroutine outlives the call that starts it: its
// frame must own them across the co_await.
engine::Task<void> FetchUrl(std::string url, std::string reply) {
    engine::Task<HttpResponse> exchange = HttpClient::Current()->SendAsync(HttpRequest::Get(url));
    HttpResponse response = co_await exchange;
    if (response.status != 200 || response.networkError) {
        Send(0, "OnFetchFailed");
        co_return;
    }
    // The body is passed on as it came, without parsing, so on this path malformed JSON reaches
    // the receiver instead of becoming OnFetchFailed.
    if (reply == "json") {
        Send(0, "ConfigJsonReceiver", response.body);
        co_return;
    }
    std::optional<engine::Json> values = engine::ParseJson(response.body);
    if (!values || !values->is_object()) {
        Send(0, "OnFetchFailed");
        co_return;
    }
    Deliver(0, *values, reply);
}

NativeValue Fetch(const NativeArgs&) {
    auto profile = DeviceProfile::Current();
    const RemoteConfigPeer& peer = profile->remoteConfig;
    // A URL takes precedence: the scripted entries are then ignored.
    if (!peer.url.empty()) {
        engine::FireAndForget(FetchUrl(peer.url, peer.reply), "remote config fetch");
        return {};
    }
    auto state = State();
    // The empty check must come before the index is worked out, as size() - 1 would wrap around on
    // an empty list.
    if (!state || peer.fetches.empty()) return {};
    size_t index;
    {
        std::lock_guard lock(state->mutex);
        // With 3 entries, successive fetches use the indices 0, 1, 2, 2 and so on. The counter
        // keeps rising; only the index is capped.
        index = std::min(state->fetches++, peer.fetches.size() - 1);
    }
    const RemoteConfigFetch& fetch = peer.fetches[index];
    switch (fetch.kind) {
        case RemoteConfigFetch::Kind::Values: Deliver(fetch.latencySeconds, fetch.values, peer.reply); break;
        // A Json entry is sent as its raw text whatever the profile's reply setting says; that
        // setting steers only Values entries and URL fetches.
        case RemoteConfigFetch::Kind::Json: Send(fetch.latencySeconds, "ConfigJsonReceiver", fetch.json); break;
        case RemoteConfigFetch::Kind::Fail: Send(fetch.latencySeconds, "OnFetchFailed"); break;
        case RemoteConfigFetch::Kind::Silent: break;
    }
    return {};
}

NativeValue Initialize(const NativeArgs& args) {
    // The argument must be exactly one Int, but its value is not used. StandInPlatform turns the
    // exception into a failed NativeResult.
    if (args.size() != 1 || args[0].GetKind() != NativeValue::Kind::Int)
        throw std::invalid_argument("java.lang.IllegalArgumentException: initialize(int)");
    const std::string& outcome = DeviceProfile::Current()->remoteConfig.initialize;
    // Any other outcome sends nothing, so the app is left waiting for its answer.
    if (outcome == "succeed") Send(RemoteConfigPlugin::InitializeLatencySeconds, "OnInitializeSucceeded");
    else if (outcome == "fail") Send(RemoteConfigPlugin::InitializeLatencySeconds, "OnInitializeFailed");
    return {};
}

NativeValue Element(const std::string& key, const std::string& value) {
    auto element = std::make_shared<NativeObject>("com.talvane.sdk.firebaseremoteconfig.RemoteConfigValue");
    element->AddField("key", key);
    element->AddField("value", value);
    return NativeBridge::StandIns().Wrap(std::move(element));
}

NativeValue GetRemoteConfigs(const NativeArgs&) {
    auto state = State();
    Values values;
    if (state) {
        std::lock_guard lock(state->mutex);
        values = state->activated;
    }
    auto list = std::make_shared<NativeObject>("java.util.ArrayList");
    // Both methods share one fixed snapshot, so size and get agree with each other even when a
    // later fetch replaces the activated values.
    auto shared = std::make_shared<const Values>(std::move(values));
    list->AddMethod("size", [shared](const NativeArgs&) { return NativeValue(static_cast<int32_t>(shared->size())); });
    list->AddMethod("get", [shared](const NativeArgs& args) {
        // A missing argument becomes -1 and so ends in the same exception as an index out of
        // range. The sign is tested before the cast, which would turn a negative index into a huge
        // one.
        int32_t i = args.empty() ? -1 : args[0].AsInt(-1);
        if (i < 0 || static_cast<size_t>(i) >= shared->size())
            throw std::out_of_range("java.lang.IndexOutOfBoundsException: " + std::to_string(i));
        return Element((*shared)[i].first, (*shared)[i].second);
    });
    return NativeBridge::StandIns().Wrap(std::move(list));
}

NativeValue GetInstance(const NativeArgs&) {
    auto state = State();
    if (!state) return {};
    std::lock_guard lock(state->mutex);
    // Unwrap gives null before the first call and again once the handle has been released, so a
    // new plugin object is made in both cases. Holding the lock throughout keeps two threads from
    // each making one.
    if (!NativeBridge::StandIns().Unwrap(state->instance)) {
        auto plugin = std::make_shared<NativeObject>(RemoteConfigPlugin::ClassName);
        plugin->AddMethod("initialize", Initialize);
        plugin->AddMethod("fetch", Fetch);
        plugin->AddMethod("getRemoteConfigs", GetRemoteConfigs);
        state->instance = NativeBridge::StandIns().Wrap(std::move(plugin));
    }
    return state->instance;
}

}  // namespace

void RemoteConfigPlugin::Install() {
    auto cls = std::make_shared<NativeClass>(ClassName);
    cls->AddStatic("getInstance", GetInstance);
    NativeBridge::StandIns().Register(std::move(cls));
}

}  // namespace platform
