/*
 * Plays house ads without a web view: shows asked for through the registered native classes wait
 * out the load latency, check the page and content files, and put a HouseAdOnScreen into the
 * engine's Screen. A full-screen ad then runs on timers set by Watch, which offer the close, earn
 * the reward and may close the ad; taps come in through the click and close methods. Screen's
 * mutex guards its fields and is let go before an answer goes out, so a receiver can call back in.
 * Interstitials and banners answer by posted messages, rewarded ads through their listener.
 */
#include "platform/WebViews.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/FileIO.h"
#include "platform/DeviceProfile.h"
#include "platform/EngineScoped.h"
#include "platform/NativeBridge.h"
#include "platform/NativeClass.h"
#include "platform/NativeReply.h"
#include "platform/StandInPlatform.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// What one engine has on screen. At most one full-screen ad and one banner exist at a time, and
// the two are independent. Hold the mutex to touch the other fields.
struct Screen {
    std::mutex mutex;
    std::optional<HouseAdOnScreen> full;
    NativeHandle listener;  // the rewarded ad's, while it is on screen
    std::optional<HouseAdOnScreen> banner;
    std::map<std::string, int32_t> loads;  // page loads per view
    std::string defaultViewer = "patient";
};

// May return null, so callers check it first. Delayed callbacks fetch the screen again when they
// run instead of keeping the one from the time of the request.
std::shared_ptr<Screen> State() {
    static EngineScoped<Screen> screens([] { return std::make_shared<Screen>(); });
    return screens.Get();
}

double Now() { return engine::Engine::HasCurrent() ? engine::Engine::Current().GetClock().UnscaledTime() : 0; }

void Emit(const std::string& view, const std::string& id, const std::string& answer, const std::string& data) {
    engine::EventLog::Emit("webView", {{"view", view}, {"id", id}, {"answer", answer}, {"data", data}});
}

// Posts the answer to the receiver and then logs it, with the method name as the event's answer
// and no data.
void Message(const std::string& view, const char* receiver, const char* method, const std::string& id) {
    NativeBridge::PostMessage(receiver, method, id);
    Emit(view, id, method, "");
}

// The listener is called on a foreign thread, as the Java side does; joining it keeps the run
// deterministic: what the listener queues for the main thread is there before the frame goes on.
void ListenerEvent(NativeHandle listener, const std::string& id, const std::string& eventId, const std::string& data) {
    // Capturing by reference works only because the thread is joined before this function returns.
    // The caller must not hold the screen's mutex: a listener that came back for it would block,
    // and the join would then never end.
    std::thread caller([&] { NativeBridge::Call(listener, "OnAdEventReceived", {id, eventId, data}); });
    caller.join();
    Emit("rewarded", id, eventId, data);
}

struct Viewer {
    enum class Kind { Patient, Person, CloseAt } kind = Kind::Patient;
    double closeAtSeconds = 0;
};

// Starts from the default viewer and lets the profile's "viewer" override it. An unknown word, or
// an object without a numeric closeAtSeconds, leaves the default in place. Call it with the
// screen's mutex held, since it reads defaultViewer.
Viewer CurrentViewer(const Screen& screen) {
    Viewer v;
    v.kind = screen.defaultViewer == "person" ? Viewer::Kind::Person : Viewer::Kind::Patient;
    const engine::Json& ads = DeviceProfile::Current()->ads;
    auto it = ads.find("viewer");
    if (it == ads.end()) return v;
    if (it->is_string()) {
        if (*it == "person") v.kind = Viewer::Kind::Person;
        else if (*it == "patient") v.kind = Viewer::Kind::Patient;
    } else if (it->is_object() && it->contains("closeAtSeconds") && (*it)["closeAtSeconds"].is_number()) {
        v.kind = Viewer::Kind::CloseAt;
        // A negative time becomes 0, so -3 closes the ad as soon as the timer can run.
        v.closeAtSeconds = std::max(0.0, (*it)["closeAtSeconds"].get<double>());
    }
    return v;
}

