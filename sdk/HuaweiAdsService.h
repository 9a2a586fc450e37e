#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "platform/NativeValue.h"
#include "sdk/IAdsProvider.h"

namespace Talvane::HyperCasual {

class HuaweiAdsComponent;

// The ads provider of the Huawei store: the publisher's Huawei ads plugin, driven through its
// Java singleton, answering by messages to a receiver whose name the plugin gives. Failed loads
// are tried again after a doubling pause (0.5, 1, 2, 4 … s; interstitials only when loading
// them by itself); a success resets it. The banner is shown only while the game wants it, also
// when its load ends after a hide. Ad unit ids are read from the local configuration and never
// logged. Placements are not passed on: events carry the ad unit instead. Main thread.
class HuaweiAdsService : public IAdsProvider {
public:
    static constexpr const char* TypeName = "HuaweiAdsService";
    static constexpr const char* PluginClass = "com.talvane.plugins.huawei.ads.HuaweiAds";
    static constexpr const char* ReceiverNameField = "RECEIVER_NAME";
    static constexpr float STARTING_INTERSTITIAL_LOAD_DELAY = 0.5f;
    static constexpr float STARTING_VIDEO_LOAD_DELAY = 0.5f;

    ~HuaweiAdsService() override;

    void Initialize(const std::vector<std::string>& ids, bool autoInterstitialCaching) override;
    void SetConsent(bool consent) override;
    void StartCachingInterstitial() override;
    bool IsInterstitialReady(const std::string& placement) override;
    void ShowAdWithLocation(const std::string& placement) override;
    bool IsVideoAvailable(const std::string& placement) override;
    bool IsVideoShowed() override;
    void ShowVideo(const std::string& placement) override;
    void ShowBanner() override;
    void HideBanner() override;

    // A message of the plugin; false for one it does not send.
    bool OnPluginMessage(std::string_view method, std::string_view argument);

    float InterstitialLoadDelay() const { return interstitialLoadDelay; }
    float VideoLoadDelay() const { return videoLoadDelay; }
    bool BannerWanted() const { return _bannerWanted; }
    const std::string& ReceiverObjectName() const { return receiverObjectName; }

private:
    void Log(const char* operation) const;
    bool Handle(std::string_view method);
    bool Ask(const char* method);
    void Tell(const char* method, const platform::NativeArgs& args = {});
    void ReloadInterstitial();
    void ReloadVideo();
    static engine::Routine LoadAfter(engine::Ref<HuaweiAdsComponent> receiver, HuaweiAdsService* service, double seconds,
                                     const char* method);

    platform::NativeHandle javaObject;
    std::string receiverObjectName;
    bool hasConsent = false;
    std::string interstitialId, videoId, bannerId;
    bool shouldAutoloadInterstitials = false;
    float interstitialLoadDelay = STARTING_INTERSTITIAL_LOAD_DELAY;
    float videoLoadDelay = STARTING_VIDEO_LOAD_DELAY;
    engine::Ref<HuaweiAdsComponent> _receiver;
    bool _bannerWanted = false;
};

}  // namespace Talvane::HyperCasual
