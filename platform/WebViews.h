#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "engine/Json.h"

namespace platform {

// A house ad the web views have on screen.
struct HouseAdOnScreen {
    std::string view;         // "interstitial", "rewarded" or "banner"
    std::string id;
    std::string title;        // the page's <title>
    std::string contentPath;  // the creative
    bool isImage = false;     // PNG, JPEG or GIF; anything else plays as a video
    double shownAt = 0;       // real seconds
    double closeAfterSeconds = 0;
    double videoSeconds = 0;  // rewarded: when the reward is earned
    bool closeOffered = false;
    bool rewardEarned = false;
    bool visible = true;      // a hidden banner stays loaded
};

// Stands in for the publisher's three Java web views that show house ads,
// "com.talvane.crosspromotion.WebViewBanner" (ShowBanner, HideBanner, UnloadBanner),
// "…WebViewInterstitial" (ShowInterstitial) and "…WebViewRewarded" (ShowRewarded with a listener
// of "…WebViewAdEventListner"). A show loads the page: the host page and the content file named
// by the display JSON's "$asset_path_0$" must be regular files inside the data folder's "Temp"
// (the page at most 1 MB); it reads the page's title and whether the content is an image. No page
// code runs and nothing remote is loaded. After `houseAds.loadLatencySeconds` of real time it
// answers as a real web view: to "core_CrossPromo_Interstitials" OnAdShown/OnAdFailedToShow,
// OnAdClicked, OnAdHidden; to "core_CrossPromo_banners" OnBannerShown/OnBannerFailedToShow,
// OnBannerClicked, OnBannerOverriden(the old id) when another banner is still loaded,
// OnBannerUnloaded; to the rewarded listener ("shown", "true"/"false"), ("click", ""),
// ("hidden", "true" once the reward was earned, else "false"), each called on a thread of its own
// that is joined before the answer goes on. Close is offered after `closeAfterSeconds`, the
// reward after `videoSeconds`; `failShows` fails the first page loads. Who closes is the viewer
// of `ads.viewer`: "patient" (as soon as close is offered, after the reward for a video),
// "person" (only a close) or {"closeAtSeconds": S}. Every answer is a "webView" event. The screen
// belongs to the current engine. Main thread.
class WebViews {
public:
    static constexpr const char* BannerClass = "com.talvane.crosspromotion.WebViewBanner";
    static constexpr const char* InterstitialClass = "com.talvane.crosspromotion.WebViewInterstitial";
    static constexpr const char* RewardedClass = "com.talvane.crosspromotion.WebViewRewarded";
    static constexpr const char* ListenerInterface = "com.talvane.crosspromotion.WebViewAdEventListner";
    static constexpr const char* BannerReceiver = "core_CrossPromo_banners";
    static constexpr const char* InterstitialReceiver = "core_CrossPromo_Interstitials";
    static constexpr const char* ContentPlaceholder = "$asset_path_0$";
    static constexpr size_t MaxPageBytes = 1 << 20;

    static void Install();

    // The interstitial or rewarded ad on screen.
    static std::optional<HouseAdOnScreen> FullScreen();
    // The loaded banner, shown or hidden.
    static std::optional<HouseAdOnScreen> Banner();
    // Real seconds since the full-screen ad showed.
    static double SecondsShown();

    // Taps on what is on screen; false when there is nothing to tap (or close is not offered yet).
    static bool ClickFullScreen();
    static bool CloseFullScreen();
    static bool ClickBanner();

    // The viewer when `ads.viewer` names none: "patient" headless, "person" in the window.
    static void SetDefaultViewer(const std::string& viewer);

    // What a show loads: the page's title and the content, or why it cannot load.
    struct Page {
        std::string title;
        std::string contentPath;
        bool isImage = false;
    };
    static std::optional<Page> LoadPage(const std::string& tempFolder, const std::string& hostPath,
                                        const std::string& displayJson, std::string& why);

    // The full-screen ad and the banner.
    static engine::Json Snapshot();
};

}  // namespace platform
