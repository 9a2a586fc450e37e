#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Scenes.h"
#include "framework/core/CoreService.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/Rewarded.h"
#include "sdk/IAdsProvider.h"
#include "tests/sdk/SdkTestSupport.h"

namespace sdktest {

// A house ad whose shows are counted and whose outcome the test raises. It is a rewarded ad for
// every unit: the mechanisms accept only a rewarded one for videos, and the others ask no more
// than IAd.
class FakeHouseAd : public Strova::CrossPromo::Rewarded {
public:
    explicit FakeHouseAd(Strova::CrossPromo::AdUnit unit) : Rewarded("fake", "", "", {}), unit(unit) {}
    void Show() override {
        ++shows;
        Shown().Raise();
    }
    void Click() override { Clicked().Raise(); }
    void Hide() override { ++hides; }
    void Destroy() override { destroyed = true; }
    void Impress() override {}

    void Close(bool reward) { HideWithResult(reward); }
    void FailToShow() { ShowFailed().Raise(); }

    Strova::CrossPromo::AdUnit unit;
    int shows = 0;
    int hides = 0;
    bool destroyed = false;
};

// A house ad of no particular format: not one a rewarded turn may show.
class PlainHouseAd : public Strova::CrossPromo::IAd {
public:
    engine::Event<>& Shown() override { return _events[0]; }
    engine::Event<>& Hidden() override { return _events[1]; }
    engine::Event<>& ShowFailed() override { return _events[2]; }
    engine::Event<>& Clicked() override { return _events[3]; }
    void Show() override { ++shows; }
    void Click() override {}
    void Hide() override {}
    void Destroy() override {}
    void Impress() override {}
    int shows = 0;

private:
    engine::Event<> _events[4];
};

// The cross-promotion service with ads of its own: a new one per request while `available`,
// each kept for the test.
class FakeCrossPromoService : public Strova::CrossPromo::CrossPromoService {
public:
    static inline bool available = false;
    static inline bool plain = false;  // hands out PlainHouseAds instead
    static inline std::vector<std::shared_ptr<FakeHouseAd>> handedOut;
    static inline std::vector<std::shared_ptr<PlainHouseAd>> plainHandedOut;
    static void Reset() {
        available = plain = false;
        handedOut.clear();
        plainHandedOut.clear();
    }
    static FakeHouseAd* Last() { return handedOut.empty() ? nullptr : handedOut.back().get(); }
    static int Shows(Strova::CrossPromo::AdUnit unit) {
        int n = 0;
        for (const auto& ad : handedOut) n += ad->unit == unit ? ad->shows : 0;
        return n;
    }

    void Initialize() override { SetIsInitialized(true); }
    void Deinitialize() override { SetIsInitialized(false); }
    std::shared_ptr<Strova::CrossPromo::IAd> GetAd(Strova::CrossPromo::AdUnit unit) override {
        if (!available) return nullptr;
        if (plain) return plainHandedOut.emplace_back(std::make_shared<PlainHouseAd>());
        handedOut.push_back(std::make_shared<FakeHouseAd>(unit));
        return handedOut.back();
    }
};

inline void RegisterHouseAdTypes() {
    engine::TypeRegistry::Global().Register<FakeCrossPromoService, Strova::ICoreService>("Tests.Sdk.FakeCrossPromoService");
}

// A mediation provider the test scripts: readiness by flag, each request recorded.
class FakeProvider : public engine::Component, public Talvane::HyperCasual::IAdsProvider {
public:
    ENGINE_COMPONENT(FakeProvider)
    void Initialize(const std::vector<std::string>&, bool) override {}
    void SetConsent(bool) override {}
    void StartCachingInterstitial() override { calls.push_back("cache"); }
    bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
    void ShowAdWithLocation(const std::string& placement) override { calls.push_back("interstitial " + placement); }
    bool IsVideoAvailable(const std::string&) override { return videoReady; }
    bool IsVideoShowed() override { return false; }
    void ShowVideo(const std::string& placement) override { calls.push_back("video " + placement); }
    void ShowBanner() override { calls.push_back("banner show"); }
    void HideBanner() override { calls.push_back("banner hide"); }

    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }

    bool interstitialReady = true;
    bool videoReady = true;
    std::vector<std::string> calls;
};

inline Talvane::HyperCasual::AdsProviderRef RefTo(FakeProvider& p) {
    return {&p, engine::Ref<engine::Component>(&p)};
}

}  // namespace sdktest
