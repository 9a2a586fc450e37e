/*
 * Loads the waterfalls document by download or from disk and passes each unit's changed entries to
 * that unit's controller. Initialize settles the URL, file and timeout, subscribes to the pause
 * event and starts the first Refresh; later ones come from the event or a direct call. Both routes
 * end in Load, which parses and delivers, or in Fail, which logs and records the reason. A
 * generation counter ties each download's answer to the Refresh that started it.
 */
#include "framework/crosspromo/LocalWaterfallsSource.h"

#include <filesystem>

#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Format.h"
#include "framework/core/Application.h"
#include "framework/core/Core.h"
#include "framework/core/config/Config.h"
#include "framework/core/logger/Log.h"
#include "framework/crosspromo/LocalWaterfallsSourceConfigNode.h"
#include "framework/crosspromo/WaterfallsDocument.h"
#include "platform/DeviceProfile.h"
#include "platform/HttpClient.h"
#include "platform/Url.h"

namespace Strova::CrossPromo {

namespace {
// The weak pointer and the URL are taken by value because the coroutine outlives the call that
// started it. The source may be destroyed during the download; done then does not run.
engine::Task<void> Download(std::weak_ptr<LocalWaterfallsSource> weak, std::string url,
                            int32_t timeout, std::function<void(LocalWaterfallsSource&, const platform::HttpResponse&)> done) {
    auto client = platform::HttpClient::Current();
    if (!client) co_return;
    platform::HttpRequest request = platform::HttpRequest::Get(url);
    request.timeoutMs = timeout;
    platform::HttpResponse response = co_await client->SendAsync(std::move(request));
    if (auto self = weak.lock()) done(*self, response);
}
}  // namespace

void LocalWaterfallsSource::Initialize(AdControllerLookup getAdController) {
    _getAdController = std::move(getAdController);
    auto config = Core::Config();
    // Without a configuration the node's own defaults apply: an empty URL, waterfalls.json and
    // 30000 ms.
    auto node = config ? config->GetDeserializedPropertyTree<LocalWaterfallsSourceConfigNode>(
                             LocalWaterfallsSourceConfigNode::ConfigNodeKey)
                       : std::make_shared<LocalWaterfallsSourceConfigNode>();
    _url = node->url;
    if (const std::string& peer = platform::DeviceProfile::Current()->peers.waterfalls; !peer.empty()) _url = peer;
    _file = (std::filesystem::path(Application::PersistentDataPath()) / node->fileName).string();
    _timeout = node->timeout;
    _initialized = true;
    if (engine::Engine::HasCurrent()) {
        // The engine keeps this handler, so a weak capture stops the subscription from keeping the
        // source alive. weak_from_this needs the source to be owned by a shared_ptr.
        std::weak_ptr<LocalWaterfallsSource> weak = weak_from_this();
        _pauseKey = engine::Engine::Current().AppPaused.Add([weak](bool paused) {
            if (auto self = weak.lock(); self && !paused) self->Refresh();
        });
        _subscribed = true;
    }
    Refresh();
}

void LocalWaterfallsSource::Deinitialize() {
    _initialized = false;
    // Outdates a download still under way even if Initialize runs again before it answers: one
    // started as generation 1 meets 3 by then, after this step and the new Refresh, and is
    // dropped.
    ++_generation;
    if (_subscribed && engine::Engine::HasCurrent()) engine::Engine::Current().AppPaused.Remove(_pauseKey);
    _subscribed = false;
    _getAdController = nullptr;
}

engine::Task<std::shared_ptr<IAdSignature>> LocalWaterfallsSource::GetSkAdNetworkSignatureAsync(const std::string&, AdUnit,
                                                                                                  int32_t) {
    return engine::Task<std::shared_ptr<IAdSignature>>::FromResult(nullptr);
}

void LocalWaterfallsSource::Refresh() {
    if (!_initialized) return;
    // Taken before the route is chosen, so a refused URL or a file read also outdates an earlier
    // download.
    const uint64_t generation = ++_generation;
    if (!_url.empty()) {
        _from = _url;
        if (!platform::Url::IsHttp(_url)) {
            Log::ErrorFormat("[CP] Refused waterfalls URL {0}: only http(s) is allowed", _url);
            _outcome = "refused";
            return;
        }
        Log::InfoFormat("[CP] Loading waterfalls from {0}", _url);
        _outcome = "loading";
        engine::FireAndForget(
            Download(weak_from_this(), _url, _timeout,
                     [generation](LocalWaterfallsSource& self, const platform::HttpResponse& response) {
                         if (!self._initialized || generation != self._generation) return;
                         if (response.networkError || response.cancelled)
                             return self.Fail(self._url, response.timedOut ? "timed out" : response.error);
                         // Other success codes count as failures too, since just a 200 answer is
                         // taken to carry the document.
                         if (response.status != 200)
                             return self.Fail(self._url, engine::Format("the server answered {0}", response.status));
                         self.Load(response.body, self._url);
                     }),
            "waterfalls download");
        return;
    }
    _from = _file;
    // The error_code overloads report trouble without throwing; a failed existence check reads as
    // a missing file.
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) {
        Log::InfoFormat("[CP] No waterfalls: no URL is set and {0} does not exist", _file);
        _outcome = "none";
        return;
    }
    Log::InfoFormat("[CP] Loading waterfalls from {0}", _file);
    // On an error file_size returns the largest value of its type, which would look like an
    // oversized file; testing ec afterwards lets the read below report the real problem.
    if (std::filesystem::file_size(_file, ec) > WaterfallsDocument::MaxBytes && !ec)
        return Fail(_file, "the document is larger than 4 MB");
    std::optional<std::string> text = engine::ReadFile(_file);
    if (!text) return Fail(_file, "the file cannot be read");
    Load(*text, _file);
}

void LocalWaterfallsSource::Fail(const std::string& from, const std::string& why) {
    Log::ErrorFormat("[CP] Could not load waterfalls from {0}: {1}", from, why);
    _outcome = "failed: " + why;
}

void LocalWaterfallsSource::Load(const std::string& text, const std::string& from) {
    std::string why;
    std::optional<WaterfallsDocument> document = WaterfallsDocument::Parse(text, why);
    // Leaving before the loop keeps the earlier deliveries in force when the text cannot be
    // parsed.
    if (!document) return Fail(from, why);
    for (const std::string& unit : document->unknownUnits) Log::WarningFormat("[CP] Unknown ad unit in waterfalls: {0}", unit);
    for (const auto& skipped : document->skipped)
        Log::ErrorFormat("[CP] Skipped waterfall entry {0} of {1}: {2}", skipped.index, skipped.unit, skipped.reason);
    _outcome = "loaded";
    for (auto& [unit, entries] : document->units) {  // in the enumeration's order
        // A unit without a record is delivered even when its entry list is empty; afterwards an
        // equal list is skipped.
        auto last = _delivered.find(unit);
        if (last != _delivered.end() && last->second == entries) continue;
        _delivered[unit] = entries;
        if (auto controller = _getAdController ? _getAdController(unit) : nullptr) controller->SetWaterfallsData(entries);
    }
}

engine::Json LocalWaterfallsSource::Snapshot() const {
    engine::Json delivered = engine::Json::object();
    for (const auto& [unit, entries] : _delivered) delivered[ToString(unit)] = entries.size();
    return {{"from", _from}, {"outcome", _outcome}, {"delivered", delivered}};
}

}  // namespace Strova::CrossPromo
