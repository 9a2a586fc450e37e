/*
 * Runs the house ads: one controller per ad unit, over a shared download manager and filter,
 * filled by a waterfall source that is created by type name. Requests for ads go to the unit's
 * controller, while clicks and impressions go to targets ranked by priority, asked in turn until
 * one accepts. Initialize configures and starts the parts in order and gives up early without a
 * usable source, leaving the service uninitialized. Deinitialize handles both that early stop and
 * a full start.
 */
#include "framework/crosspromo/CrossPromoService.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/StateSnapshot.h"
#include "engine/TypeRegistry.h"
#include "framework/core/Core.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/config/Config.h"
#include "framework/core/logger/Log.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/CrossPromoConfigNode.h"
#include "framework/crosspromo/EmbeddedSquareController.h"
#include "framework/crosspromo/IClickTarget.h"
#include "framework/crosspromo/IImpressionTarget.h"
#include "framework/crosspromo/IWaterfallsSource.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/LocalAdFilter.h"
#include "framework/crosspromo/LocalWaterfallsSource.h"
#include "framework/crosspromo/RewardedController.h"
#include "platform/WebViews.h"

namespace Strova::CrossPromo {

namespace {

// The targets are held by the operation: a stop while it waits leaves them alive until it ends.
engine::Task<void> RunClick(std::vector<std::shared_ptr<IClickTarget>> targets, AdUnit unit, DisplayedAdInfo info) {
    try {
        for (const auto& target : targets) {
            // Each target has its own try, so one that throws is logged and the next is asked.
            // With A, B and C, where A throws and B returns true, C is not asked.
            try {
                engine::Task<bool> click = target->ExecuteClick(unit, info);
                if (co_await click) co_return;
            } catch (const std::exception& e) {
                Log::WarningFormat("[cp] Error when processing click.\n{0}", std::string(e.what()));
            }
        }
        Log::Warning("[cp] Could not find suitable target for invoking click!");
    } catch (const std::exception& e) {
        Log::ErrorFormat("[cp] Unexpected error while processing click.\n {0}.", std::string(e.what()));
    }
}

// The same walk as RunClick, for impressions. The parameters are taken by value because the
// coroutine can outlive its caller's variables once it suspends.
engine::Task<void> RunImpression(std::vector<std::shared_ptr<IImpressionTarget>> targets, AdUnit unit,
                                 DisplayedAdInfo info) {
    try {
        for (const auto& target : targets) {
            try {
                engine::Task<bool> impression = target->ExecuteImpression(unit, info);
                if (co_await impression) co_return;
            } catch (const std::exception& e) {
                Log::WarningFormat("[cp] Error when processing impression.\n{0}", std::string(e.what()));
            }
        }
        Log::Warning("[cp] Could not find suitable target for impression!");
    } catch (const std::exception& e) {
        Log::ErrorFormat("[cp] Unexpected error while processing impression.\n {0}.", std::string(e.what()));
    }
}

// Makes and initializes one instance of each registered implementation of T, highest priority
// first. Types for which the registry returns null are skipped.
template <class T>
std::vector<std::shared_ptr<T>> CreateRanked() {
    auto& registry = engine::TypeRegistry::Global();
    std::vector<std::shared_ptr<T>> targets;
    for (const engine::TypeInfo* type : registry.Implementing<T>())
        if (auto target = registry.Create<T>(*type)) {
            targets.push_back(target);
            target->Initialize();
        }
    // Stable, so equal priorities keep the registry's order: priorities 1, 5, 5 become 5, 5, 1
    // with the two fives in their old order.
    std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
    return targets;
}

}  // namespace

// The controllers exist from construction on, so lookups and snapshots work before Initialize.
// Sharing one download manager makes the limit on active downloads hold across all units together.
CrossPromoService::CrossPromoService()
    : adFilter(std::make_shared<LocalAdFilter>()), _downloads(std::make_shared<::Strova::CrossPromo::AssetsDownloadManager>()) {
    embeddedSquareController = std::make_shared<EmbeddedSquareController>(_downloads, adFilter);
    interstitialController = std::make_shared<InterstitialController>(_downloads, adFilter);
    bannerController = std::make_shared<BannerController>(_downloads, adFilter);
    rewardedController = std::make_shared<RewardedController>(_downloads, adFilter);
}

CrossPromoService::~CrossPromoService() = default;

void CrossPromoService::Initialize() {
    // Registered before the early returns, so a failed start shows up in the snapshot too. The
    // callback holds a plain this, so Deinitialize has to run before the service is destroyed.
    engine::StateSnapshot::Register(SnapshotSection, [this] { return Snapshot(); });
    // Without a config a default node is used; its source name is empty, so the start ends at the
    // check below.
    auto config = Core::Config();
    configNode = config ? config->GetDeserializedPropertyTree<CrossPromoConfigNode>(CrossPromoConfigNode::ConfigNodeKey)
                        : std::make_shared<CrossPromoConfigNode>();
    _downloads->SetMaximumActiveDownloads(configNode->maximumConcurrentDownloads);
    if (configNode->waterfallsSource.empty()) {
        Log::Error("Could not initialize Cross Promo service. The waterfall source is not set!");
        return;
    }
    std::shared_ptr<IWaterfallsSource> source;
    // An exception during creation is treated like a null result, and both end in the same error.
    try {
        source = engine::TypeRegistry::Global().Create<IWaterfallsSource>(configNode->waterfallsSource);
    } catch (const std::exception&) {
        source = nullptr;
    }
    if (!source) {
        Log::Error(
            "Could not initialize Cross Promo service. The waterfall source instance type is not assignable to "
            "IWaterfallsSource!");
        return;
    }
    _waterfallsSource = source;
    // From here on Deinitialize takes the full teardown path.
    SetIsInitialized(true);

    impressionTargets = CreateRanked<IImpressionTarget>();
    clickTargets = CreateRanked<IClickTarget>();

    // Each controller gets its configuration before its Initialize runs.
    embeddedSquareController->SetConfiguration(GetAdUnitConfiguration(AdUnit::EmbeddedSquare));
    bannerController->SetConfiguration(GetAdUnitConfiguration(AdUnit::Banner));
    interstitialController->SetConfiguration(GetAdUnitConfiguration(AdUnit::Interstitial));
    rewardedController->SetConfiguration(GetAdUnitConfiguration(AdUnit::Rewarded));
    adFilter->Initialize();
    embeddedSquareController->Initialize();
    bannerController->Initialize();
    interstitialController->Initialize();
    rewardedController->Initialize();

    // The source reaches the controllers, not the service: it may answer after the service stopped.
    std::shared_ptr<IAdUnitController> controllers[] = {embeddedSquareController, bannerController, interstitialController,
                                                        rewardedController};
    // The order must match the numbering of AdUnit, because the lookup below uses the unit as an
    // index. With four entries, index 3 gives the last one and index 4 gives null.
    std::vector<std::shared_ptr<IAdUnitController>> byUnit(std::begin(controllers), std::end(controllers));
    // Started last, so the controllers it can reach are already configured and initialized.
    _waterfallsSource->Initialize([byUnit](AdUnit unit) -> std::shared_ptr<IAdUnitController> {
        const auto index = static_cast<size_t>(unit);
        return index < byUnit.size() ? byUnit[index] : nullptr;
    });
}

void CrossPromoService::Deinitialize() {
    // The source is stopped before the controllers it feeds.
    if (_waterfallsSource) _waterfallsSource->Deinitialize();
    // After a start that gave up early there are no targets or started controllers to stop; only
    // the snapshot section is left to remove.
    if (!IsInitialized()) {
        engine::StateSnapshot::Unregister(SnapshotSection);
        return;
    }
    for (auto& target : impressionTargets) target->Deinitialize();
    impressionTargets.clear();
    for (auto& target : clickTargets) target->Deinitialize();
    clickTargets.clear();
    embeddedSquareController->Deinitialize();
    bannerController->Deinitialize();
    interstitialController->Deinitialize();
    rewardedController->Deinitialize();
    adFilter->Deinitialize();
    _downloads->StopAllDownloads();
    SetIsInitialized(false);
    // Configurations already handed out stay valid, since they share ownership of the node. New
    // requests get null until the next Initialize.
    configNode.reset();
    engine::StateSnapshot::Unregister(SnapshotSection);
}

std::shared_ptr<IAdUnitController> CrossPromoService::GetAdUnitController(AdUnit adUnit) {
    switch (adUnit) {
        case AdUnit::EmbeddedSquare: return embeddedSquareController;
        case AdUnit::Banner: return bannerController;
        case AdUnit::Interstitial: return interstitialController;
        case AdUnit::Rewarded: return rewardedController;
    }
    // Reached only by a value outside the enum, such as a cast integer. Callers in this class also
    // check the result for null.
    Exceptions::Throw(ArgumentOutOfRangeException("adUnit", "Specified argument was out of the range of valid values."));
    return nullptr;
}

// Before Initialize and after Deinitialize there is no node: a known unit then gets null, and an
// unknown one is still reported.
std::shared_ptr<const AdUnitConfiguration> CrossPromoService::GetAdUnitConfiguration(AdUnit adUnit) {
    auto node = configNode;
    if (!node) {
        // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295, which is
        // above Rewarded.
        if (static_cast<uint32_t>(adUnit) > static_cast<uint32_t>(AdUnit::Rewarded))
            Exceptions::Throw(ArgumentOutOfRangeException("adUnit", "Specified argument was out of the range of valid values."));
        return nullptr;
    }
    switch (adUnit) {
        // The aliasing constructor: the pointer leads to the block inside the node but owns the
        // node as a whole, so the block cannot be freed while a controller uses it.
        case AdUnit::EmbeddedSquare: return {node, &node->embeddedSquareConfiguration};
        case AdUnit::Banner: return {node, &node->bannerConfiguration};
        case AdUnit::Interstitial: return {node, &node->interstitialConfiguration};
        case AdUnit::Rewarded: return {node, &node->rewardedConfiguration};
    }
    Exceptions::Throw(ArgumentOutOfRangeException("adUnit", "Specified argument was out of the range of valid values."));
    return nullptr;
}

std::optional<AdUnit> CrossPromoService::ConvertTypeToAdUnit(std::type_index type) {
    // Types are compared exactly, so a class derived from Banner does not count as Banner.
    if (type == typeid(Banner)) return AdUnit::Banner;
    if (type == typeid(EmbeddedSquare)) return AdUnit::EmbeddedSquare;
    if (type == typeid(Interstitial)) return AdUnit::Interstitial;
    if (type == typeid(Rewarded)) return AdUnit::Rewarded;
    // The registry is asked only for a readable name in the error; a type it does not know is
    // reported by its type_info name.
    const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(type);
    Exceptions::Throw(ArgumentException(engine::Format("Unsupported ad type: {0}", info ? info->FullName() : std::string(type.name()))));
    return std::nullopt;
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit) {
    auto configuration = GetAdUnitConfiguration(adUnit);
    // Without a configuration the placement is empty, which the overload below answers with false.
    return IsAdAvailable(adUnit, configuration ? configuration->defaultPlacementIdentifier : std::string());
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit, const std::string& placement) {
    if (placement.empty()) return false;
    auto controller = GetAdUnitController(adUnit);
    return controller && controller->IsAdAvailableForPlacement(placement);
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit) {
    auto configuration = GetAdUnitConfiguration(adUnit);
    return GetAd(adUnit, configuration ? configuration->defaultPlacementIdentifier : std::string());
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit, const std::string& placement) {
    auto controller = GetAdUnitController(adUnit);
    // Unlike IsAdAvailable, this passes an empty placement on to the controller, which decides
    // what to return.
    return controller ? controller->GetAdForPlacement(placement) : nullptr;
}

engine::Task<void> CrossPromoService::ExecuteClickAsync(AdUnit adUnit, DisplayedAdInfo info) {
    // With no targets, as before Initialize, the task ends with a logged warning and no click is
    // executed.
    return RunClick(clickTargets, adUnit, std::move(info));
}

void CrossPromoService::ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info) {
    try {
        // Moves the placement on before the targets are told. A failure here is logged and does
        // not keep the impression from being reported. It must come before info is moved away
        // below.
        if (auto controller = GetAdUnitController(adUnit)) controller->AdvanceQueue(info.placementIdentifier);
    } catch (const std::exception& e) {
        Log::ErrorFormat("[cp] Unexpected error while processing impression.\n {0}.", std::string(e.what()));
    }
    // Not awaited, so the caller gets no result; failures of the targets appear only in the log.
    engine::FireAndForget(RunImpression(impressionTargets, adUnit, std::move(info)), "house ad impression");
}

