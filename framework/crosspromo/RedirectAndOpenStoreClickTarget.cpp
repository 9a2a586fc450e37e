/*
 * Turns a click on a house ad into an opened link: it requests the click-tracking URL, picks an
 * address from the answer and hands it to the system's URL opener. Initialize takes the HTTP
 * client that ExecuteClick later passes to the coroutine, so a click made before it returns false.
 * UrlToOpen makes the last choice, between the store app's scheme and the address as it stands.
 */
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"

#include "framework/crosspromo/TrackingRequest.h"
#include "platform/HttpClient.h"
#include "platform/Url.h"
#include "platform/UrlOpener.h"

namespace Strova::CrossPromo {

namespace {
constexpr int Found = 302;

// Holds what it needs by value: the target may be gone when the answer comes.
engine::Task<bool> Click(std::shared_ptr<platform::HttpClient> client, std::string clickUrl) {
    if (!client || !platform::Url::IsHttp(clickUrl)) co_return false;
    // Redirects stay unfollowed so that the 302 itself comes back and its Location can be read
    // below.
    platform::HttpResponse response = co_await client->SendAsync(TrackingRequest::Get(clickUrl, false));
    if (response.networkError || response.cancelled || response.status == 0) co_return false;
    std::string uri = clickUrl;
    // A 200 or a 404 leaves uri at the tracking URL, which is then opened.
    if (response.status == Found) {
        auto location = response.headers.Get("Location");
        if (!location) co_return false;
        uri = *location;
    }
    std::optional<std::string> link = RedirectAndOpenStoreClickTarget::UrlToOpen(uri);
    co_return link && platform::UrlOpener::OpenUrl(*link);
}
}  // namespace

void RedirectAndOpenStoreClickTarget::Initialize() { httpClient = platform::HttpClient::Current(); }

std::optional<std::string> RedirectAndOpenStoreClickTarget::UrlToOpen(const std::string& uri) {
    std::optional<platform::Url> url = platform::Url::Parse(uri);
    if (!url) return std::nullopt;
    if (url->host.find(StoreWebHost) != std::string::npos) return "market://details" + url->query;
    return uri;
}

engine::Task<bool> RedirectAndOpenStoreClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo adInfo) {
    return Click(httpClient, adInfo.clickTrackingUrl);
}

}  // namespace Strova::CrossPromo
