// What a house-ad web view is asked to show: the display JSON names the creative, and the page
// is read for its title. Whatever the JSON or the page say, only files inside the cache load.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/WebViews.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& sandbox = fuzz::Sandbox::Get();
    const std::filesystem::path temp = sandbox.Folder() / "Temp";
    static const bool made = [&] {
        std::filesystem::create_directories(temp);
        sandbox.Write("Temp/ad.png", "\x89PNG\r\n\x1a\n");
        sandbox.Write("outside.png", "\x89PNG\r\n\x1a\n");
        return true;
    }();
    (void)made;
    const std::string_view input = fuzz::Text(data, size);
    sandbox.Write("Temp/page.html", input);
    std::string why;
    auto page = platform::WebViews::LoadPage(temp.string(), (temp / "page.html").string(), std::string(input), why);
    if (page) {
        const std::string root = std::filesystem::canonical(temp).string() + "/";
        if (page->contentPath.rfind(root, 0) != 0 || page->title.size() > 200) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
