#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/NativeValue.h"

namespace platform {

// One call that reached a stand-in of the outside world.
struct JournalEntry {
    std::string target;  // class or service name
    std::string method;
    NativeArgs args;
    std::string error;   // why the call failed (unknown class or method, refused); empty when it was served
};

// Every call that reaches a stand-in is recorded here and emitted as a "journal" event
// {"target","method","args":[typed values]} (plus "error" when it failed). Entries belong to the
// current engine, so each test sees only its own calls. Safe from any thread; a call recorded
// off the main thread is emitted from the main-thread queue.
class Journal {
public:
    static void Record(JournalEntry entry);
    static void Record(std::string target, std::string method, NativeArgs args = {}, std::string error = {});

    static std::vector<JournalEntry> Entries();
    // Calls to the target, and to one of its methods when method is not empty.
    static std::vector<JournalEntry> Calls(std::string_view target, std::string_view method = {});
    static size_t Count(std::string_view target, std::string_view method = {});
    static void Clear();

    static engine::Json ToJson(const JournalEntry& entry);
    // How a secret (a key, a token, an id) appears in the journal: "[redacted sha256:<first 8 hex
    // digits of its SHA-256>]", so a check can tell which value arrived without the value itself.
    static std::string Redacted(std::string_view secret);
};

}  // namespace platform
