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

namespace platform {
namespace {
using engine::Json;

// Reads the members of one JSON object, remembering the first error with the member's path.
class Reader {
public:
    Reader(const Json& object, std::string path, std::string& error, std::string source)
        : _object(object), _path(std::move(path)), _error(error), _source(std::move(source)) {}

    const Json* Member(const char* key) {
        _seen.insert(key);
        auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }
    bool Fail(const char* key, const char* what) {
        if (_error.empty()) _error = _source + ": member \"" + _path + key + "\" " + what;
        return false;
    }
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
        if (!j->is_number_integer()) return Fail(key, "must be a whole number");
        constexpr int64_t max = std::numeric_limits<int32_t>::max();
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
        if (!(v > 0) || !std::isfinite(v) || v > 1e6) return Fail(key, "must be a positive number");
        out = static_cast<float>(v);
        return true;
    }
    bool TextList(const char* key, std::vector<std::string>& out) {
        const Json* j = Member(key);
        if (!j) return false;
        if (!j->is_array()) return Fail(key, "must be an array of strings");
        std::vector<std::string> list;
        for (const auto& e : *j) {
            if (!e.is_string()) return Fail(key, "must be an array of strings");
            list.push_back(e.get<std::string>());
        }
        out = std::move(list);
        return true;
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
        for (auto it = _object.begin(); it != _object.end(); ++it)
            if (!_seen.count(it.key()))
                engine::Console::Warning(_source + ": unknown member \"" + _path + it.key() + "\" ignored");
    }

private:
    const Json& _object;
    std::string _path;
    std::string& _error;
    std::string _source;
    std::set<std::string> _seen;
};

// "http://host…" or "https://host…" with a host, any case of the scheme.
bool IsHttpUrl(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t hostStart = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
    if (hostStart == 0 || url.size() <= hostStart) return false;
    char first = url[hostStart];
    if (first == '/' || first == '?' || first == '#') return false;
    return url.find_first_of(" \t\r\n") == std::string::npos;
}

std::shared_ptr<const DeviceProfile>& CurrentSlot() {
    static std::shared_ptr<const DeviceProfile> current = std::make_shared<const DeviceProfile>();
    return current;
}
std::mutex& CurrentMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

double DisplayMetrics::DiagonalInches() const {
    if (xdpi <= 0 || ydpi <= 0) return 0;
    double w = width / static_cast<double>(xdpi);
    double h = height / static_cast<double>(ydpi);
    return std::sqrt(w * w + h * h);
}

bool DeviceProfile::IsInstalled(const std::string& package) const {
    return std::find(installedPackages.begin(), installedPackages.end(), package) != installedPackages.end();
}

void DeviceProfile::ApplyTo(engine::EngineConfig& config) const {
    config.screenSize = {static_cast<float>(display.width), static_cast<float>(display.height)};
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
    Json root;
    try {
        root = Json::parse(text);
    } catch (const std::exception& e) {
        return {std::nullopt, source + ": not valid JSON: " + e.what()};
    }
    if (!root.is_object()) return {std::nullopt, source + ": must be a JSON object"};

    DeviceProfile p;
    std::string error;
    Reader top(root, "", error, source);

    bool hasLocale = top.Text("locale", p.locale);
    if (hasLocale) {
        // "de-DE" or "de_DE": the halves are the default language and region.
        auto cut = p.locale.find_first_of("-_");
        p.language = p.locale.substr(0, cut);
        if (cut != std::string::npos) p.region = p.locale.substr(cut + 1);
    }
    top.Text("language", p.language);
    top.Text("region", p.region);

    if (const Json* d = top.Object("display")) {
        Reader r(*d, "display.", error, source);
        r.Int("width", p.display.width, 1);
        r.Int("height", p.display.height, 1);
        float dpi = 0;
        if (r.Positive("dpi", dpi)) p.display.xdpi = p.display.ydpi = dpi;
        r.Positive("xdpi", p.display.xdpi);
        r.Positive("ydpi", p.display.ydpi);
        r.WarnUnknown();
    }
    if (!top.Flag("tablet", p.tablet)) p.tablet = p.display.DiagonalInches() >= 7.0;

    if (const Json* a = top.Object("adTracking")) {
        Reader r(*a, "adTracking.", error, source);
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
    if (const Json* ads = top.Object("ads")) p.ads = *ads;
    if (const Json* peers = top.Object("peers")) {
        Reader r(*peers, "peers.", error, source);
        if (r.Text("contentServer", p.peers.contentServer) && !IsHttpUrl(p.peers.contentServer))
            r.Fail("contentServer", "must be an http or https URL");
        r.WarnUnknown();
    }
    top.WarnUnknown();

    if (!error.empty()) return {std::nullopt, error};
    return {std::move(p), {}};
}

std::shared_ptr<const DeviceProfile> DeviceProfile::Current() {
    std::lock_guard lock(CurrentMutex());
    return CurrentSlot();
}

void DeviceProfile::SetCurrent(DeviceProfile profile) {
    auto next = std::make_shared<const DeviceProfile>(std::move(profile));
    std::lock_guard lock(CurrentMutex());
    CurrentSlot() = std::move(next);
}

void DeviceProfile::ResetCurrent() { SetCurrent(DeviceProfile{}); }

}  // namespace platform
