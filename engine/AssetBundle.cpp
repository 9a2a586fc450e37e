/*
 * Reads tar archives into memory as named bundles of assets, through a libarchive opened at run
 * time. Each load is a request whose Step reads a limited number of bytes, called by the engine
 * once per frame update or in a loop by the blocking loaders. Step ends in Complete, directly or
 * through Fail, and Complete puts a finished bundle into a registry shared by the process under
 * the name from its manifest. The registry is guarded by a mutex and keeps bundles alive until
 * Unload takes them out.
 */
#include "engine/AssetBundle.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <mutex>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/SharedLibrary.h"

namespace engine {
namespace {
// libarchive and the libraries it needs are opened at the first bundle read: a run that reads
// none maps none of them.
struct Archive {
    decltype(&archive_read_new) read_new = nullptr;
    decltype(&archive_read_support_format_tar) read_support_format_tar = nullptr;
    decltype(&archive_read_open_filename) read_open_filename = nullptr;
    decltype(&archive_read_open_memory) read_open_memory = nullptr;
    decltype(&archive_read_next_header) read_next_header = nullptr;
    decltype(&archive_read_data) read_data = nullptr;
    decltype(&archive_read_free) read_free = nullptr;
    decltype(&archive_error_string) error_string = nullptr;
    decltype(&archive_filter_bytes) filter_bytes = nullptr;
    decltype(&archive_entry_filetype) entry_filetype = nullptr;
    decltype(&archive_entry_pathname) entry_pathname = nullptr;
    decltype(&archive_entry_size) entry_size = nullptr;
};

// The library's functions, or null with the reason.
const Archive* LoadArchive(std::string& error) {
    // Statics, so the library is bound once per process. A failed attempt is remembered too: later
    // calls get the same reason without trying again.
    static SharedLibrary library("libarchive.so.13");
    static Archive archive;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        SharedLibrary::Binder bind(library, failure);
        bind(archive.read_new, "archive_read_new");
        bind(archive.read_support_format_tar, "archive_read_support_format_tar");
        bind(archive.read_open_filename, "archive_read_open_filename");
        bind(archive.read_open_memory, "archive_read_open_memory");
        bind(archive.read_next_header, "archive_read_next_header");
        bind(archive.read_data, "archive_read_data");
        bind(archive.read_free, "archive_read_free");
        bind(archive.error_string, "archive_error_string");
        bind(archive.filter_bytes, "archive_filter_bytes");
        bind(archive.entry_filetype, "archive_entry_filetype");
        bind(archive.entry_pathname, "archive_entry_pathname");
        bind(archive.entry_size, "archive_entry_size");
        // One missing function clears the whole table, so a partly bound one is never used and
        // testing read_new alone is enough below.
        if (!bind.Found()) archive = Archive{};
    });
    error = failure;
    return archive.read_new ? &archive : nullptr;
}

// Loaded bundles by name. The shared_ptr here keeps a bundle usable after its request is gone;
// take the mutex for each access to the map.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<AssetBundle>, std::less<>> loaded;
};
Registry& R() {
    static Registry r;
    return r;
}

// "./a/b.png" and "a//b.png" are "a/b.png".
std::string NormalPath(std::string_view path) {
    std::string out;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(i, end - i);
        // Empty parts and "." are dropped, so "/a/b.png" also becomes "a/b.png", while ".." is
        // kept as an ordinary part. Paths are stored and looked up through this function, which is
        // why different spellings meet.
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        i = end + 1;
    }
    return out;
}
}  // namespace

// State of a read that outlives a single Step, so an entry larger than one frame's budget goes on
// where it stopped.
struct AssetBundleCreateRequest::Reader {
    const Archive* api = nullptr;
    archive* a = nullptr;
    std::vector<uint8_t> memory;  // the bytes of an in-memory bundle, kept while it is read
    uint64_t size = 0;            // of the archive, for the progress
    uint64_t held = 0;            // bytes of content read so far
    std::string entry;            // the entry being read, empty between entries
    std::vector<uint8_t> data;
    bool inEntry = false;
    ~Reader() {
        // Runs before the members are destroyed, so the archive is closed while the memory it may
        // read from still exists.
        if (a) api->read_free(a);
    }
};

