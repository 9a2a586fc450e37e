/*
 * Builds a small house-ad world for tests: ad entries, waterfall documents and config text come
 * from short names, and a fake server is scripted to answer the matching URLs. Entry sets the
 * naming scheme and ServeAd repeats it, so an ad named "a" has its page, image, impression and
 * click answered at the addresses its entry carries. A test scripts its ads first, then starts the
 * service, then pumps frames until an ad is available.
 */
#include "CrossPromoTestSupport.h"

#include <algorithm>

#include "framework/crosspromo/CrossPromoTypes.h"
#include "platform/NativeBridge.h"
#include "platform/SdkStandIns.h"
#include "platform/WebViews.h"

namespace crosspromotest {

// Compares the whole bundle id, case included. With nothing listed, find returns end and every ad
// may be shown.
bool ListFilter::CanShowAd(const Strova::CrossPromo::AdFilterArgs& args) {
    return std::find(refused.begin(), refused.end(), args.bundleId) == refused.end();
}

Strova::CrossPromo::WaterfallEntry Entry(const std::string& name, const std::string& placement) {
    Strova::CrossPromo::WaterfallEntry e;
    e.internalId = "app." + name;
    e.targetPlacement = placement;
    e.hostAssetUrl = "http://cdn.test/" + name + ".html";
    e.contentAssetsUrl["video"] = "http://cdn.test/" + name + ".png";
    e.impressionUrl = "http://track.test/impression/" + name;
    e.clickUrl = "http://track.test/click/" + name;
    e.displayName = "App " + name;
    e.creationId = "creation-" + name;
    e.mediaType = "image";
    return e;
}

std::string Waterfalls(const std::vector<std::pair<std::string, std::vector<std::string>>>& units) {
    engine::Json document = engine::Json::object();
    for (const auto& [unit, names] : units) {
        engine::Json entries = engine::Json::array();
        for (const auto& name : names) {
            auto e = Entry(name);
            engine::Json entry = {{"internalId", e.internalId},       {"targetPlacement", e.targetPlacement},
                                  {"hostAssetUrl", e.hostAssetUrl},   {"contentAssetsUrl", {{"video", e.contentAssetsUrl["video"]}}},
                                  {"impressionUrl", e.impressionUrl}, {"clickUrl", e.clickUrl},
                                  {"displayName", e.displayName},     {"creationId", e.creationId},
                                  {"mediaType", e.mediaType}};
            // Entries of the square carry no page address, only the creative, so this unit's ads
            // have to work without a host page.
            if (unit == "EmbeddedSquare") entry.erase("hostAssetUrl");
            entries.push_back(entry);
        }
        document[unit] = entries;
    }
    return document.dump();
}

// The source name is pasted into the JSON without escaping, so it must not hold quotes or
// backslashes.
std::string Node(const std::string& source, int downloads) {
    return R"({"waterfallsSource": ")" + source + R"(", "embeddedSquareConfiguration": {"adsDownloadedInAdvance": 2, "behaviourOnClick": 1},
      "maximumConcurrentDownloads": )" + std::to_string(downloads) + "}";
}

std::shared_ptr<Strova::CrossPromo::CrossPromoService> CrossPromoFixture::StartService(const std::string& waterfalls,
                                                                                       const std::string& node) {
    // The document goes to disk before the core starts, so that a source reading it during
    // start-up finds it.
    if (!waterfalls.empty()) WriteData("waterfalls.json", waterfalls);
    StartCore(node.empty() ? Node() : node);
    return Strova::Core::GetService<Strova::CrossPromo::CrossPromoService>();
}

bool CrossPromoFixture::PumpUntilReady(Strova::CrossPromo::AdUnit unit, int frames) {
    auto service = Strova::Core::GetService<Strova::CrossPromo::CrossPromoService>();
    for (int i = 0; i < frames; ++i) {
        // Availability is tested before each frame and once more after the last, so an ad finished
        // by the final Pump still counts. A missing service gives false after all frames have run.
        if (service && service->IsAdAvailable(unit)) return true;
        Pump();
    }
    return service && service->IsAdAvailable(unit);
}

size_t CrossPromoFixture::CountCaptured(engine::LogLevel level, const std::string& text) {
    size_t n = 0;
    for (const auto& e : engine::Console::Captured())
        if (e.level == level && e.text.find(text) != std::string::npos) ++n;
    return n;
}

void CrossPromoFixture::StartCore(const std::string& crossPromoNode, const std::string& extra) {
    Strova::CrossPromo::RegisterCrossPromoTypes();
    // The text stays an open JSON object here. Each optional part brings its own leading comma,
    // and the closing brace is added only when the config is written.
    std::string config = R"({"servicesFacade": {"servicesConfig": {"assetsServiceType": "Strova.Assets.AssetsService"}},)"
                         R"("diagnostics": {"throwExceptions": false},)"
                         R"("CoreAssets": {"timeout": 1000, "serverConfig": {"url": "http://cdn.test"}, "resources": []})";
    if (!crossPromoNode.empty()) config += R"(, "CrossPromo": )" + crossPromoNode;
    if (!extra.empty()) config += ", " + extra;
    WriteConfig(config + "}");
    // A test may have started the engine already; that one is kept.
    if (!engine::Engine::HasCurrent()) StartEngine();
    platform::NativeBridge::Reset();
    platform::SdkStandIns::Install();
    platform::WebViews::Install();
    Strova::Core::AutoStart();
    downloads = std::make_shared<Strova::CrossPromo::AssetsDownloadManager>();
}

CrossPromoFixture::~CrossPromoFixture() {
    if (!engine::Engine::HasCurrent()) return;
    // Stops after 20 frames even if work remains, so work that keeps queueing more cannot hang the
    // test run.
    for (int i = 0; i < 20 && queued->Pending() > 0; ++i) Pump();
}

std::string CrossPromoFixture::Page(const std::string& title) {
    return "<html><head><title>" + title + "</title></head><body><img src=\"$asset_path_0$\"></body></html>";
}

void CrossPromoFixture::ServeAd(const std::string& name) {
    fake->Script("http://cdn.test/" + name + ".html", assetstest::Answer(200, Page("App " + name), "text/html"));
    fake->Script("http://cdn.test/" + name + ".png", assetstest::Answer(200, Png(4, 4), "image/png"));
    fake->Script("http://track.test/impression/" + name, assetstest::Answer(200));
    // A click is answered by a redirect to the store page of "app." plus the name, the same id
    // that Entry gives as internalId.
    platform::FakeHttpResponse store;
    store.status = 302;
    store.headers.Add("Location", "https://play.google.com/store/apps/details?id=app." + name);
    fake->Script("http://track.test/click/" + name, store);
}

}  // namespace crosspromotest
