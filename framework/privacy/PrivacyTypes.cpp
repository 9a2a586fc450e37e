/*
 * Enters the privacy types into the global type registry under fixed names, each with the base it
 * is looked up by. The consent service and its status controller create views and stores through
 * these entries instead of naming the classes in code.
 */
#include "framework/privacy/PrivacyTypes.h"

#include "engine/TypeRegistry.h"
#include "framework/core/CoreTypes.h"
#include "framework/core/ServiceAttributes.h"
#include "framework/core/config/ConfigNode.h"
#include "framework/privacy/AdvertisingIdentifierConsentView.h"
#include "framework/privacy/ConsentConfigNode.h"
#include "framework/privacy/ConsentService.h"
#include "framework/privacy/PrivacyPolicyView.h"
#include "framework/privacy/PrivacyPolicyViewConfigNode.h"
#include "framework/privacy/data/DataServiceConsentStatusData.h"
#include "framework/privacy/data/PlatformAdvertisingIdentifierStatusData.h"
#include "framework/privacy/data/PreferencesConsentStatusData.h"

namespace Strova::Privacy {

void RegisterPrivacyTypes() {
    RegisterCoreTypes();  // the service and node bases
    auto& r = engine::TypeRegistry::Global();

    // The interface carries the service-identifying attribute, while the implementation is tied to
    // it through its base argument.
    r.Register<IConsentService, ICoreService>("Strova.Privacy.IConsentService", {},
                                              ServiceAttributes().ServiceIdentifyingType());
    r.Register<ConsentService, IConsentService>("Strova.Privacy.ConsentService");

    // The names of views and stores are what a configuration refers to, so renaming one breaks
    // configurations that use the old name.
    r.Register<IConsentView>("Strova.Privacy.IConsentView");
    r.Register<PrivacyPolicyView, IConsentView>("Strova.Privacy.PrivacyPolicyView");
    r.Register<AdvertisingIdentifierConsentView, IConsentView>("Strova.Privacy.AdvertisingIdentifierConsentView");

    r.Register<Data::IConsentStatusData>("Strova.Privacy.Data.IConsentStatusData");
    r.Register<Data::PreferencesConsentStatusData, Data::IConsentStatusData>(
        "Strova.Privacy.Data.PreferencesConsentStatusData");
    r.Register<Data::DataServiceConsentStatusData, Data::IConsentStatusData>(
        "Strova.Privacy.Data.DataServiceConsentStatusData");
    // No configured name selects this source: ConsentStatusController walks the types inheriting
    // from the interface and takes the first that can be created. A second creatable
    // implementation would therefore make the choice depend on the order of that walk.
    r.Register<Data::IAdvertisingIdentifierStatusData>("Strova.Privacy.Data.IAdvertisingIdentifierStatusData");
    r.Register<Data::PlatformAdvertisingIdentifierStatusData, Data::IAdvertisingIdentifierStatusData>(
        "Strova.Privacy.Data.PlatformAdvertisingIdentifierStatusData");

    r.Register<ConsentConfigNode, ::Strova::Data::ConfigNode>("Strova.Privacy.ConsentConfigNode");
    r.Register<PrivacyPolicyViewConfigNode, ::Strova::Data::ConfigNode>("Strova.Privacy.PrivacyPolicyViewConfigNode");
}

}  // namespace Strova::Privacy
