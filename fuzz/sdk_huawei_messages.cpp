// Messages of the Huawei ads plugin to its receiver: one per line, "Method<TAB>argument".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "sdk/HuaweiAdsService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox::Get();
    Talvane::HyperCasual::HuaweiAdsService service;
    int raised = 0;
    service.VideoFailEvent.Add([&raised](const std::string&) { ++raised; });
    service.InterstitialDisplayEvent.Add([&raised](const std::string&) { ++raised; });
    std::string_view text = fuzz::Text(data, size);
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        size_t tab = line.find('\t');
        service.OnPluginMessage(line.substr(0, tab), tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // The delays only ever double from their start or go back to it.
    if (!(service.VideoLoadDelay() >= 0.5f) || !(service.InterstitialLoadDelay() >= 0.5f)) __builtin_trap();
    return 0;
}