// Compares whole path components, not text: "/d/Temp2/a" is not inside "/d/Temp", although the
// strings share a prefix. The folder itself does not count as inside. Both paths must be
// canonical, or a ".." could lead back out.
bool IsInside(const fs::path& file, const fs::path& folder) {
    auto f = file.begin(), d = folder.begin();
    for (; d != folder.end(); ++d, ++f)
        if (f == file.end() || *f != *d) return false;
    return f != file.end();
}

// A regular file inside the folder, symbolic links resolved; empty when it is not.
fs::path FileInside(const fs::path& folder, const std::string& path, std::string& why, const char* what) {
    std::error_code ec;
    fs::path canonicalFolder = fs::canonical(folder, ec);
    if (ec) {
        why = "there is no cache folder";
        return {};
    }
    // Resolving links and ".." before the comparison is what keeps a link in the folder from
    // reaching a file elsewhere. The file must exist, and a relative path starts from the working
    // directory, not from the folder.
    fs::path file = fs::canonical(fs::path(path), ec);
    if (ec || !IsInside(file, canonicalFolder)) {
        why = std::string("the ") + what + " is not a file of the cache";
        return {};
    }
    if (!fs::is_regular_file(file, ec)) {
        why = std::string("the ") + what + " is not a regular file";
        return {};
    }
    return file;
}

// Finds the title in a lower-case copy but cuts it from the page itself. Lowering goes byte by
// byte, so positions agree in both. "<TITLE lang=x> My ad </title>" gives "My ad"; a page without
// the tag gives an empty title.
std::string Title(const std::string& page) {
    std::string lower = page;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t open = lower.find("<title");
    if (open == std::string::npos) return {};
    size_t start = lower.find('>', open);
    if (start == std::string::npos) return {};
    size_t end = lower.find("</title", ++start);
    // With no closing tag the rest of the page is taken, and the limit of 200 bytes below keeps
    // that short.
    std::string title = page.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Line breaks and tabs turn into blanks first, so the trimming below removes them at the ends
    // too.
    for (char& c : title)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    size_t first = title.find_first_not_of(' '), last = title.find_last_not_of(' ');
    title = first == std::string::npos ? std::string() : title.substr(first, last - first + 1);
    return title.substr(0, 200);
}

// Decides by the first bytes, not by the file name. A file that is too short or cannot be opened
// matches nothing and so counts as a video.
bool IsImage(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    const std::string_view magic(head, static_cast<size_t>(in.gcount()));
    return magic.starts_with("\x89PNG") || magic.starts_with("\xFF\xD8\xFF") || magic.starts_with("GIF8");
}

fs::path TempFolder() {
    if (!engine::Engine::HasCurrent()) return {};
    return engine::Engine::Current().Config().dataDir / "Temp";
}

// A view name other than "interstitial" or "rewarded" falls through to the banner's settings.
const HouseAdView& ViewProfile(const HouseAdsPeer& peer, const std::string& view) {
    return view == "interstitial" ? peer.interstitial : view == "rewarded" ? peer.rewarded : peer.banner;
}

// The page loads, or the show fails (also for the first `failShows` loads of the view).
std::optional<WebViews::Page> Load(Screen& screen, const std::string& view, const std::string& host,
                                   const std::string& json) {
    // The count goes up even when the load fails. With failShows at 2, loads 0 and 1 fail before a
    // file is looked at, and the third goes on to LoadPage.
    const int32_t load = screen.loads[view]++;
    if (load < ViewProfile(DeviceProfile::Current()->houseAds, view).failShows) return std::nullopt;
    std::string why;
    return WebViews::LoadPage(TempFolder().string(), host, json, why);
}

// Takes the ad off the screen and reports it hidden. It expects a full-screen ad and a held lock,
// and returns with the lock released.
void CloseFull(Screen& screen, std::unique_lock<std::mutex>& lock) {
    // Copies are needed because the reset and the unlock come before the answer. By the time the
    // receiver hears of it the screen is free, and it can ask for the next ad.
    HouseAdOnScreen ad = *screen.full;
    NativeHandle listener = screen.listener;
    screen.full.reset();
    screen.listener = {};
    lock.unlock();
    if (ad.view == "rewarded") ListenerEvent(listener, ad.id, "hidden", ad.rewardEarned ? "true" : "false");
    else Message(ad.view, WebViews::InterstitialReceiver, "OnAdHidden", ad.id);
}

