#pragma once

// Game events to analytics. Only the boot's entry point exists so far.
class QVSDKEventTracker {
public:
    static void Initialize() {}
};
