#include "platform/SdkStandIns.h"

#include "platform/AnalyticsPlugin.h"
#include "platform/CrashPlugin.h"
#include "platform/CurrentActivity.h"
#include "platform/PushPlugin.h"
#include "platform/RemoteConfigPlugin.h"
#include "platform/UtilsPlugin.h"
#include "platform/WebViews.h"

namespace platform {

// JavaLocale, PrivacyPopup and HuaweiAdsPlugin are not in this list; each needs its own Install
// call.
void SdkStandIns::Install() {
    AnalyticsPlugin::Install();
    RemoteConfigPlugin::Install();
    UtilsPlugin::Install();
    CrashPlugin::Install();
    PushPlugin::Install();
    CurrentActivity::Install();
    WebViews::Install();
}

}  // namespace platform