AssetBundleCreateRequest::AssetBundleCreateRequest() = default;

AssetBundleCreateRequest::~AssetBundleCreateRequest() {
    // The engine may have ended before the request, in which case there is no event left to leave.
    if (_subscribed && Engine::HasCurrent()) Engine::Current().FrameUpdated.Remove(_frameKey);
}

void AssetBundleCreateRequest::Fail(std::string why) {
    _error = std::move(why);
    // Dropping the bundle first makes Complete skip the registry, so the error set here stands.
    _building.reset();
    Complete();
}

void AssetBundleCreateRequest::Complete() {
    // Closes the archive. This destroys the Reader that Step refers to, so Step has to return
    // right after Fail or Complete.
    _reader.reset();
    if (_subscribed && Engine::HasCurrent()) Engine::Current().FrameUpdated.Remove(_frameKey);
    _subscribed = false;
    if (_building) {
        std::lock_guard lock(R().mutex);
        // emplace leaves an existing entry alone: the bundle loaded first keeps the name, and this
        // request ends with an error and no assetBundle.
        auto [it, added] = R().loaded.emplace(_building->_name, _building);
        if (added) {
            _building->_loaded = true;
            assetBundle = _building;
        } else {
            _error = "an asset bundle named \"" + _building->_name + "\" is loaded already";
        }
    }
    _building.reset();
    // Comes last, when the result or error is settled and the registry lock has been released.
    Finish();
}

void AssetBundleCreateRequest::Abort() {
    if (IsDone()) return;
    Fail("the load was aborted");
}

void AssetBundleCreateRequest::Step() {
    if (IsDone() || !_reader) return;
    Reader& r = *_reader;
    // At least one byte, so a request with a budget of 0 still gets to its end.
    size_t budget = std::max<size_t>(1, _bytesPerFrame);
    // Reads go in pieces of up to 64 KiB: with full reads, a budget of 150000 is spent as 65536,
    // 65536 and 18928 bytes.
    std::vector<uint8_t> buffer(std::min<size_t>(budget, 64 * 1024));
    while (budget > 0) {
        if (!r.inEntry) {
            archive_entry* e = nullptr;
            int rc = r.api->read_next_header(r.a, &e);
            // Leaves the loop with budget to spare, which is how the code below tells the end of
            // the archive from a used-up frame.
            if (rc == ARCHIVE_EOF) break;
            if (rc != ARCHIVE_OK) return Fail(std::string("not a readable bundle: ") + (r.api->error_string(r.a) ? r.api->error_string(r.a) : "damaged archive"));
            // Folders, links and other special entries are skipped; folder names survive as part
            // of the file paths.
            if (r.api->entry_filetype(e) != AE_IFREG) continue;
            const char* name = r.api->entry_pathname(e);
            std::string path = NormalPath(name ? name : "");
            if (path.empty()) continue;
            if (_building->_assets.size() >= AssetBundle::MaxEntries) return Fail("the bundle holds too many assets");
            la_int64_t size = r.api->entry_size(e);
            // Checks the announced size before reserve, so an oversized entry fails without the
            // allocation. held already includes the entries read earlier.
            if (size < 0 || r.held + static_cast<uint64_t>(size) > AssetBundle::MaxBytes) return Fail("the bundle is too large");
            r.entry = std::move(path);
            r.data.clear();
            r.data.reserve(static_cast<size_t>(size));
            r.inEntry = true;
        }
        la_ssize_t n = r.api->read_data(r.a, buffer.data(), std::min(budget, buffer.size()));
        if (n < 0) return Fail(std::string("not a readable bundle: ") + (r.api->error_string(r.a) ? r.api->error_string(r.a) : "damaged archive"));
        // Zero bytes mean the entry is complete. It is stored only now, so _assets holds no
        // half-read asset, and a later entry with the same path replaces an earlier one.
        if (n == 0) {
            _building->_assets[r.entry] = std::move(r.data);
            r.data = {};
            r.inEntry = false;
            continue;
        }
        r.held += static_cast<uint64_t>(n);
        // Counts the bytes really read as well, so the limit does not rest on the header's size
        // alone.
        if (r.held > AssetBundle::MaxBytes) return Fail("the bundle is too large");
        r.data.insert(r.data.end(), buffer.begin(), buffer.begin() + n);
        budget -= std::min(budget, static_cast<size_t>(n));
    }
    // Also taken when the budget ran out exactly on the last byte; the next Step then finds the
    // end.
    if (budget == 0) {
        // Not at the end yet: report how far the archive was read.
        la_int64_t consumed = r.api->filter_bytes(r.a, -1);
        // consumed counts bytes of the archive itself, headers included, which makes it comparable
        // to size: 3 MB of 4 MB reports 0.75. The cap keeps 1 from showing before the load has
        // ended.
        if (r.size > 0 && consumed > 0)
            SetProgress(std::min(0.99f, static_cast<float>(static_cast<double>(consumed) / static_cast<double>(r.size))));
        return;
    }
    // The end of the archive: its manifest names the bundle.
    auto manifest = _building->_assets.find(AssetBundle::ManifestPath);
    // The manifest is an asset like the others: it counts towards the limits and stays listed
    // after loading.
    if (manifest == _building->_assets.end()) return Fail("the bundle has no bundle.json");
    std::string text(manifest->second.begin(), manifest->second.end());
    auto json = ParseJson(text);
    // The order matters: the type is tested before the key is looked up, and the key before its
    // value is read as a string.
    if (!json || !json->is_object() || !json->contains("name") || !(*json)["name"].is_string() ||
        (*json)["name"].get<std::string>().empty())
        return Fail("bundle.json does not name the bundle");
    // Has to be set before Complete, which registers the bundle under it.
    _building->_name = (*json)["name"].get<std::string>();
    Complete();
}

