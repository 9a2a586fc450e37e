// A --script file, checked against the program's commands before a run starts.
#include "FuzzSupport.h"
#include "app/Script.h"
#include "app/ScriptCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptCommands commands = [] {
        ScriptCommands c;
        RegisterBuiltInCommands(c);
        return c;
    }();
    Script::Parse(fuzz::Text(data, size), "fuzz", commands);
    return 0;
}
