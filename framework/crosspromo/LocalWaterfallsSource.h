#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Json.h"
#include "framework/crosspromo/IWaterfallsSource.h"
#include "framework/crosspromo/WaterfallEntry.h"

namespace Strova::CrossPromo {

// The waterfall source of the shipped configuration: the waterfalls document from the
// "LocalWaterfallsSource" node's URL (the device profile's `peers.waterfalls` replaces it),
// else from its file in the persistent data folder. It reads at start and at every return from
// the background, and hands a unit its entries (units in their enumeration order) only when they
// changed since its last delivery; a unit the document does not name keeps what it has. A
// document that cannot be read is one logged error and changes nothing. Answers after
// Deinitialize are dropped. Main thread.
class LocalWaterfallsSource : public IWaterfallsSource, public std::enable_shared_from_this<LocalWaterfallsSource> {
public:
    void Initialize(AdControllerLookup getAdController) override;
    void Deinitialize() override;
    engine::Task<std::shared_ptr<IAdSignature>> GetSkAdNetworkSignatureAsync(const std::string& promotedAppId,
                                                                              AdUnit adUnit,
                                                                              int32_t fidelityType) override;

    // Reads the waterfalls again now.
    void Refresh();
    // Where it reads from, the last outcome and the entries delivered per unit.
    engine::Json Snapshot() const;

private:
    void Load(const std::string& text, const std::string& from);
    void Fail(const std::string& from, const std::string& why);

    AdControllerLookup _getAdController;
    std::string _url;
    std::string _file;
    int32_t _timeout = 30000;
    bool _initialized = false;
    uint64_t _generation = 0;  // a read answered after a later read or a stop is dropped
    std::string _outcome = "none";
    std::string _from;
    std::map<AdUnit, std::vector<WaterfallEntry>> _delivered;
    engine::EventKey _pauseKey;
    bool _subscribed = false;
};

}  // namespace Strova::CrossPromo
