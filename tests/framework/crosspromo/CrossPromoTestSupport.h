#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/CrossPromoService.h"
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
// The waterfalls document of units, each a list of Entry names at "default".
std::string Waterfalls(const std::vector<std::pair<std::string, std::vector<std::string>>>& units);
// The shipped "CrossPromo" node with the waterfall source given.
std::string Node(const std::string& source = "Strova.CrossPromo.LocalWaterfallsSource", int downloads = 3);

// The engine, the assets service over the fake server, and a download manager that uses it.
class CrossPromoFixture : public assetstest::AssetsFixture {
public:
    std::shared_ptr<Strova::CrossPromo::AssetsDownloadManager> downloads;
    std::shared_ptr<ListFilter> filter = std::make_shared<ListFilter>();
    // Work still queued holds the client that holds the queue: it is run, not left behind.
    ~CrossPromoFixture();

    // The node "CrossPromo" given (empty: none) besides the assets service.
    void StartCore(const std::string& crossPromoNode = {}, const std::string& extra = {});
    // Core with the service over the node "CrossPromo" (the shipped one when empty), the
    // waterfalls document in the data folder (none when empty) and the device profile given.
    std::shared_ptr<Strova::CrossPromo::CrossPromoService> StartService(const std::string& waterfalls,
                                                                        const std::string& node = {});
    // Pumps until the unit's default placement has an ad ready (at most the frames given).
    bool PumpUntilReady(Strova::CrossPromo::AdUnit unit, int frames = 20);
    // Every message warning or error captured that has the text.
    static size_t CountCaptured(engine::LogLevel level, const std::string& text);
    // Scripts the page, the creative and the tracking of Entry(name) (clicks go to the store).
    void ServeAd(const std::string& name);
    static std::string Page(const std::string& title);
};

}  // namespace crosspromotest
