// The remote-configuration plugin's list reply, read through the native bridge. The bytes make
// the list: a size byte, then per element the kinds and texts of its "key" and "value" fields,
// with sizes, kinds and element handles that may all be wrong.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Journal.h"
#include "platform/NativeBridge.h"
#include "platform/NativeObject.h"
#include "platform/StandInPlatform.h"
#include "sdk/FirebaseRemoteConfig.h"

namespace {
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Past the end this keeps returning 0, so even an empty input builds a complete list.
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Text() {
        // The length byte asks for 0 to 15 characters; the loop also stops at the end of the
        // input, so the text may be shorter.
        size_t n = Byte() % 16;
        std::string s;
        while (n-- && at < size) s += static_cast<char>(data[at++]);
        return s;
    }
    platform::NativeValue Value() {
        // A text, a number from 0 to 255, an empty value or a boolean, so a field can have a kind
        // its reader does not expect.
        switch (Byte() % 4) {
            case 0: return platform::NativeValue(Text());
            case 1: return platform::NativeValue(static_cast<int32_t>(Byte()));
            case 2: return platform::NativeValue();
            default: return platform::NativeValue(Byte() % 2 == 0);
        }
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    platform::StandInPlatform& standIns = platform::NativeBridge::StandIns();
    auto list = std::make_shared<platform::NativeObject>("java.util.ArrayList");
    // A first byte divisible by 8 makes the size a text; otherwise the next byte gives -2 to 9. A
    // byte of 13, for example, gives 13 % 12 - 2 = -1.
    platform::NativeValue count = in.Byte() % 8 == 0 ? platform::NativeValue("many") : platform::NativeValue(static_cast<int32_t>(in.Byte() % 12) - 2);
    auto elements = std::make_shared<std::vector<std::pair<platform::NativeValue, platform::NativeValue>>>();
    for (int i = 0; i < 10; ++i) elements->emplace_back(in.Value(), in.Value());
    bool nullElements = in.Byte() % 5 == 0;
    list->AddMethod("size", [count](const platform::NativeArgs&) { return count; });
    list->AddMethod("get", [elements, nullElements, &standIns](const platform::NativeArgs& args) {
        // A call without arguments, or with one that is no integer, becomes index -1 and gets the
        // empty value below.
        int32_t i = args.empty() ? -1 : args[0].AsInt(-1);
        if (nullElements || i < 0 || static_cast<size_t>(i) >= elements->size()) return platform::NativeValue();
        auto element = std::make_shared<platform::NativeObject>("element");
        element->AddField("key", (*elements)[i].first);
        element->AddField("value", (*elements)[i].second);
        return platform::NativeValue(standIns.Wrap(std::move(element)));
    });
    std::string error;
    (void)Talvane::HyperCasual::FirebaseRemoteConfig::ReadRemoteConfigs(standIns.Wrap(list), error);
    // Inputs run one after another in the same process, so nothing journaled here may stay for the
    // next one.
    platform::Journal::Clear();
    return 0;
}
