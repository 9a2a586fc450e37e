/*
 * Fills the global type registry with the asset service, its configuration nodes and the request
 * classes, each under a string name and, where given, with the base type it is registered for.
 */
#include "framework/assets/AssetsTypes.h"

#include "engine/TypeRegistry.h"
#include "framework/assets/AssetsConfig.h"
#include "framework/assets/AssetsService.h"
#include "framework/assets/BundleRequest.h"
#include "framework/assets/TextureRequest.h"
#include "framework/core/ServiceAttributes.h"
#include "framework/core/config/ConfigNode.h"

namespace Strova::Assets {

void RegisterAssetsTypes() {
    auto& r = engine::TypeRegistry::Global();
    // The service's name stands for the whole set: once it is found, nothing below runs again, so
    // repeated calls do not register a type twice.
    if (r.Find("Strova.Assets.AssetsService")) return;
    // Bundles load on the frame host, so it starts first and stops after.
    r.Register<AssetsService, IAssetsService>("Strova.Assets.AssetsService", {},
                                              ServiceAttributes().InitializeAfterServices({"Strova.FrameHostService"}));
    r.Register<AssetsConfigNode, ::Strova::Data::ConfigNode>("Strova.Assets.AssetsConfigNode");
    r.Register<AssetsConfig, AssetsConfigNode>("Strova.Assets.AssetsConfig");
    r.Register<AssetRequest>("Strova.Assets.AssetRequest");
    r.Register<TextureRequest, AssetRequest>("Strova.Assets.TextureRequest");
    r.Register<BundleRequest, AssetRequest>("Strova.Assets.BundleRequest");
}

}  // namespace Strova::Assets
