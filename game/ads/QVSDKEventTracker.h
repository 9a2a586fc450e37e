#pragma once

namespace GameEvents {
class LandUnlocked;
class Upgrade;
class TutorialCompleted;
}  // namespace GameEvents

// Game events to analytics. The level is the number of unlocked lands plus one: each unlocked
// land ends a level and starts the next; upgrades and the tutorial's steps are reported too.
class QVSDKEventTracker {
public:
    static constexpr int NumberedLevels = 20;  // levels with their own numbered events

    // Reads the saved land count (level 1 starts now for a new player) and subscribes.
    static void Initialize();
    static int LandCount() { return _landCount; }

private:
    static void SendLevelStart(int level);
    static void SendLevelEnd(int level);
    static void OnLandUnlocked(const GameEvents::LandUnlocked& event);
    static void OnUpgrade(const GameEvents::Upgrade& event);
    static void OnTutorialCompleted(const GameEvents::TutorialCompleted& event);

    static inline int _landCount = 0;
};
