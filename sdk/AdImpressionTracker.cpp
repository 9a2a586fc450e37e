/*
 * Adds up ad revenue over the player's lifetime and uploads impressions one by one from a queue
 * kept in the preferences. Initialize restores total and queue; TrackImpression updates the total,
 * reports newly passed revenue floors, stores the entry and starts UploadLoop if none is running.
 * The loop sends the oldest entry and takes it off once the server has answered, so entries left
 * at exit are sent in a later run. impressionSending keeps a second loop from starting.
 */
#include "sdk/AdImpressionTracker.h"

#include <cmath>
#include <utility>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Preferences.h"
#include "engine/WallClock.h"
#include "platform/AttributionSdk.h"
#include "platform/DeviceProfile.h"
#include "platform/HttpClient.h"
#include "sdk/ConversionReporter.h"
#include "sdk/FirebaseBinding.h"
#include "sdk/QVSDK.h"

namespace Talvane::HyperCasual {

namespace {
engine::Ref<AdImpressionTracker>& CurrentRef() {
    static engine::Ref<AdImpressionTracker> current;
    return current;
}

// Whole seconds as text; the division drops the fraction, so 1500000 microseconds give "1". Needs
// a current engine.
std::string UnixSeconds() {
    return std::to_string(engine::Engine::Current().GetWallClock().NowUtc().unixMicros / 1'000'000);
}

// The floor as the event name writes it: invariant text with "." as "_" (0_1, 1, 2).
std::string FloorName(double floor) {
    std::string text = engine::DoubleToString(floor);
    for (char& c : text)
        if (c == '.') c = '_';
    return text;
}
}  // namespace

AdImpressionTracker* AdImpressionTracker::Current() { return CurrentRef().Get(); }

// The last tracker to wake becomes the one Current() returns.
void AdImpressionTracker::OnWake() { CurrentRef() = engine::Ref<AdImpressionTracker>(this); }

// Returns nothing only when the text is not a JSON array. Entries that are not objects are left
// out, and error is then set although a list is returned, so callers must look at both.
std::optional<std::vector<engine::Json>> AdImpressionTracker::DeserializeImpressions(std::string_view text,
                                                                                   std::string& error) {
    std::optional<engine::Json> root = engine::ParseJson(text, &error);
    if (!root) return std::nullopt;
    if (!root->is_array()) {
        error = "not a JSON array";
        return std::nullopt;
    }
    std::vector<engine::Json> list;
    size_t dropped = 0;
    for (auto& entry : *root) {
        if (entry.is_object()) list.push_back(std::move(entry));
        else ++dropped;
    }
    if (dropped) error = std::to_string(dropped) + " entries that are not objects were dropped";
    return list;
}

// No result means the body was not a JSON object, which UploadLoop treats as a failed try. An
// object whose status is not "ok" is still an answer, with ok false.
std::optional<AdImpressionTracker::Answer> AdImpressionTracker::ParseAnswer(std::string_view body) {
    std::optional<engine::Json> root = engine::ParseJson(body);
    if (!root || !root->is_object()) return std::nullopt;
    Answer answer;
    auto status = root->find("status");
    answer.ok = status != root->end() && status->is_string() && status->get_ref<const std::string&>() == "ok";
    if (auto message = root->find("message"); message != root->end()) answer.message = engine::TextForm(*message);
    return answer;
}

// The device profile's server comes before the local parameter. Returns an empty string and fills
// problem when there is no usable endpoint.
std::string AdImpressionTracker::EndpointFor(const std::string& adMediation, std::string& problem) {
    std::string base = platform::DeviceProfile::Current()->peers.impressionServer;
    if (base.empty()) base = QVSDK::GetLocalParameter(ServerUrlKey);
    // The uploads carry the attribution id and the revenue: only over verified https.
    if (base.rfind("https://", 0) != 0 || base.size() <= 8) {
        // UploadLoop recognises the first of these texts by its opening words, so a change in
        // wording must be made there too.
        problem = base.empty() ? "no impression endpoint is configured (" + std::string(ServerUrlKey) + ")"
                               : "the impression endpoint is not an https URL";
        return {};
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Only the exact name "MoPub" selects its path; other mediation names go to the ironSource
    // one.
    return base + (adMediation == "MoPub" ? MoPubServerPath : IronSourceServerPath) + ServerVersion;
}

void AdImpressionTracker::Initialize() {
    engine::Preferences& prefs = engine::Preferences::Current();
    std::optional<double> stored = engine::ParseDouble(prefs.GetString(LifetimeRevenueKey));
    // Absent, unreadable or infinite stored revenue starts again from 0. The loop below moves past
    // floors already exceeded without logging them, so TrackImpression reports only those passed
    // from now on.
    lifetimeRevenue = stored && std::isfinite(*stored) ? *stored : 0;
    while (actualFloor < static_cast<int>(revenueFloors.size()) && lifetimeRevenue > revenueFloors[actualFloor]) ++actualFloor;
    impressionList.clear();
    if (prefs.HasKey(ImpressionListKey)) {
        std::string error;
        std::optional<std::vector<engine::Json>> list = DeserializeImpressions(prefs.GetString(ImpressionListKey), error);
        if (!list) {
            // The queue stays empty after this error, and the stored text remains until StoreList
            // next writes.
            engine::Console::Error("AdImpressionTracker :: DeserializeImpressions :: Can't Deserialize impression list :: " + error);
        } else {
            if (!error.empty()) engine::Console::Warning("AdImpressionTracker: " + error);
            impressionList = std::move(*list);
        }
    }
    if (impressionList.size() > MaxQueued) {
        engine::Console::Warning("AdImpressionTracker: " + std::to_string(impressionList.size() - MaxQueued) +
                                 " oldest impressions dropped; the queue keeps " + std::to_string(MaxQueued));
        // New entries go on at the back, so the front holds the oldest. Three entries over the
        // limit means the first three go.
        impressionList.erase(impressionList.begin(), impressionList.end() - MaxQueued);
    }
    StartUploadLoop();
}

void AdImpressionTracker::TrackImpression(const std::optional<engine::Json>& impression, const std::string& adMediation,
                                          std::optional<double> revenue) {
    if (!impression || !impression->is_object()) return;
    // One NaN added to the total would make it NaN for good, and no floor comparison would hold
    // again. The impression itself is still queued.
    if (revenue && !std::isfinite(*revenue)) {
        engine::Console::Warning("AdImpressionTracker: an impression's revenue is not a finite number; counted as none");
        revenue.reset();
    }
    if (revenue) lifetimeRevenue += *revenue;
    if (ConversionReporter* reporter = ConversionReporter::Current())
        reporter->UpdateConversionValue(static_cast<float>(lifetimeRevenue));
    // Floors must be in ascending order, because the loop stops at the first one not exceeded. One
    // impression can pass several: with floors 0.1 and 1, going from 0.05 to 1.25 logs
    // "ad_revenue_over_0_1" and "ad_revenue_over_1". A total equal to a floor has not passed it.
    while (actualFloor < static_cast<int>(revenueFloors.size()) && lifetimeRevenue > revenueFloors[actualFloor]) {
        double floor = revenueFloors[actualFloor++];
        FirebaseBinding::LogEventOnce("ad_revenue_over_" + FloorName(floor));
    }
    engine::Preferences& prefs = engine::Preferences::Current();
    prefs.SetString(LifetimeRevenueKey, engine::DoubleToString(lifetimeRevenue));

    // Works on a copy, so the caller's JSON stays as it was. These fields overwrite any of the
    // same name, and ad_mediation is read again later to choose the endpoint.
    engine::Json entry = *impression;
    entry["ad_mediation"] = adMediation;
    entry["app_id"] = QVSDK::GetAppId();
    entry["appsflyer_id"] = platform::AttributionSdk::GetAppsFlyerId();
    entry["server_version"] = ServerVersion;
    entry["event_timestamp"] = UnixSeconds();
    impressionList.push_back(std::move(entry));
    if (impressionList.size() > MaxQueued) {
        impressionList.erase(impressionList.begin());
        if (impressionSending) _headDropped = true;
        engine::Console::Warning("AdImpressionTracker: the upload queue is full (" + std::to_string(MaxQueued) +
                                 "); the oldest impression was dropped");
    }
    // The entry is stored and saved before the upload starts, so it does not depend on the network
    // to be kept.
    StoreList();
    prefs.Save();
    StartUploadLoop();
}

void AdImpressionTracker::StoreList() {
    engine::Preferences& prefs = engine::Preferences::Current();
    if (impressionList.empty()) {
        // Removing the key lets Initialize skip parsing when nothing is waiting.
        prefs.DeleteKey(ImpressionListKey);
        return;
    }
    // Written element by element: the queue is not copied into one document first.
    std::string text = "[";
    for (const auto& entry : impressionList) {
        if (text.size() > 1) text += ',';
        text += engine::DumpJson(entry);
    }
    text += ']';
    prefs.SetString(ImpressionListKey, text);
}

void AdImpressionTracker::StartUploadLoop() {
    // Does nothing while a loop runs, the queue is empty or the owner is inactive. The next
    // TrackImpression tries again.
    if (impressionSending || impressionList.empty() || !Owner().ActiveInHierarchy()) return;
    StartRoutine(UploadLoop(engine::Ref<AdImpressionTracker>(this)));
}

// Sends entries from the front until the queue is empty, the endpoint is refused or the tracker is
// gone. The tracker can disappear during a wait, so it is fetched again through self after each
// co_await.
engine::Routine AdImpressionTracker::UploadLoop(engine::Ref<AdImpressionTracker> self) {
    // Cleared however the loop ends: done, refused, or stopped with its object.
    struct Sending {
        engine::Ref<AdImpressionTracker> tracker;
        explicit Sending(engine::Ref<AdImpressionTracker> t) : tracker(std::move(t)) { tracker->impressionSending = true; }
        ~Sending() {
            if (AdImpressionTracker* t = tracker.Get()) t->impressionSending = false;
        }
    } sending(self);

    while (AdImpressionTracker* tracker = self.Get()) {
        if (tracker->impressionList.empty()) break;
        // This reference is good only up to the co_await: TrackImpression can add or erase entries
        // meanwhile, which may move or remove the element.
        engine::Json& impression = tracker->impressionList.front();
        std::string problem;
        std::string url = EndpointFor(impression.value("ad_mediation", std::string()), problem);
        if (url.empty()) {
            // Said once: every later impression would repeat it. No endpoint at all is how a build
            // without uploads is configured; an endpoint that is not https is a mistake.
            if (!tracker->_endpointProblemSaid) {
                std::string text = "AdImpressionTracker :: SendingImpressionData :: " + problem +
                                   "; nothing is uploaded and the queue is kept";
                bool unset = problem.rfind("no impression endpoint", 0) == 0;
                if (unset) engine::Console::Warning(text);
                else engine::Console::Error(text);
            }
            tracker->_endpointProblemSaid = true;
            break;
        }
        // Set anew for each try, while event_timestamp keeps the time the impression was tracked.
        impression["request_timestamp"] = UnixSeconds();
        engine::Task<platform::HttpResponse> exchange =
            platform::HttpClient::Current()->SendAsync(platform::HttpRequest::PostJson(url, engine::DumpJson(impression)));
        platform::HttpResponse response = co_await exchange;
        tracker = self.Get();
        if (!tracker) break;
        // The cap may have dropped the impression in flight: then it is not removed twice.
        bool headDropped = std::exchange(tracker->_headDropped, false);
        std::optional<Answer> answer;
        // Only status 200 with a JSON object counts as an answer; anything else leads to another
        // try.
        if (response.status == 200 && !response.networkError) answer = ParseAnswer(response.body);
        if (!answer) {
            tracker->failCount += 1;
            // The wait grows with the cube of the failures in a row: 1, 8, then 27 seconds. An
            // answer from the server sets the count back to 0.
            double wait = std::pow(static_cast<double>(tracker->failCount), 3);
            co_await engine::WaitSeconds(wait);
            continue;
        }
        tracker->failCount = 0;
        // A server error is logged but not retried: the server has answered, and repeating a
        // rejected entry would hold up those behind it.
        if (!answer->ok) engine::Console::Warning("AdImpressionTracker :: SendingImpressionData :: Server Error :: " + answer->message);
        else engine::Console::Info("AdImpressionTracker :: SendingImpressionData :: OK");
        if (!headDropped && !tracker->impressionList.empty()) tracker->impressionList.erase(tracker->impressionList.begin());
        // Stored after each answered entry, so the list in the preferences follows the queue in
        // memory.
        tracker->StoreList();
    }
}

}  // namespace Talvane::HyperCasual