// Marks the ad's close and reward as their times come, and lets the viewer close it.
void Watch(const std::string& id, const HouseAdOnScreen& ad, const Viewer& viewer) {
    // Runs the step after the given delay, under the screen's mutex.
    auto at = [id](double seconds, void (*step)(Screen&, std::unique_lock<std::mutex>&)) {
        NativeReply::Call(seconds, [id, step] {
            auto screen = State();
            if (!screen) return;
            std::unique_lock lock(screen->mutex);
            // The ad may have been closed, or replaced by one with another id, since the timer was
            // set; the step is then skipped. Without this check it would act on an ad that is not
            // there.
            if (!screen->full || screen->full->id != id) return;
            step(*screen, lock);
        });
    };
    // The flag is what CloseFullScreen tests; the timers that run CloseFull do not look at it.
    at(ad.closeAfterSeconds, [](Screen& s, std::unique_lock<std::mutex>&) { s.full->closeOffered = true; });
    if (ad.view == "rewarded")
        at(ad.videoSeconds, [](Screen& s, std::unique_lock<std::mutex>&) { s.full->rewardEarned = true; });
    // With the close offered at 5 seconds and a video of 30, the patient viewer leaves at 30, or
    // at 5 for an interstitial. A viewer with closeAtSeconds 10 leaves that video before the
    // reward, so "hidden" carries "false". A person gets no timer and must call CloseFullScreen.
    if (viewer.kind == Viewer::Kind::Patient)
        at(ad.view == "rewarded" ? std::max(ad.closeAfterSeconds, ad.videoSeconds) : ad.closeAfterSeconds, CloseFull);
    else if (viewer.kind == Viewer::Kind::CloseAt)
        at(viewer.closeAtSeconds, CloseFull);
}

void ShowFull(const std::string& view, const std::string& id, const std::string& host, const std::string& json,
              NativeHandle listener) {
    // The peer is copied, so the ad's times stay those in force when the show was asked for, even
    // if the profile changes during the latency.
    const HouseAdsPeer peer = DeviceProfile::Current()->houseAds;
    NativeReply::Call(peer.loadLatencySeconds, [view, id, host, json, listener, peer] {
        auto screen = State();
        if (!screen) return;
        std::unique_lock lock(screen->mutex);
        // A show asked for while another full-screen ad is up fails without a load, so it uses up
        // none of the view's failShows.
        std::optional<WebViews::Page> page = screen->full ? std::nullopt : Load(*screen, view, host, json);
        if (!page) {
            lock.unlock();
            if (view == "rewarded") ListenerEvent(listener, id, "shown", "false");
            else Message(view, WebViews::InterstitialReceiver, "OnAdFailedToShow", id);
            return;
        }
        HouseAdOnScreen ad;
        ad.view = view;
        ad.id = id;
        ad.title = page->title;
        ad.contentPath = page->contentPath;
        ad.isImage = page->isImage;
        ad.shownAt = Now();
        ad.closeAfterSeconds = ViewProfile(peer, view).closeAfterSeconds;
        ad.videoSeconds = view == "rewarded" ? peer.rewarded.videoSeconds : 0;
        screen->full = ad;
        screen->listener = listener;
        // Read while the lock is still held. The viewer is settled once per show, so later changes
        // do not affect this ad.
        const Viewer viewer = CurrentViewer(*screen);
        lock.unlock();
        if (view == "rewarded") ListenerEvent(listener, id, "shown", "true");
        else Message(view, WebViews::InterstitialReceiver, "OnAdShown", id);
        // Timers are set after the "shown" answer has gone out, so the receiver hears of the show
        // before a timer can report it hidden.
        Watch(id, ad, viewer);
    });
}

