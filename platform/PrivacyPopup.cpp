/*
 * Simulates a native privacy popup that app code opens through the bridge and that Accept closes
 * in place of a user's tap. Show stores the request and, if configured, pauses the app; Close
 * clears it, resumes the app if this popup paused it, and posts the closed message to the
 * receiver. All of this shares one mutex-guarded PopupState. Accept may come before Show, in which
 * case the tap is kept for the next popup.
 */
#include "platform/PrivacyPopup.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Scheduler.h"
#include "platform/EngineScoped.h"
#include "platform/NativeBridge.h"
#include "platform/NativeClass.h"
#include "platform/StandInPlatform.h"
#include "platform/UrlOpener.h"

namespace platform {

namespace {

struct PopupState {
    std::mutex mutex;
    bool pauseEngine = false;
    std::optional<PrivacyPopup::Request> showing;
    // Set only when Show itself sent the pause, so Close never resumes an app that the popup did
    // not pause.
    bool pausedTheApp = false;
    // A flag, not a count: several early taps close just one popup.
    bool acceptWaiting = false;
};

// The result can be null, so callers test it before locking.
std::shared_ptr<PopupState> State() {
    static EngineScoped<PopupState> states([] { return std::make_shared<PopupState>(); });
    return states.Get();
}

// Null passes and becomes an empty string; any other kind throws. The index is not checked here,
// so callers check the argument count first. For i = 0 the error names argument 1.
std::string Text(const NativeArgs& args, size_t i) {
    if (args[i].GetKind() != NativeValue::Kind::String && !args[i].IsNull())
        throw std::invalid_argument("java.lang.IllegalArgumentException: argument " + std::to_string(i + 1) +
                                    " is not a String");
    return args[i].AsString();
}

// Closes the popup on screen: the app resumes first, then the receiver hears of it, as on the
// device, where the message arrives once the app runs again.
void Close(PopupState& state, std::unique_lock<std::mutex>& lock) {
    state.showing.reset();
    const bool resume = state.pausedTheApp;
    state.pausedTheApp = false;
    // The mutex is not recursive, so it is released before the engine runs other code, which may
    // then call Showing() or Accept().
    lock.unlock();
    if (!engine::Engine::HasCurrent()) return;
    engine::Engine& engine = engine::Engine::Current();
    if (!resume) {
        NativeBridge::PostMessage(PrivacyPopup::ReceiverName, PrivacyPopup::ClosedMessage, "");
        return;
    }
    engine.SendAppPause(false);
    engine.GetScheduler().After(
        0, [] { NativeBridge::PostMessage(PrivacyPopup::ReceiverName, PrivacyPopup::ClosedMessage, ""); }, true);
}

// Affects later Show calls only; a popup already up is neither paused nor resumed by it.
NativeValue Configure(const NativeArgs& args) {
    if (args.size() != 1 || args[0].GetKind() != NativeValue::Kind::Bool)
        throw std::invalid_argument("java.lang.IllegalArgumentException: ConfigureTosAndPrivacyPolicyPopup(boolean)");
    if (auto state = State()) {
        std::lock_guard lock(state->mutex);
        state->pauseEngine = args[0].AsBool();
    }
    return {};
}

NativeValue Show(const NativeArgs& args) {
    if (args.size() != 8)
        throw std::invalid_argument("java.lang.IllegalArgumentException: ShowTosAndPrivacyPolicyPopup takes 8 Strings");
    // All texts are checked before the state is touched, so a bad call leaves a popup on screen as
    // it was.
    PrivacyPopup::Request request{Text(args, 0), Text(args, 1), Text(args, 2), Text(args, 3),
                                  Text(args, 4), Text(args, 5), Text(args, 6), Text(args, 7)};
    auto state = State();
    if (!state) return {};
    std::unique_lock lock(state->mutex);
    state->showing = std::move(request);
    if (state->acceptWaiting) {
        // The tap was there before the popup: it closes before the app would have paused.
        state->acceptWaiting = false;
        Close(*state, lock);
        return {};
    }
    // A second Show while the first popup is up replaces the request but sends no second pause, so
    // one resume is enough.
    if (state->pauseEngine && !state->pausedTheApp && engine::Engine::HasCurrent()) {
        state->pausedTheApp = true;
        engine::Engine::Current().SendAppPause(true);
    }
    return {};
}

}  // namespace

void PrivacyPopup::Install() {
    auto cls = std::make_shared<NativeClass>(ClassName);
    cls->AddStatic("ConfigureTosAndPrivacyPolicyPopup", Configure);
    cls->AddStatic("ShowTosAndPrivacyPolicyPopup", Show);
    NativeBridge::StandIns().Register(std::move(cls));
}

std::optional<PrivacyPopup::Request> PrivacyPopup::Showing() {
    auto state = State();
    if (!state) return std::nullopt;
    std::lock_guard lock(state->mutex);
    return state->showing;
}

void PrivacyPopup::Accept() {
    auto state = State();
    if (!state) return;
    std::unique_lock lock(state->mutex);
    if (!state->showing) {
        state->acceptWaiting = true;
        lock.unlock();
        engine::Console::Info("The privacy popup is not up yet; the tap closes it as soon as it shows");
        return;
    }
    Close(*state, lock);
}

bool PrivacyPopup::OpenLink(Link link) {
    // Works on a copy, so the URL stays valid if the popup closes meanwhile. Opening a link leaves
    // the popup up.
    std::optional<Request> showing = Showing();
    if (!showing) return false;
    const std::string& url = link == Link::TermsOfService ? showing->tosUrl : showing->ppUrl;
    if (url.empty()) return false;
    return UrlOpener::OpenUrl(url);
}

}  // namespace platform
