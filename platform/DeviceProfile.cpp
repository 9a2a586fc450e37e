/*
 * Builds a DeviceProfile from JSON text and keeps the process-wide one. Parse starts from the
 * defaults and wraps the root and the nested objects it knows in a Reader, which checks type and
 * range before it overwrites a field. The Readers share one Findings, so reading goes on past an
 * error but only the first is kept. At the end an error refuses the whole profile; otherwise the
 * warnings are printed and the profile returned. Parsing doesn't touch the current profile:
 * SetCurrent and ResetCurrent swap that under a mutex.
 */
#include "platform/DeviceProfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "platform/CountryCodes.h"
#include "platform/Url.h"

namespace platform {
namespace {
using engine::Json;

// What reading a profile found: the first error with the member's path, and the warnings, which
// are only worth saying when there is no error to refuse the file for.
struct Findings {
    // Empty means no error so far; Parse refuses the profile when this is set, and some loops stop
    // early on it.
    std::string error;
    std::vector<std::string> warnings;
};

// Reads the members of one JSON object into the findings.
class Reader {
public:
    // Keeps references to the object and the findings, so both must outlive the Reader. The path
    // is put directly before a key, so a nested one must end in a dot, as in "display.".
    Reader(const Json& object, std::string path, Findings& found, std::string source)
        : _object(object), _path(std::move(path)), _error(found.error), _warnings(found.warnings),
          _source(std::move(source)) {}

