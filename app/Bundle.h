#pragma once
#include <filesystem>

// The program's own files, found from the folder of the running binary so an installed tree
// (bin/popit, share/popit/...) works wherever its prefix is:
//   resources  <binary's folder>/resources (the build folder links the source tree's there),
//              else <prefix>/share/popit/resources
//   font       <prefix>/share/popit/fonts/DejaVuSans.ttf, else the system's copy
//   icon       resources/Icons/popit.png
// (share/popit is found from bin/ by the relative path the build's install folders give.)
class Bundle {
public:
    static std::filesystem::path ExecutableFolder();
    // The first place that exists; the installed place when none does (for the error).
    static std::filesystem::path Resources();
    // The installed font, else the system's (which may be missing too).
    static std::filesystem::path Font();
    // The program's icon, among the bundled resources.
    static std::filesystem::path Icon() { return Resources() / "Icons" / "popit.png"; }
};
