/*
 * Keeps calls in an in-memory list, one store for each engine and one for times without an engine,
 * and announces them as "journal" events. Record appends the entry under the store's mutex, then
 * emits on the main thread or posts there from another one. The reading methods take the same
 * mutex and hand out copies or counts, so callers never hold a reference into the store.
 */
#include "platform/Journal.h"

#include <nettle/sha2.h>

#include <mutex>

#include "engine/EventLog.h"
#include "engine/MainThread.h"
#include "platform/EngineScoped.h"

namespace platform {
namespace {
struct Store {
    std::mutex mutex;
    std::vector<JournalEntry> entries;
};

std::shared_ptr<Store> Current() {
    static EngineScoped<Store> scoped([] { return std::make_shared<Store>(); });
    // Calls made with no engine running (start-up, tools) go to one store of their own.
    static auto detached = std::make_shared<Store>();
    // With no engine Get() gives null; the fallback means callers can lock the result without
    // checking it.
    auto s = scoped.Get();
    return s ? s : detached;
}

bool Matches(const JournalEntry& e, std::string_view target, std::string_view method) {
    return e.target == target && (method.empty() || e.method == method);
}
}  // namespace

engine::Json Journal::ToJson(const JournalEntry& entry) {
    engine::Json fields = engine::Json::object();
    fields["target"] = entry.target;
    fields["method"] = entry.method;
    engine::Json args = engine::Json::array();
    for (const auto& a : entry.args) args.push_back(a.ToJson());
    fields["args"] = std::move(args);
    if (!entry.error.empty()) fields["error"] = entry.error;
    return fields;
}

std::string Journal::Redacted(std::string_view secret) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, secret.size(), reinterpret_cast<const uint8_t*>(secret.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "[redacted sha256:";
    // Four digest bytes give the eight hex digits, high half first: a byte 0xA7 becomes "a7".
    for (int i = 0; i < 4; ++i) {
        out += Hex[digest[i] >> 4];
        out += Hex[digest[i] & 15];
    }
    return out + "]";
}

void Journal::Record(JournalEntry entry) {
    // The line is only built for someone who listens (the program's event stream, a test).
    const bool main = engine::MainThread::IsMain();
    // This must come before entry is moved into the store below. Off the main thread the listeners
    // are not consulted, so the JSON is built there in any case.
    engine::Json fields = main && engine::EventLog::Emitted().Empty() ? engine::Json() : ToJson(entry);
    {
        // The block ends the lock before the event goes out; a listener that calls back into
        // Journal would otherwise block on this non-recursive mutex.
        auto store = Current();
        std::lock_guard lock(store->mutex);
        store->entries.push_back(std::move(entry));
    }
    // Event listeners (the program's event stream) live on the main thread.
    if (main) {
        // Null fields mean nobody was listening when the entry came in.
        if (!fields.is_null()) engine::EventLog::Emit("journal", fields);
    } else {
        engine::MainThread::Post([fields = std::move(fields)] { engine::EventLog::Emit("journal", fields); });
    }
}

void Journal::Record(std::string target, std::string method, NativeArgs args, std::string error) {
    Record(JournalEntry{std::move(target), std::move(method), std::move(args), std::move(error)});
}

std::vector<JournalEntry> Journal::Entries() {
    auto store = Current();
    std::lock_guard lock(store->mutex);
    return store->entries;
}

std::vector<JournalEntry> Journal::Calls(std::string_view target, std::string_view method) {
    auto store = Current();
    std::lock_guard lock(store->mutex);
    std::vector<JournalEntry> out;
    for (const auto& e : store->entries)
        if (Matches(e, target, method)) out.push_back(e);
    return out;
}

size_t Journal::Count(std::string_view target, std::string_view method) {
    auto store = Current();
    std::lock_guard lock(store->mutex);
    size_t n = 0;
    for (const auto& e : store->entries) n += Matches(e, target, method) ? 1 : 0;
    return n;
}

void Journal::Clear() {
    auto store = Current();
    std::lock_guard lock(store->mutex);
    store->entries.clear();
}

}  // namespace platform
