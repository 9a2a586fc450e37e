#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/IAdFilter.h"
#include "framework/crosspromo/WaterfallEntry.h"
#include "tests/framework/assets/AssetsTestSupport.h"

namespace crosspromotest {

// Refuses the packages it lists.
class ListFilter : public Strova::CrossPromo::IAdFilter {
public:
    std::vector<std::string> refused;
    void Initialize() override {}
    void Deinitialize() override {}
    bool CanShowAd(const Strova::CrossPromo::AdFilterArgs& args) override;
};

// The base controller as a unit of its own, for the queue and prewarm rules.
class PlainController : public Strova::CrossPromo::AdUnitControllerBase {
public:
    using AdUnitControllerBase::AdUnitControllerBase;
    Strova::CrossPromo::AdUnit SupportedAdUnit() const override { return Strova::CrossPromo::AdUnit::Interstitial; }
};

// An entry of "app.<name>" at the placement whose page and creative are
// http://cdn.test/<name>.html and http://cdn.test/<name>.png.
Strova::CrossPromo::WaterfallEntry Entry(const std::string& name, const std::string& placement = "default");

// The engine, the assets service over the fake server, and a download manager that uses it.
class CrossPromoFixture : public assetstest::AssetsFixture {
public:
    std::shared_ptr<Strova::CrossPromo::AssetsDownloadManager> downloads;
    std::shared_ptr<ListFilter> filter = std::make_shared<ListFilter>();

    // The node "CrossPromo" given (empty: none) besides the assets service.
    void StartCore(const std::string& crossPromoNode = {}, const std::string& extra = {});
    // Scripts the page and the creative of Entry(name).
    void ServeAd(const std::string& name);
    static std::string Page(const std::string& title);
};

}  // namespace crosspromotest
