/*
 * Reports the loading of an asset to the event log and keeps a list of the downloads now running.
 * Started, Progressed and Finished emit "asset" events built on the shared Fields. DownloadStarted
 * enters the activity in the list; the first Finished takes it out, and later progress or finishes
 * are ignored. The list holds weak pointers, so it keeps no activity alive.
 */
#include "framework/assets/AssetActivity.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/EventLog.h"
#include "framework/core/Application.h"

namespace Strova::Assets {

namespace {
std::vector<std::weak_ptr<const AssetActivity>>& Running() {
    static std::vector<std::weak_ptr<const AssetActivity>> list;
    return list;
}
void Drop(const AssetActivity* activity) {
    std::erase_if(Running(), [activity](const std::weak_ptr<const AssetActivity>& w) {
        auto a = w.lock();
        return !a || a.get() == activity;
    });
}
}  // namespace

AssetActivity::AssetActivity(std::string kind, std::string name, std::string variant)
    : _kind(std::move(kind)), _name(std::move(name)), _variant(std::move(variant)) {}

AssetActivity::~AssetActivity() {
    // Weak pointers to this object have expired by the time its destructor runs, so this also
    // removes a download dropped before Finished.
    std::erase_if(Running(), [](const std::weak_ptr<const AssetActivity>& w) { return w.expired(); });
}

void AssetActivity::SetDestination(const std::string& absolutePath) {
    std::filesystem::path data = Application::PersistentDataPath();
    std::filesystem::path p(absolutePath);
    auto rel = p.lexically_relative(data);
    // An empty result or a leading ".." means the file is not below the data folder, and the full
    // path is kept. With data in /data, /data/a/b.png becomes a/b.png while /tmp/b.png stays.
    _destination = rel.empty() || *rel.begin() == ".." ? p.generic_string() : rel.generic_string();
}

engine::Json AssetActivity::Fields() const {
    engine::Json f = engine::Json::object();
    f["kind"] = _kind;
    f["name"] = _name;
    if (!_variant.empty()) f["variant"] = _variant;
    return f;
}

void AssetActivity::Started() {
    engine::Json f = Fields();
    f["phase"] = "started";
    if (!_source.empty()) f["source"] = _source;
    engine::EventLog::Emit("asset", f);
}

void AssetActivity::DownloadStarted() {
    if (_downloading || _finished) return;
    _downloading = true;
    // Needs a shared_ptr owner; without one the weak pointer is empty and Downloads skips it.
    Running().push_back(weak_from_this());
}

void AssetActivity::Progressed(float progress) {
    // Written as a negation so that NaN is turned away along with negative values.
    if (_finished || !(progress >= 0)) return;
    _progress = std::min(1.0f, progress);
    // The small addition absorbs rounding just below a step: 0.299995 gives 3, not 2.
    int decile = static_cast<int>(std::floor(_progress * 10.0f + 1e-4f));
    // Only a new highest decile is logged: going from 0.15 to 0.48 emits a single event with
    // percent 40, and falling back emits none.
    if (decile <= _decile) return;
    _decile = decile;
    engine::Json f = Fields();
    f["phase"] = "progress";
    f["percent"] = decile * 10;
    engine::EventLog::Emit("asset", f);
}

void AssetActivity::Finished(bool success, int32_t statusCode, const std::string& error) {
    if (_finished) return;
    _finished = true;
    _downloading = false;
    Drop(this);
    engine::Json f = Fields();
    f["phase"] = "finished";
    f["success"] = success;
    f["status"] = statusCode;
    if (!error.empty()) f["error"] = error;
    if (!_source.empty()) f["source"] = _source;
    if (!_destination.empty()) f["destination"] = _destination;
    engine::EventLog::Emit("asset", f);
}

// The returned pointers share ownership, so the activities stay valid for the caller even if they
// finish meanwhile.
std::vector<std::shared_ptr<const AssetActivity>> AssetActivity::Downloads() {
    std::vector<std::shared_ptr<const AssetActivity>> list;
    for (auto& w : Running())
        if (auto a = w.lock()) list.push_back(a);
    return list;
}

}  // namespace Strova::Assets
