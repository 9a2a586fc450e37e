#pragma once
#include <filesystem>
#include <string>

#include "app/AppWindow.h"

// The window front-end as a module loaded at the first window, so a headless run maps no window,
// graphics or sound library. It sits beside the program, or in lib/popit below the program's
// prefix when installed.
class WindowModule {
public:
    static constexpr const char* FileName = "popit_window.so";

    // The factory that loads the module when it is first called; the module stays loaded.
    static WindowFactory Factory();
    // Where the module is looked for, first found first.
    static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& programDir);
};
