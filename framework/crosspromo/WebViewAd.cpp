/*
 * Holds the state and events common to the web-view ads and ties them to the cross-promotion
 * service. A format's Show runs its work through ShowInTask and calls CheckUsable first; the web
 * view's answer comes back through OnAdExecuted, which counts the impression and raises the
 * outcome. Clicks run as a separate task that works on copies of the ad's data.
 */
#include "framework/crosspromo/WebViewAd.h"

#include "engine/Json.h"
#include "engine/Task.h"
#include "framework/core/Core.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logger/Log.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "platform/WebViews.h"

namespace Strova::CrossPromo {

namespace {
// The ad is held weakly: one destroyed while its click is under way hears nothing more.
engine::Task<void> ClickTask(std::weak_ptr<WebViewAd> weak, AdUnit unit, DisplayedAdInfo info) {
    try {
        if (auto service = Core::GetService<CrossPromoService>()) {
            engine::Task<void> click = service->ExecuteClickAsync(unit, info);
            co_await click;
        }
        // Locked after the wait, because the ad may have gone in the meantime. Without a service
        // Clicked is still raised; after an exception it is not.
        if (auto self = weak.lock()) self->Clicked().Raise();
    } catch (const std::exception& e) {
        Log::ErrorFormat("[CP] Exception during click.\n{0}", std::string(e.what()));
    }
}
// Running the function inside a coroutine puts an exception from it into the task instead of the
// caller. The function is taken by value so that it lives as long as the task.
engine::Task<void> RunShow(std::function<void()> show) {
    show();
    co_return;
}
}  // namespace

void WebViewAd::ShowInTask(const char* what, std::function<void()> show) { engine::FireAndForget(RunShow(std::move(show)), what); }

WebViewAd::WebViewAd(AdUnit unit, std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
                     DisplayedAdInfo info)
    : _unit(unit),
      identifier(std::move(identifier)),
      localHostAssetUrl(std::move(localHostAssetUrl)),
      localContentAssetUrl(std::move(localContentAssetUrl)),
      currentlyDisplayedAdInfo(std::move(info)) {}

bool WebViewAd::CheckUsable() const {
    if (!isDestroyed) return true;
    Exceptions::Throw(InvalidOperationException(DisposedMessage));
    // Reached when the error switch makes Throw report the error and return; callers must then
    // stop.
    return false;
}

std::string WebViewAd::DisplayContentJson() const {
    engine::Json content = engine::Json::object();
    content[platform::WebViews::ContentPlaceholder] = localContentAssetUrl;
    // An indent of -1 gives one compact line. The replace handler substitutes invalid UTF-8 in the
    // path, where the default would throw.
    return content.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

void WebViewAd::LogShow(const char* what) const {
    Log::Info(std::string("[CP] Show ") + what + " with id " + identifier + ".\nHost asset " + localHostAssetUrl +
              "\nContents:" + DisplayContentJson());
}

void WebViewAd::Impress() {
    if (impressionTracked) return;
    // Set before the service is called, so a repeated call made from within it returns at once. It
    // is also set when there is no service, and the impression is not tried again.
    impressionTracked = true;
    if (auto service = Core::GetService<CrossPromoService>()) service->ExecuteImpression(_unit, currentlyDisplayedAdInfo);
}

void WebViewAd::Click() { engine::FireAndForget(ClickTask(weak_from_this(), _unit, currentlyDisplayedAdInfo), "house ad click"); }

void WebViewAd::OnAdExecuted(bool success) {
    if (success) {
        // The impression goes first, so Shown handlers find ImpressionTracked already true.
        Impress();
        _shown.Raise();
    } else {
        _showFailed.Raise();
    }
}

}  // namespace Strova::CrossPromo