// An argument that was not passed reads as empty text; a show then fails in LoadPage rather than
// reading past the list.
std::string Text(const NativeArgs& args, size_t i) { return i < args.size() ? args[i].AsString() : std::string(); }

// Returns at once; the outcome arrives as messages after the load latency. The new banner starts
// visible even if the one before it was hidden.
NativeValue ShowBanner(const NativeArgs& args) {
    const std::string id = Text(args, 0), host = Text(args, 1), json = Text(args, 2);
    NativeReply::Call(DeviceProfile::Current()->houseAds.loadLatencySeconds, [id, host, json] {
        auto screen = State();
        if (!screen) return;
        std::unique_lock lock(screen->mutex);
        std::optional<std::string> overridden;
        // Only a banner with another id counts as overridden. Showing the same id again replaces
        // it without that message, and if the reload fails the old banner stays.
        if (screen->banner && screen->banner->id != id) overridden = screen->banner->id;
        std::optional<WebViews::Page> page = Load(*screen, "banner", host, json);
        if (page) {
            HouseAdOnScreen ad;
            ad.view = "banner";
            ad.id = id;
            ad.title = page->title;
            ad.contentPath = page->contentPath;
            ad.isImage = page->isImage;
            ad.shownAt = Now();
            screen->banner = ad;
        } else if (overridden) {
            screen->banner.reset();  // the old one was unloaded for the new one
        }
        lock.unlock();
        // The old banner's end is told before the new one's result: with A loaded, showing B gives
        // OnBannerOverriden(A), then OnBannerShown(B) or OnBannerFailedToShow(B).
        if (overridden) Message("banner", WebViews::BannerReceiver, "OnBannerOverriden", *overridden);
        Message("banner", WebViews::BannerReceiver, page ? "OnBannerShown" : "OnBannerFailedToShow", id);
    });
    return {};
}

// Keeps the banner loaded and sends no answer; ClickBanner refuses it from then on.
NativeValue HideBanner(const NativeArgs&) {
    if (auto screen = State()) {
        std::lock_guard lock(screen->mutex);
        if (screen->banner) screen->banner->visible = false;
    }
    return {};
}

// Answers only if a banner was loaded. Its id is copied first because the reset destroys it.
NativeValue UnloadBanner(const NativeArgs&) {
    auto screen = State();
    if (!screen) return {};
    std::unique_lock lock(screen->mutex);
    if (!screen->banner) return {};
    const std::string id = screen->banner->id;
    screen->banner.reset();
    lock.unlock();
    Message("banner", WebViews::BannerReceiver, "OnBannerUnloaded", id);
    return {};
}

engine::Json ToJson(const HouseAdOnScreen& ad) {
    return {{"view", ad.view},           {"id", ad.id},
            {"title", ad.title},         {"content", ad.contentPath},
            {"image", ad.isImage},       {"closeOffered", ad.closeOffered},
            {"rewardEarned", ad.rewardEarned}, {"visible", ad.visible}};
}

}  // namespace

void WebViews::Install() {
    auto banner = std::make_shared<NativeClass>(BannerClass);
    banner->AddStatic("ShowBanner", ShowBanner);
    banner->AddStatic("HideBanner", HideBanner);
    banner->AddStatic("UnloadBanner", UnloadBanner);
    NativeBridge::StandIns().Register(std::move(banner));

    auto interstitial = std::make_shared<NativeClass>(InterstitialClass);
    interstitial->AddStatic("ShowInterstitial", [](const NativeArgs& args) {
        // Interstitials answer by posted message, so they pass an empty listener.
        ShowFull("interstitial", Text(args, 0), Text(args, 1), Text(args, 2), {});
        return NativeValue();
    });
    NativeBridge::StandIns().Register(std::move(interstitial));

    auto rewarded = std::make_shared<NativeClass>(RewardedClass);
    rewarded->AddStatic("ShowRewarded", [](const NativeArgs& args) {
        ShowFull("rewarded", Text(args, 0), Text(args, 1), Text(args, 2), args.size() > 3 ? args[3].AsHandle() : NativeHandle{});
        return NativeValue();
    });
    NativeBridge::StandIns().Register(std::move(rewarded));
}