// Without a filter the answer is no.
bool CrossPromoService::CanShowAd(const AdFilterArgs& args) { return adFilter ? adFilter->CanShowAd(args) : false; }

engine::Json CrossPromoService::Snapshot() const {
    engine::Json units = engine::Json::object();
    units["EmbeddedSquare"] = embeddedSquareController->Snapshot();
    units["Banner"] = bannerController->Snapshot();
    units["Interstitial"] = interstitialController->Snapshot();
    units["Rewarded"] = rewardedController->Snapshot();
    engine::Json registered = {{"Banner", bannerController->RegisteredIds()},
                               {"Interstitial", interstitialController->RegisteredIds()},
                               {"Rewarded", rewardedController->RegisteredIds()}};
    // Only a LocalWaterfallsSource contributes its own snapshot; with another source, or none yet,
    // the cast gives null and "source" is an empty value.
    auto local = std::dynamic_pointer_cast<LocalWaterfallsSource>(_waterfallsSource);
    return {{"initialized", IsInitialized()},
            {"source", local ? local->Snapshot() : engine::Json()},
            {"units", units},
            {"downloads", _downloads->Snapshot()},
            {"registered", registered},
            {"onScreen", platform::WebViews::Snapshot()}};
}

}  // namespace Strova::CrossPromo
