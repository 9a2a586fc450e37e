/*
 * Fills the global type registry with the cross-promotion service, its configuration nodes, the
 * waterfall source, the click and impression targets and the ad classes, each under a fixed string
 * name. Concrete types also name the base they stand under, such as LocalWaterfallsSource under
 * IWaterfallsSource, so code that knows only the interface can look for implementations.
 */
#include "framework/crosspromo/CrossPromoTypes.h"

#include "engine/TypeRegistry.h"
#include "framework/core/CoreTypes.h"
#include "framework/core/ServiceAttributes.h"
#include "framework/core/config/ConfigNode.h"
#include "framework/crosspromo/Banner.h"
#include "framework/crosspromo/CrossPromoConfigNode.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/DefaultClickTarget.h"
#include "framework/crosspromo/DefaultImpressionTarget.h"
#include "framework/crosspromo/EmbeddedSquare.h"
#include "framework/crosspromo/Interstitial.h"
#include "framework/crosspromo/LocalWaterfallsSource.h"
#include "framework/crosspromo/LocalWaterfallsSourceConfigNode.h"
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"
#include "framework/crosspromo/Rewarded.h"

namespace Strova::CrossPromo {

void RegisterCrossPromoTypes() {
    // The service and the nodes below name core bases, ICoreService and Data::ConfigNode, so the
    // core registrations come first.
    RegisterCoreTypes();
    auto& r = engine::TypeRegistry::Global();
    // The services to wait for are given by registry name, so none of their headers is needed
    // here; if one of those names changes, this list must change with it.
    r.Register<CrossPromoService, ICoreService>(
        "Strova.CrossPromo.CrossPromoService", {},
        ServiceAttributes().InitializeAfterServices({"Strova.Assets.AssetsService", "Strova.FrameHostService"}));
    r.Register<CrossPromoConfigNode, Data::ConfigNode>("Strova.CrossPromo.CrossPromoConfigNode");
    r.Register<LocalWaterfallsSourceConfigNode, Data::ConfigNode>("Strova.CrossPromo.LocalWaterfallsSourceConfigNode");

    r.Register<IWaterfallsSource>("Strova.CrossPromo.IWaterfallsSource");
    r.Register<LocalWaterfallsSource, IWaterfallsSource>("Strova.CrossPromo.LocalWaterfallsSource");

    r.Register<IClickTarget>("Strova.CrossPromo.IClickTarget");
    r.Register<IImpressionTarget>("Strova.CrossPromo.IImpressionTarget");
    // The order of these lines does not rank the targets; Priority() does, and DefaultClickTarget
    // answers -1000.
    r.Register<RedirectAndOpenStoreClickTarget, IClickTarget>("Strova.CrossPromo.RedirectAndOpenStoreClickTarget");
    r.Register<DefaultClickTarget, IClickTarget>("Strova.CrossPromo.DefaultClickTarget");
    r.Register<DefaultImpressionTarget, IImpressionTarget>("Strova.CrossPromo.DefaultImpressionTarget");

    // The ad classes, by name for the argument errors of the typed lookups.
    r.Register<IAd>("Strova.CrossPromo.IAd");
    r.Register<Banner, IAd>("Strova.CrossPromo.Banner");
    r.Register<Interstitial, IAd>("Strova.CrossPromo.Interstitial");
    r.Register<Rewarded, IAd>("Strova.CrossPromo.Rewarded");
    r.Register<EmbeddedSquare, IAd>("Strova.CrossPromo.EmbeddedSquare");
}

}  // namespace Strova::CrossPromo