    // Notes the key before looking it up, so a member that is present but of the wrong type still
    // counts as known. The pointer leads into the JSON object and is null when the member is
    // absent.
    const Json* Member(const char* key) {
        _seen.insert(key);
        auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }
    // Returns false in every case so that a reading method can end with it. Later errors are
    // dropped. An empty key names the object itself: the path "remoteConfig.fetches[0]." is
    // reported as "remoteConfig.fetches[0]".
    bool Fail(const char* key, const char* what) {
        std::string name = _path + key;
        if (!*key && !name.empty() && name.back() == '.') name.pop_back();  // the object itself
        if (_error.empty()) _error = _source + ": member \"" + name + "\" " + what;
        return false;
    }
    // False means absent or wrong, and in both cases the output keeps its default; only the
    // recorded error tells the two apart. The other reading methods follow the same rule.
    bool Text(const char* key, std::string& out, bool allowEmpty = false) {
        const Json* j = Member(key);
        if (!j) return false;
        if (!j->is_string()) return Fail(key, "must be a string");
        if (!allowEmpty && j->get_ref<const std::string&>().empty()) return Fail(key, "must not be empty");
        out = j->get<std::string>();
        return true;
    }
    bool Flag(const char* key, bool& out) {
        const Json* j = Member(key);
        if (!j) return false;
        if (!j->is_boolean()) return Fail(key, "must be true or false");
        out = j->get<bool>();
        return true;
    }
    bool Int(const char* key, int32_t& out, int32_t min) {
        const Json* j = Member(key);
        if (!j) return false;
        // A number written with a fraction is refused even when it is whole, such as 1080.0.
        if (!j->is_number_integer()) return Fail(key, "must be a whole number");
        constexpr int64_t max = std::numeric_limits<int32_t>::max();
        // Values above 2147483647 are caught while still unsigned, because converting a huge one
        // to int64_t first could turn it negative: 18446744073709551615 would become -1 and be
        // judged as that.
        bool big = j->is_number_unsigned() && j->get<uint64_t>() > static_cast<uint64_t>(max);
        int64_t v = big ? max : j->get<int64_t>();
        if (big || v < min) return Fail(key, "is out of range");
        out = static_cast<int32_t>(v);
        return true;
    }
    bool Positive(const char* key, float& out) {
        const Json* j = Member(key);
        if (!j) return false;
        if (!j->is_number()) return Fail(key, "must be a number");
        double v = j->get<double>();
        // Written as a negation so that NaN, for which each comparison is false, is refused too.
        if (!(v > 0) || !std::isfinite(v) || v > 1e6) return Fail(key, "must be a positive number");
        out = static_cast<float>(v);
        return true;
    }
    // Seconds from now until a stand-in answers.
    bool Latency(const char* key, double& out) {
        const Json* j = Member(key);
        if (!j) return false;
        if (!j->is_number()) return Fail(key, "must be a number of seconds");
        double v = j->get<double>();
        // Zero is allowed here, unlike in Positive, and means no delay.
        if (!(v >= 0) || !std::isfinite(v) || v > 1e6) return Fail(key, "must be a number of seconds from 0 up");
        out = v;
        return true;
    }
    bool Url(const char* key, std::string& out) {
        std::string text;
        if (!Text(key, text)) return false;
        // A name before "::" is looked up among types and namespaces only, so this finds the Url
        // class and not the method it stands in.
        if (!Url::IsHttp(text)) return Fail(key, "must be an http or https URL");
        out = std::move(text);
        return true;
    }
    // The match is exact, including case. On a mismatch the error lists the choices, for instance:
    // must be one of "succeed" "silent".
    bool OneOf(const char* key, std::string& out, std::initializer_list<const char*> choices) {
        std::string text;
        if (!Text(key, text)) return false;
        for (const char* c : choices)
            if (text == c) {
                out = std::move(text);
                return true;
            }
        std::string what = "must be one of";
        for (const char* c : choices) what += std::string(" \"") + c + "\"";
        return Fail(key, what.c_str());
    }
    bool TextList(const char* key, std::vector<std::string>& out) {
        const Json* j = Member(key);
        if (!j) return false;
        if (!j->is_array()) return Fail(key, "must be an array of strings");
        // Collected aside so that a bad element halfway leaves the output as it was. An empty
        // array is valid and gives an empty list.
        std::vector<std::string> list;
        for (const auto& e : *j) {
            if (!e.is_string()) return Fail(key, "must be an array of strings");
            list.push_back(e.get<std::string>());
        }
        out = std::move(list);
        return true;
    }
    // Null covers both an absent member and one of the wrong type, but only the latter records an
    // error. Object works the same way.
    const Json* Array(const char* key) {
        const Json* j = Member(key);
        if (j && !j->is_array()) {
            Fail(key, "must be an array");
            return nullptr;
        }
        return j;
    }
    const Json* Object(const char* key) {
        const Json* j = Member(key);
        if (j && !j->is_object()) {
            Fail(key, "must be an object");
            return nullptr;
        }
        return j;
    }
    // Unknown members are most likely typos: said, not fatal.
    void WarnUnknown() const {
        // Must run after the last read of this object, since a key not yet asked for would be
        // reported as unknown.
        for (auto it = _object.begin(); it != _object.end(); ++it)
            if (!_seen.count(it.key()))
                _warnings.push_back(_source + ": unknown member \"" + _path + it.key() + "\" ignored");
    }

private:
    const Json& _object;
    std::string _path;
    std::string& _error;
    std::vector<std::string>& _warnings;
    std::string _source;
    std::set<std::string> _seen;
};

void ReadRemoteConfig(const Json& node, RemoteConfigPeer& out, Findings& found, const std::string& source) {
    Reader r(node, "remoteConfig.", found, source);
    r.OneOf("initialize", out.initialize, {"succeed", "fail", "silent"});
    r.OneOf("reply", out.reply, {"list", "json"});
    r.Url("url", out.url);
    if (const Json* fetches = r.Array("fetches")) {
        std::vector<RemoteConfigFetch> list;
        // Stops at the first error, including one recorded before this loop, as the profile is
        // refused by then anyway.
        for (size_t i = 0; i < fetches->size() && found.error.empty(); ++i) {
            const Json& f = (*fetches)[i];
            std::string path = "remoteConfig.fetches[" + std::to_string(i) + "].";
            if (!f.is_object()) {
                r.Fail(("fetches[" + std::to_string(i) + "]").c_str(), "must be an object");
                break;
            }
            Reader fr(f, path, found, source);
            RemoteConfigFetch fetch;
            bool fail = false, silent = false;
            fr.Latency("latencySeconds", fetch.latencySeconds);
            if (const Json* values = fr.Object("values")) fetch.values = *values;
            bool json = fr.Text("json", fetch.json, true);
            fr.Flag("fail", fail);
            fr.Flag("silent", silent);
            // "values" counts by presence and "json" when it is a string, even an empty one, but
            // "fail" and "silent" count only when true. So {"json":"","fail":false} gives 1 and
            // passes, while {"values":{},"fail":true} gives 2 and {"latencySeconds":1} gives 0,
            // and both are refused.
            int kinds = (f.contains("values") ? 1 : 0) + (json ? 1 : 0) + (fail ? 1 : 0) + (silent ? 1 : 0);
            if (found.error.empty() && kinds != 1) fr.Fail("", "must hold exactly one of \"values\", \"json\", \"fail\": true, \"silent\": true");
            fetch.kind = fail     ? RemoteConfigFetch::Kind::Fail
                         : silent ? RemoteConfigFetch::Kind::Silent
                         : json   ? RemoteConfigFetch::Kind::Json
                                  : RemoteConfigFetch::Kind::Values;
            fr.WarnUnknown();
            list.push_back(std::move(fetch));
        }
        // Leaving "fetches" out keeps the default single fetch, but an explicit empty array is
        // refused because there would be no last entry to repeat. The error check matters since
        // the list is also empty when the loop stopped early.
        if (list.empty() && found.error.empty()) r.Fail("fetches", "must not be empty");
        out.fetches = std::move(list);
    }
    r.WarnUnknown();
}

void ReadAttribution(const Json& node, AttributionPeer& out, Findings& found, const std::string& source) {
    Reader r(node, "attribution.", found, source);
    // One member carries two settings: an object replaces the data and leaves the outcome at Data,
    // while the two words change only the outcome.
    if (const Json* c = r.Member("conversion")) {
        if (c->is_object()) out.conversion = *c;
        else if (c->is_string() && c->get_ref<const std::string&>() == "fail") out.outcome = AttributionPeer::Outcome::Fail;
        else if (c->is_string() && c->get_ref<const std::string&>() == "silent") out.outcome = AttributionPeer::Outcome::Silent;
        else r.Fail("conversion", "must be an object, \"fail\" or \"silent\"");
    }
    // Read through a local because the field is optional. An empty text is accepted and still sets
    // the field, which differs from leaving the member out.
    std::string text;
    if (r.Text("conversionText", text, true)) out.conversionText = std::move(text);
    r.Latency("latencySeconds", out.latencySeconds);
    r.Text("deviceId", out.deviceId);
    r.WarnUnknown();
}

void ReadPush(const Json& node, PushPeer& out, Findings& found, const std::string& source) {
    Reader r(node, "push.", found, source);
    // Null means the device has no token, whereas an absent member keeps the default token.
    if (const Json* t = r.Member("token")) {
        if (t->is_null()) out.token.reset();
        else if (t->is_string() && !t->get_ref<const std::string&>().empty()) out.token = t->get<std::string>();
        else r.Fail("token", "must be a non-empty string or null");
    }
    r.OneOf("fetch", out.fetch, {"succeed", "fail", "silent"});
    r.Latency("latencySeconds", out.latencySeconds);
    if (const Json* messages = r.Array("messages")) {
        for (size_t i = 0; i < messages->size() && found.error.empty(); ++i) {
            const Json& m = (*messages)[i];
            std::string name = "messages[" + std::to_string(i) + "]";
            if (!m.is_object()) {
                r.Fail(name.c_str(), "must be an object");
                break;
            }
            Reader mr(m, "push." + name + ".", found, source);
            PushMessage message;
            // Latency also returns false for a bad value, but then its own error is already
            // recorded and stays, so "is required" is reported only for a missing member.
            if (!mr.Latency("atSeconds", message.atSeconds)) mr.Fail("atSeconds", "is required");
            const Json* json = mr.Member("json");
            // A string is taken as the message text unchanged; another JSON value is written out
            // as text, so the object {"a":1} may be given without escaping.
            if (!json) mr.Fail("json", "is required");
            else message.json = json->is_string() ? json->get<std::string>() : json->dump();
            mr.WarnUnknown();
            out.messages.push_back(std::move(message));
        }
    }
    // An empty object sets an empty list, which is not the same as no extras at all.
    if (const Json* extras = r.Object("launchExtras")) {
        std::vector<std::pair<std::string, std::string>> list;
        for (auto it = extras->begin(); it != extras->end(); ++it) list.emplace_back(it.key(), engine::TextForm(it.value()));
        out.launchExtras = std::move(list);
    }
    r.WarnUnknown();
}

void ReadHouseAds(const Json& node, HouseAdsPeer& out, Findings& found, const std::string& source) {
    Reader r(node, "houseAds.", found, source);
    r.Latency("loadLatencySeconds", out.loadLatencySeconds);
    // Says which members a view understands. The reference makes the values land in the output
    // although the loop copies each View.
    struct View {
        const char* name;
        HouseAdView& view;
        bool closes;
        bool video;
    };
    for (View v : {View{"interstitial", out.interstitial, true, false}, View{"rewarded", out.rewarded, true, true},
                   View{"banner", out.banner, false, false}}) {
        const Json* member = r.Object(v.name);
        if (!member) continue;
        Reader vr(*member, std::string("houseAds.") + v.name + ".", found, source);
        // A member the view doesn't understand is never asked for, so "closeAfterSeconds" on the
        // banner ends up as an unknown-member warning.
        if (v.closes) vr.Latency("closeAfterSeconds", v.view.closeAfterSeconds);
        if (v.video) vr.Latency("videoSeconds", v.view.videoSeconds);
        vr.Int("failShows", v.view.failShows, 0);
        vr.WarnUnknown();
    }
    r.WarnUnknown();
}

// Created on first use with the defaults, so it is never null. Hold CurrentMutex for as long as
// the returned reference is used.
std::shared_ptr<const DeviceProfile>& CurrentSlot() {
    static std::shared_ptr<const DeviceProfile> current = std::make_shared<const DeviceProfile>();
    return current;
}
std::mutex& CurrentMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

// With the defaults, 1080/420 is about 2.57 and 1920/420 about 4.57, giving roughly 5.2 inches. A
// dpi that is not positive gives 0 instead of a division by zero, which Parse then takes as not a
// tablet.
double DisplayMetrics::DiagonalInches() const {
    if (xdpi <= 0 || ydpi <= 0) return 0;
    double w = width / static_cast<double>(xdpi);
    double h = height / static_cast<double>(ydpi);
    return std::sqrt(w * w + h * h);
}

std::string DeviceProfile::IsoCountry() const {
    if (!country.empty()) return country;
    return CountryCodes::ThreeLetter(region);
}

bool DeviceProfile::IsInstalled(const std::string& package) const {
    return std::find(installedPackages.begin(), installedPackages.end(), package) != installedPackages.end();
}

void DeviceProfile::ApplyTo(engine::EngineConfig& config) const {
    config.screenSize = {static_cast<float>(display.width), static_cast<float>(display.height)};
    // The engine takes a single dpi, so the two axes are averaged: 400 and 440 give 420.
    config.screenDpi = (display.xdpi + display.ydpi) / 2;
    config.identifier = appIdentifier;
    config.version = appVersion;
}

DeviceProfile::Loaded DeviceProfile::Load(const std::filesystem::path& file) {
    std::string source = "device profile " + file.string();
    auto text = engine::ReadFile(file);
    if (!text) return {std::nullopt, source + ": cannot be read"};
    return Parse(*text, source);
}

DeviceProfile::Loaded DeviceProfile::Parse(const std::string& text, const std::string& source) {
    std::string why;
    std::optional<Json> parsed = engine::ParseJson(text, &why);
    if (!parsed) return {std::nullopt, source + ": not valid JSON: " + why};
    // Has to stay alive to the end of the method, because the Readers and the member pointers
    // refer into it.
    Json root = std::move(*parsed);
    if (!root.is_object()) return {std::nullopt, source + ": must be a JSON object"};

    DeviceProfile p;
    Findings found;
    Reader top(root, "", found, source);

    bool hasLocale = top.Text("locale", p.locale);
    if (hasLocale) {
        // "de-DE" or "de_DE": the halves are the default language and region.
        auto cut = p.locale.find_first_of("-_");
        // "pt_BR" gives "pt" and "BR". Without a separator the whole text is the language and the
        // region keeps its default, so "de" leaves "US".
        p.language = p.locale.substr(0, cut);
        if (cut != std::string::npos) p.region = p.locale.substr(cut + 1);
    }
    // Read after the locale so that explicit members override its halves.
    top.Text("language", p.language);
    top.Text("region", p.region);

    if (const Json* d = top.Object("display")) {
        Reader r(*d, "display.", found, source);
        r.Int("width", p.display.width, 1);
        r.Int("height", p.display.height, 1);
        float dpi = 0;
        // Sets both axes first, so "xdpi" or "ydpi" can then override one: dpi 420 with ydpi 400
        // gives 420 by 400.
        if (r.Positive("dpi", dpi)) p.display.xdpi = p.display.ydpi = dpi;
        r.Positive("xdpi", p.display.xdpi);
        r.Positive("ydpi", p.display.ydpi);
        r.Flag("readable", p.displayReadable);
        r.WarnUnknown();
    }
    // Needs the display to be read already. 1600 by 2560 pixels at 320 dpi is 5 by 8 inches, a
    // diagonal of about 9.4, and so a tablet.
    if (!top.Flag("tablet", p.tablet)) p.tablet = p.display.DiagonalInches() >= 7.0;

    if (const Json* a = top.Object("adTracking")) {
        Reader r(*a, "adTracking.", found, source);
        r.Flag("enabled", p.adTracking.enabled);
        r.Text("id", p.adTracking.id, true);
        r.WarnUnknown();
    }
    top.TextList("installedPackages", p.installedPackages);
    top.Text("storefront", p.storefront);
    top.Text("appIdentifier", p.appIdentifier);
    top.Text("appVersion", p.appVersion);
    top.Int("memoryMb", p.memoryMb, 0);
    top.Flag("online", p.online);
    // Taken over whole, so its members are neither checked nor warned about here.
    if (const Json* ads = top.Object("ads")) p.ads = *ads;
    top.Flag("hmsOnly", p.hmsOnly);
    if (top.Text("country", p.country)) {
        if (p.country.size() != 3) top.Fail("country", "must be a three-letter country code");
    }
    if (const Json* a = top.Object("analytics")) {
        Reader r(*a, "analytics.", found, source);
        r.Text("appInstanceId", p.analytics.appInstanceId);
        r.Latency("latencySeconds", p.analytics.latencySeconds);
        r.WarnUnknown();
    }
    if (const Json* rc = top.Object("remoteConfig")) ReadRemoteConfig(*rc, p.remoteConfig, found, source);
    if (const Json* at = top.Object("attribution")) ReadAttribution(*at, p.attribution, found, source);
    if (const Json* fb = top.Object("facebook")) {
        Reader r(*fb, "facebook.", found, source);
        r.OneOf("initialize", p.facebook.initialize, {"succeed", "silent"});
        r.Latency("latencySeconds", p.facebook.latencySeconds);
        r.WarnUnknown();
    }
    if (const Json* push = top.Object("push")) ReadPush(*push, p.push, found, source);
    if (const Json* house = top.Object("houseAds")) ReadHouseAds(*house, p.houseAds, found, source);
    if (const Json* peers = top.Object("peers")) {
        Reader r(*peers, "peers.", found, source);
        r.Url("impressionServer", p.peers.impressionServer);
        // The file is read only to learn that it can be, and not at all once an error has been
        // found.
        if (r.Text("trustedCertificates", p.peers.trustedCertificates) && found.error.empty() &&
            !engine::ReadFile(p.peers.trustedCertificates))
            r.Fail("trustedCertificates", "must name a readable PEM file");
        r.Url("contentServer", p.peers.contentServer);
        r.Url("waterfalls", p.peers.waterfalls);
        r.WarnUnknown();
    }
    top.WarnUnknown();

    // Warnings are printed only for a profile that is accepted.
    if (!found.error.empty()) return {std::nullopt, found.error};
    for (const std::string& warning : found.warnings) engine::Console::Warning(warning);
    return {std::move(p), {}};
}

// Hands out shared ownership, so a caller's profile stays valid and unchanged after another one is
// set; call again to see the new one.
std::shared_ptr<const DeviceProfile> DeviceProfile::Current() {
    std::lock_guard lock(CurrentMutex());
    return CurrentSlot();
}

void DeviceProfile::SetCurrent(DeviceProfile profile) {
    // Built before locking, so the mutex is not held while the profile is moved into place.
    auto next = std::make_shared<const DeviceProfile>(std::move(profile));
    std::lock_guard lock(CurrentMutex());
    CurrentSlot() = std::move(next);
}

void DeviceProfile::ResetCurrent() {
    auto defaults = std::make_shared<const DeviceProfile>();
    std::lock_guard lock(CurrentMutex());
    CurrentSlot() = std::move(defaults);
}

}  // namespace platform
