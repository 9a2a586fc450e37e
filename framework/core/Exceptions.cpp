/*
 * Holds the process-wide throw-or-log switch and keeps it in step with a watched configuration
 * tree. Initialize reads the switch and subscribes to the tree's changes. The mutex guards the
 * tree and its subscription, while the flag is atomic so that ThrowExceptions can read it without
 * locking.
 */
#include "framework/core/Exceptions.h"

#include <atomic>
#include <memory>
#include <cctype>
#include <mutex>

#include "framework/core/logger/Log.h"

namespace Strova {

namespace {
std::atomic<bool> throwExceptions{true};
std::mutex watchMutex;
std::unique_ptr<Data::PropertyTree> watched;
engine::EventKey watchKey;

// Only "false", in any letter case, turns throwing off: "False" does, while "0" or "no" leaves it
// on.
bool ReadSwitch(const Data::PropertyTree& tree) {
    std::string value = tree.GetProperty("throwExceptions", "true");
    for (auto& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value != "false";
}

// Callers hold watchMutex. The handler is removed first because its key belongs to the event
// reached through the tree.
void StopWatching() {
    if (watched) watched->ObjectChanged().Remove(watchKey);
    watched.reset();
}
}  // namespace

void Exceptions::Initialize(const std::optional<Data::PropertyTree>& diagnosticsConfig) {
    std::lock_guard lock(watchMutex);
    StopWatching();
    if (!diagnosticsConfig) {
        throwExceptions = true;
        return;
    }
    watched = std::make_unique<Data::PropertyTree>(*diagnosticsConfig);
    throwExceptions = ReadSwitch(*watched);
    watchKey = watched->ObjectChanged().Add(engine::Event<>::Handler([] {
        std::lock_guard inner(watchMutex);
        // If the node has gone from the configuration, the last value read stays in force.
        if (watched && watched->Exists()) throwExceptions = ReadSwitch(*watched);
    }));
}

void Exceptions::Deinitialize() {
    std::lock_guard lock(watchMutex);
    StopWatching();
}

bool Exceptions::ThrowExceptions() { return throwExceptions.load(); }

engine::Event<const std::exception&>& Exceptions::WouldThrow() {
    static engine::Event<const std::exception&> event;
    return event;
}

void Exceptions::LogSuppressed(const std::exception& exception) {
    Log::Error(std::string("Exception has not been thrown! ") + exception.what());
}

}  // namespace Strova