// Returns a copy, so the caller can read it without the lock; it does not follow later changes.
std::optional<HouseAdOnScreen> WebViews::FullScreen() {
    auto screen = State();
    if (!screen) return std::nullopt;
    std::lock_guard lock(screen->mutex);
    return screen->full;
}

std::optional<HouseAdOnScreen> WebViews::Banner() {
    auto screen = State();
    if (!screen) return std::nullopt;
    std::lock_guard lock(screen->mutex);
    return screen->banner;
}

double WebViews::SecondsShown() {
    auto full = FullScreen();
    return full ? Now() - full->shownAt : 0;
}

// Reports the tap and leaves the ad on screen. The listener is copied under the lock, and the call
// is made after the lock is released.
bool WebViews::ClickFullScreen() {
    auto full = FullScreen();
    if (!full) return false;
    auto screen = State();
    NativeHandle listener;
    {
        std::lock_guard lock(screen->mutex);
        listener = screen->listener;
    }
    if (full->view == "rewarded") ListenerEvent(listener, full->id, "click", "");
    else Message(full->view, InterstitialReceiver, "OnAdClicked", full->id);
    return true;
}

// The way out for a person, open once the close is offered. It ends in the same CloseFull as the
// timers, so the receiver gets the same answer, with "false" for a video left before its reward.
bool WebViews::CloseFullScreen() {
    auto screen = State();
    if (!screen) return false;
    std::unique_lock lock(screen->mutex);
    if (!screen->full || !screen->full->closeOffered) return false;
    CloseFull(*screen, lock);
    return true;
}

bool WebViews::ClickBanner() {
    auto banner = Banner();
    if (!banner || !banner->visible) return false;
    Message("banner", BannerReceiver, "OnBannerClicked", banner->id);
    return true;
}

// Takes effect with the next full-screen show, because Watch has already set the current ad's
// timers. Text other than "person" acts as "patient".
void WebViews::SetDefaultViewer(const std::string& viewer) {
    if (auto screen = State()) {
        std::lock_guard lock(screen->mutex);
        screen->defaultViewer = viewer;
    }
}

// Checks the JSON, the folder, the page and the content in that order; why names the first
// failure. It does not touch the screen, and its result depends only on the arguments and the
// files.
std::optional<WebViews::Page> WebViews::LoadPage(const std::string& tempFolder, const std::string& hostPath,
                                                 const std::string& displayJson, std::string& why) {
    std::optional<engine::Json> json = engine::ParseJson(displayJson);
    if (!json || !json->is_object() || !json->contains(ContentPlaceholder) || !(*json)[ContentPlaceholder].is_string()) {
        why = "the display content is no JSON object with a content path";
        return std::nullopt;
    }
    if (tempFolder.empty()) {
        why = "there is no cache folder";
        return std::nullopt;
    }
    fs::path host = FileInside(tempFolder, hostPath, why, "page");
    if (host.empty()) return std::nullopt;
    fs::path content = FileInside(tempFolder, (*json)[ContentPlaceholder].get<std::string>(), why, "content");
    if (content.empty()) return std::nullopt;
    std::error_code ec;
    // The size is checked before the page is read into memory. Exactly 1048576 bytes still pass,
    // and a size that cannot be read is refused as well.
    if (fs::file_size(host, ec) > MaxPageBytes || ec) {
        why = "the page is larger than 1 MB";
        return std::nullopt;
    }
    auto text = engine::ReadFile(host);
    if (!text) {
        why = "the page cannot be read";
        return std::nullopt;
    }
    return Page{Title(*text), content.string(), IsImage(content)};
}

// An absent ad stays null, so both keys are there in either case.
engine::Json WebViews::Snapshot() {
    engine::Json out = {{"fullScreen", nullptr}, {"banner", nullptr}};
    if (auto full = FullScreen()) out["fullScreen"] = ToJson(*full);
    if (auto banner = Banner()) out["banner"] = ToJson(*banner);
    return out;
}

}  // namespace platform
