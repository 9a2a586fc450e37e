/*
 * Finds the window module's shared library, loads it and hands out a factory that opens windows
 * through its C entry point. The factory calls LoadOpen, which tries each path from Candidates in
 * order and keeps the outcome in function statics. Later calls reuse that function pointer or that
 * failure without touching the disk again.
 */
#include "app/WindowModule.h"

#include <dlfcn.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

using OpenFunction = AppWindow* (*)(engine::Engine&, const fs::path&, std::string&);

fs::path ProgramDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// Loaded once per process; a failure is kept with its reason.
OpenFunction LoadOpen(std::string& error) {
    static OpenFunction open = nullptr;
    static std::string failure;
    // A remembered failure is final for the process, so a module installed later needs a restart.
    if (open || !failure.empty()) {
        error = failure;
        return open;
    }
    std::string tried;
    for (const fs::path& file : WindowModule::Candidates(ProgramDir())) {
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;
        // Never unloaded: windows it made may outlive this call.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            tried += (tried.empty() ? "" : "; ") + std::string(why ? why : file.string());
            continue;
        }
        open = reinterpret_cast<OpenFunction>(dlsym(handle, "popit_open_window"));
        if (open) return open;
        tried += (tried.empty() ? "" : "; ") + file.string() + " has no window entry point";
    }
    // An empty tried means no candidate file existed; otherwise it holds one reason for each file
    // that did.
    failure = tried.empty() ? std::string("the window module ") + WindowModule::FileName + " is missing" : tried;
    error = failure;
    return nullptr;
}

}  // namespace

std::vector<fs::path> WindowModule::Candidates(const fs::path& programDir) {
    // A program in /usr/bin also looks in /usr/lib/popit.
    return {programDir / FileName, programDir.parent_path() / "lib" / "popit" / FileName};
}

WindowFactory WindowModule::Factory() {
    return [](engine::Engine& engine, const fs::path& dataDir, std::string& error) -> std::unique_ptr<AppWindow> {
        OpenFunction open = LoadOpen(error);
        if (!open) return nullptr;
        // The caller owns the window the module returns.
        return std::unique_ptr<AppWindow>(open(engine, dataDir, error));
    };
}
