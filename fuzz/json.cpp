// Any JSON text, as every reader of files and peers parses it: never a crash, however deep.
#include "FuzzSupport.h"
#include "engine/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    if (auto value = engine::ParseJson(fuzz::Text(data, size), &error)) {
        engine::JsonPreview(*value);
        engine::TextForm(*value);
        engine::DumpJson(*value);
    }
    return 0;
}