// Returns a request in every case; one that could not be opened comes back already failed, with
// its reason, and is never subscribed.
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::filesystem::path& file,
                                                                        size_t bytesPerFrame) {
    std::shared_ptr<AssetBundleCreateRequest> request(new AssetBundleCreateRequest());
    request->_bytesPerFrame = bytesPerFrame;
    request->_building = std::make_shared<AssetBundle>();
    auto reader = std::make_unique<AssetBundleCreateRequest::Reader>();
    std::error_code ec;
    reader->size = std::filesystem::file_size(file, ec);
    // With an error_code a missing file ends up here instead of throwing.
    if (ec) {
        request->Fail("cannot read " + file.string());
        return request;
    }
    std::string loadError;
    reader->api = LoadArchive(loadError);
    if (!reader->api) {
        request->Fail("cannot read bundles: " + loadError);
        return request;
    }
    reader->a = reader->api->read_new();
    reader->api->read_support_format_tar(reader->a);
    if (reader->api->read_open_filename(reader->a, file.c_str(), 64 * 1024) != ARCHIVE_OK) {
        request->Fail("cannot read " + file.string());
        return request;
    }
    request->_reader = std::move(reader);
    if (Engine::HasCurrent()) {
        // The handler holds a weak pointer, so the event does not keep the request alive: dropping
        // the last reference to it cancels the load. Without an engine nothing is subscribed and
        // the request advances only when Step is called directly, as LoadFromFile does.
        std::weak_ptr<AssetBundleCreateRequest> weak = request;
        request->_frameKey = Engine::Current().FrameUpdated.Add([weak] {
            if (auto r = weak.lock()) r->Step();
        });
        request->_subscribed = true;
    }
    return request;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file) {
    // With MaxBytes as budget one Step usually reads the whole file; the loop covers a budget used
    // up exactly. A failed load, or a name already taken, returns null.
    auto request = LoadFromFileAsync(file, MaxBytes);
    while (!request->IsDone()) request->Step();
    return request->assetBundle;
}

