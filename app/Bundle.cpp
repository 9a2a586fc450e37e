/*
 * Locates the program's folder, resources and font by trying a preferred place and falling back to
 * another.
 */
#include "app/Bundle.h"

#ifndef POPIT_SHARE_FROM_BINARY
#define POPIT_SHARE_FROM_BINARY "../share/popit"
#endif

namespace fs = std::filesystem;

namespace {
constexpr const char* SystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Normalizing removes the "..": from /opt/bin the default gives /opt/share/popit.
fs::path Shared() { return (Bundle::ExecutableFolder() / POPIT_SHARE_FROM_BINARY).lexically_normal(); }
}  // namespace

fs::path Bundle::ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link, the working directory stands in.
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path Bundle::Resources() {
    std::error_code ec;
    fs::path beside = ExecutableFolder() / "resources";
    // With the error code, a path that cannot be checked counts as absent instead of throwing.
    if (fs::is_directory(beside, ec)) return beside;
    return Shared() / "resources";
}

fs::path Bundle::Font() {
    std::error_code ec;
    fs::path installed = Shared() / "fonts" / "DejaVuSans.ttf";
    if (fs::is_regular_file(installed, ec)) return installed;
    return SystemFont;
}
