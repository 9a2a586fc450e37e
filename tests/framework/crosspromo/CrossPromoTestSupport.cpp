#include "CrossPromoTestSupport.h"

#include <algorithm>

#include "framework/crosspromo/CrossPromoTypes.h"

namespace crosspromotest {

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

void CrossPromoFixture::StartCore(const std::string& crossPromoNode, const std::string& extra) {
    Strova::CrossPromo::RegisterCrossPromoTypes();
    std::string config = R"({"servicesFacade": {"servicesConfig": {"assetsServiceType": "Strova.Assets.AssetsService"}},)"
                         R"("diagnostics": {"throwExceptions": false},)"
                         R"("CoreAssets": {"timeout": 1000, "serverConfig": {"url": "http://cdn.test"}, "resources": []})";
    if (!crossPromoNode.empty()) config += R"(, "CrossPromo": )" + crossPromoNode;
    if (!extra.empty()) config += ", " + extra;
    WriteConfig(config + "}");
    if (!engine::Engine::HasCurrent()) StartEngine();
    Strova::Core::AutoStart();
    downloads = std::make_shared<Strova::CrossPromo::AssetsDownloadManager>();
}

std::string CrossPromoFixture::Page(const std::string& title) {
    return "<html><head><title>" + title + "</title></head><body><img src=\"$asset_path_0$\"></body></html>";
}

void CrossPromoFixture::ServeAd(const std::string& name) {
    fake->Script("http://cdn.test/" + name + ".html", assetstest::Answer(200, Page("App " + name), "text/html"));
    fake->Script("http://cdn.test/" + name + ".png", assetstest::Answer(200, Png(4, 4), "image/png"));
}

}  // namespace crosspromotest
