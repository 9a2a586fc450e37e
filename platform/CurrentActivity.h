#pragma once

namespace platform {

// Stands in for the app's current Android activity: the static field "currentActivity" of the
// Java class "com.talvane.app.PopitActivity" holds it. Its methods, answered from the device profile:
//   getPackageManager()       an object whose getLaunchIntentForPackage(name) gives an intent
//                             for an installed package ("installedPackages") and null otherwise
//   getDisplayMetrics()       fields widthPixels, heightPixels (int), xdpi, ydpi (float) of
//                             "display"; throws when "display.readable" is false
//   startActivity(intent)     journaled only
//   getIntentExtras()         the extras of the intent that opened the app ("push.launchExtras"),
//                             or null: size(), keySet() (toArray() gives an array read through
//                             "java.lang.reflect.Array" getLength/get) and get(key) (toString())
//   getMemoryInfo()           field totalMem (long, bytes) from "memoryMb"
// "android.content.Intent" is made with new(action) and has the field "action".
class CurrentActivity {
public:
    static constexpr const char* ClassName = "com.talvane.app.PopitActivity";
    static constexpr const char* Field = "currentActivity";
    static constexpr const char* IntentClassName = "android.content.Intent";
    static constexpr const char* ArrayClassName = "java.lang.reflect.Array";
    static void Install();
};

}  // namespace platform