// Runs to the end within the call and never subscribes to frame updates. Null means failure,
// including a name that is loaded already.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::span<const uint8_t> bytes) {
    std::shared_ptr<AssetBundleCreateRequest> request(new AssetBundleCreateRequest());
    request->_bytesPerFrame = MaxBytes;
    request->_building = std::make_shared<AssetBundle>();
    auto reader = std::make_unique<AssetBundleCreateRequest::Reader>();
    // libarchive reads from this buffer during the steps, so the copy must stay unchanged until
    // the archive is closed.
    reader->memory.assign(bytes.begin(), bytes.end());
    reader->size = bytes.size();
    std::string loadError;
    reader->api = LoadArchive(loadError);
    if (!reader->api) {
        Console::Error("Cannot read bundles: " + loadError);
        return nullptr;
    }
    reader->a = reader->api->read_new();
    reader->api->read_support_format_tar(reader->a);
    if (reader->api->read_open_memory(reader->a, reader->memory.data(), reader->memory.size()) != ARCHIVE_OK) return nullptr;
    request->_reader = std::move(reader);
    while (!request->IsDone()) request->Step();
    return request->assetBundle;
}

// The name must match the manifest's exactly; it is not normalized as asset paths are. The result
// shares ownership, so it outlasts a later Unload, though emptied.
std::shared_ptr<AssetBundle> AssetBundle::GetLoaded(std::string_view name) {
    std::lock_guard lock(R().mutex);
    auto it = R().loaded.find(name);
    return it == R().loaded.end() ? nullptr : it->second;
}

std::vector<std::string> AssetBundle::LoadedNames() {
    std::lock_guard lock(R().mutex);
    std::vector<std::string> names;
    for (const auto& [name, bundle] : R().loaded) names.push_back(name);
    return names;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
    // Collected first and unloaded after the lock is released: Unload takes the same mutex, which
    // is not recursive, and erases from the map being walked.
    std::vector<std::shared_ptr<AssetBundle>> all;
    {
        std::lock_guard lock(R().mutex);
        for (auto& [name, bundle] : R().loaded) all.push_back(bundle);
    }
    for (auto& b : all) b->Unload(unloadAllLoadedObjects);
}

bool AssetBundle::Contains(std::string_view path) const { return _assets.find(NormalPath(path)) != _assets.end(); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& [path, data] : _assets) names.push_back(path);
    return names;
}

// Hands out a copy, which stays valid after Unload. Once unloaded, a bundle has no assets and this
// gives nullopt.
std::optional<std::vector<uint8_t>> AssetBundle::LoadBytes(std::string_view path) const {
    auto it = _assets.find(NormalPath(path));
    if (it == _assets.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> AssetBundle::LoadText(std::string_view path) const {
    auto it = _assets.find(NormalPath(path));
    if (it == _assets.end()) return std::nullopt;
    return std::string(it->second.begin(), it->second.end());
}

// Decodes a new texture on each call, so two calls for one path share nothing. A missing path or
// an image that does not decode gives null.
std::shared_ptr<Texture2D> AssetBundle::LoadTexture(std::string_view path) {
    auto it = _assets.find(NormalPath(path));
    if (it == _assets.end()) return nullptr;
    auto texture = std::make_shared<Texture2D>();
    if (!texture->LoadImage(it->second)) return nullptr;
    // The bundle only watches its textures for Unload; clearing out the dead ones here keeps the
    // list from growing with each load.
    std::erase_if(_textures, [](const std::weak_ptr<Texture2D>& t) { return t.expired(); });
    _textures.push_back(texture);
    return texture;
}

// The caller needs a shared_ptr of its own during the call, as UnloadAllAssetBundles has, since
// the registry's may be the last other one.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    {
        std::lock_guard lock(R().mutex);
        auto it = R().loaded.find(_name);
        // Compares the object as well as the name: after this bundle was unloaded, another may
        // have been loaded under the same name and must stay.
        if (it != R().loaded.end() && it->second.get() == this) R().loaded.erase(it);
    }
    _loaded = false;
    _assets.clear();
    // Textures still in use are released in place, so their holders keep an object without its
    // content. With false they live on, and the bundle just forgets them.
    if (unloadAllLoadedObjects)
        for (auto& weak : _textures)
            if (auto t = weak.lock()) t->Release();
    _textures.clear();
}

}  // namespace engine
