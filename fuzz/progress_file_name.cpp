// Names found in the data folder, judged by the reset of the progress: any name is answered, and
// a name the game's saves never take (the preferences, the marker, folder-like names) is never
// taken for progress.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Preferences.h"
#include "game/boot/ProgressReset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const bool progress = ProgressReset::IsProgressFile(name);
    if (progress && (name.empty() || name == engine::Preferences::FileName || name == ProgressReset::MarkerFile ||
                     name.find('/') != std::string::npos))
        std::abort();
    // A backup or kept copy of progress is progress too.
    if (progress && (!ProgressReset::IsProgressFile(name + ".bak") || !ProgressReset::IsProgressFile(name + ".corrupt")))
        if (name.find(".bak") == std::string::npos && name.find(".corrupt") == std::string::npos) std::abort();
    return 0;
}
