// preferences.json as the engine reads it at start, then written back.
#include "FuzzSupport.h"
#include "engine/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox& box = fuzz::Sandbox::Get();
    box.Clear();
    box.Write("preferences.json", fuzz::Text(data, size));
    engine::Preferences prefs(box.Folder() / "preferences.json");
    prefs.GetInt("first_session");
    prefs.GetString("consent_status_PrivacyPolicy");
    prefs.GetFloat("QV_LIFETIME_REVENUE");
    prefs.SetInt("fuzz", 1);
    prefs.Save();
    return 0;
}
