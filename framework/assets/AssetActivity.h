#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace Strova::Assets {

// What one asset request or download is doing, as others can watch it: "asset" events in the
// event stream (started; progress at each 10 %; finished with status, error, source and
// destination relative to the data folder) and the list of downloads running (the window's bar).
// Main thread.
class AssetActivity : public std::enable_shared_from_this<AssetActivity> {
public:
    // kind: "texture", "bundle" or "download"; name: the resource identifier or the URL.
    AssetActivity(std::string kind, std::string name, std::string variant = {});
    ~AssetActivity();
    AssetActivity(const AssetActivity&) = delete;
    AssetActivity& operator=(const AssetActivity&) = delete;

    // Where the data comes from: "streamingAssets", "cache", "server" or "memory".
    void SetSource(std::string source) { _source = std::move(source); }
    // An absolute path; written relative to the data folder.
    void SetDestination(const std::string& absolutePath);
    const std::string& Name() const { return _name; }
    const std::string& Variant() const { return _variant; }
    bool IsDownloading() const { return _downloading; }
    float Progress() const { return _progress; }

    void Started();
    void DownloadStarted();
    void Progressed(float progress);
    // Once; later calls are ignored.
    void Finished(bool success, int32_t statusCode, const std::string& error);

    // The downloads under way, oldest first.
    static std::vector<std::shared_ptr<const AssetActivity>> Downloads();

private:
    engine::Json Fields() const;

    std::string _kind, _name, _variant, _source, _destination;
    float _progress = 0;
    int _decile = 0;
    bool _downloading = false;
    bool _finished = false;
};

}  // namespace Strova::Assets
