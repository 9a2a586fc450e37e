#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Json.h"
#include "engine/Routine.h"
#include "engine/Transient.h"

namespace Talvane::HyperCasual {

// Ad revenue: adds each impression's revenue to the lifetime total (floor events, conversion
// value) and uploads every impression to the publisher's endpoint, oldest first, from a queue
// kept in the preferences ("MP_IMP_LIST", at most MaxQueued impressions). A failed upload (no
// answer, a status other than 200, an answer that is not a JSON object) is tried again after
// failCount³ seconds of game time. Only https endpoints are used.
class AdImpressionTracker : public engine::Component {
public:
    ENGINE_COMPONENT(AdImpressionTracker)
    static constexpr const char* ObjectName = "AdImpressionTracker";
    static constexpr const char* ServerVersion = "v1";
    static constexpr const char* MoPubServerPath = "/send-data/";
    static constexpr const char* IronSourceServerPath = "/send-data/ironsource/";
    static constexpr const char* ServerUrlKey = "QV_IMPRESSION_SERVER_URL";
    static constexpr const char* LifetimeRevenueKey = "QV_LIFETIME_REVENUE";
    static constexpr const char* ImpressionListKey = "MP_IMP_LIST";
    static constexpr size_t MaxQueued = 500;

    const std::vector<double> revenueFloors{0.1, 0.2, 0.3, 0.4, 0.5, 1.0, 2.0};

    void Initialize();
    void TrackImpression(const std::optional<engine::Json>& impression, const std::string& adMediation,
                         std::optional<double> revenue = std::nullopt);

    double LifetimeRevenue() const { return lifetimeRevenue; }
    size_t QueueLength() const { return impressionList.size(); }
    const std::vector<engine::Json>& Queue() const { return impressionList; }
    bool IsSending() const { return impressionSending; }
    float FailCount() const { return failCount; }
    int ActualFloor() const { return actualFloor; }

    // The stored queue; nullopt with the reason when it is not a JSON array (entries that are not
    // objects are dropped).
    static std::optional<std::vector<engine::Json>> DeserializeImpressions(std::string_view text, std::string& error);
    struct Answer {
        bool ok = false;
        std::string message;
    };
    // The endpoint's answer to a 200; nullopt when it is not a JSON object.
    static std::optional<Answer> ParseAnswer(std::string_view body);
    // Where an impression of that mediation goes ("" when the endpoint is not https).
    static std::string EndpointFor(const std::string& adMediation, std::string& problem);

    // The tracker that started last (state snapshot); none without a provider.
    static AdImpressionTracker* Current();

protected:
    void OnWake() override;

private:
    void StoreList();
    void StartUploadLoop();
    static engine::Routine UploadLoop(engine::Ref<AdImpressionTracker> self);

    std::vector<engine::Json> impressionList;
    float failCount = 0;
    bool impressionSending = false;
    int actualFloor = 0;
    double lifetimeRevenue = 0;
    bool _headDropped = false;
    engine::Transient<bool> _endpointProblemSaid = false;
};

}  // namespace Talvane::HyperCasual
