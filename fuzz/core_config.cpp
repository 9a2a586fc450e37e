// The framework configuration ("Core/config") and a remote patch of it: the text is read as the
// configuration, then applied as a patch over the shipped one.
#include "FuzzSupport.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/config/ConfigTools.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Sandbox::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox& box = fuzz::Sandbox::Get();
    box.Clear();
    std::string text(fuzz::Text(data, size));
    try {
        Strova::Data::ConfigTools::LoadConfig(std::optional<std::string>(text));
    } catch (const Strova::FormatException&) {
        // A malformed configuration: the framework reports it and stays down.
    }
    // Over the shipped configuration, the text as a patch, stored when permanent and read back
    // at the next start.
    Strova::Data::ConfigTools::ResetConfigCache();
    Strova::Data::ConfigTools::LoadConfig(true);
    Strova::Data::ConfigTools::ApplyPatch(text, (size & 1) != 0);
    Strova::Data::ConfigTools::ResetConfigCache();
    Strova::Data::ConfigTools::LoadConfig(true);
    return 0;
}
