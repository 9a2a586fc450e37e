/*
 * Records an impression by requesting its tracking URL through the HTTP client that was current
 * when the target was built. The member function only starts a coroutine, which retries
 * unsuccessful answers and reports the outcome as a bool.
 */
#include "framework/crosspromo/DefaultImpressionTarget.h"

#include "engine/Format.h"
#include "framework/core/logger/Log.h"
#include "framework/crosspromo/TrackingRequest.h"
#include "platform/HttpClient.h"
#include "platform/Url.h"

namespace Strova::CrossPromo {

namespace {
// Client and URL are taken by value because the coroutine outlives the call that starts it; it
// needs neither the target nor the ad info afterwards.
engine::Task<bool> Impress(std::shared_ptr<platform::HttpClient> client, std::string url) {
    if (url.empty() || !client) co_return false;
    if (!platform::Url::IsHttp(url)) {
        Log::WarningFormat("[cp] Unexpected exception when sending impression.\n{0}",
                           std::string("only http(s) URLs are fetched: ") + url);
        co_return false;
    }
    // Attempts follow each other without a pause: answers 500, 500, 200 give two warnings and then
    // true.
    for (int attempt = 1; attempt <= DefaultImpressionTarget::Attempts; ++attempt) {
        platform::HttpResponse response = co_await client->SendAsync(TrackingRequest::Get(url, true));
        if (response.IsSuccess()) co_return true;
        Log::WarningFormat("[cp] Can't execute impression request on attempt {0} of 3.", attempt);
    }
    co_return false;
}
}  // namespace

DefaultImpressionTarget::DefaultImpressionTarget() : httpClient(platform::HttpClient::Current()) {}

engine::Task<bool> DefaultImpressionTarget::ExecuteImpression(AdUnit, DisplayedAdInfo adInfo) {
    return Impress(httpClient, adInfo.impressionTrackingUrl);
}

}  // namespace Strova::CrossPromo
