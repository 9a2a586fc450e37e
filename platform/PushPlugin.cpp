/*
 * Answers fetchToken with delayed messages to the receiver, taking outcome, token and delays from
 * the current device profile. Install registers the class with its static members; after that
 * FetchToken does the work. It sends the token reply on every call, but a flag in the shared
 * PluginState lets it schedule the profile's push messages just once.
 */
#include "platform/PushPlugin.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/Engine.h"
#include "platform/DeviceProfile.h"
#include "platform/EngineScoped.h"
#include "platform/NativeBridge.h"
#include "platform/NativeClass.h"
#include "platform/NativeReply.h"
#include "platform/StandInPlatform.h"

namespace platform {

namespace {

struct PluginState {
    std::atomic<bool> messagesScheduled{false};
};

std::shared_ptr<PluginState> State() {
    static EngineScoped<PluginState> states([] { return std::make_shared<PluginState>(); });
    return states.Get();
}

NativeValue FetchToken(const NativeArgs&) {
    auto profile = DeviceProfile::Current();
    const PushPeer& push = profile->push;
    // "succeed" without a token sends nothing, because the other branch tests for "fail" alone.
    if (push.fetch == "succeed" && push.token)
        NativeReply::Message(push.latencySeconds, PushPlugin::ReceiverName, "OnTokenFetchSucceeded", *push.token);
    else if (push.fetch == "fail")
        NativeReply::Message(push.latencySeconds, PushPlugin::ReceiverName, "OnTokenFetchFailed", "TOKEN_FETCH_FAILED");

    auto state = State();
    // exchange returns the old value, so even of concurrent calls just the first goes on to
    // schedule.
    if (!state || state->messagesScheduled.exchange(true)) return {};
    double now = engine::Engine::Current().GetClock().UnscaledTime();
    // A message due at 30 s, with the fetch at 12 s, gets a delay of 18 s; one due at 5 s gets 0.
    for (const PushMessage& message : push.messages)
        NativeReply::Message(std::max(0.0, message.atSeconds - now), PushPlugin::ReceiverName, "OnMessageReceived",
                             message.json);
    return {};
}

}  // namespace

void PushPlugin::Install() {
    auto cls = std::make_shared<NativeClass>(ClassName);
    cls->AddField(ReceiverField, ReceiverName);
    cls->AddStatic("fetchToken", FetchToken);
    cls->AddStatic("clearNotifications", [](const NativeArgs&) { return NativeValue(); });
    NativeBridge::StandIns().Register(std::move(cls));
}

}  // namespace platform
