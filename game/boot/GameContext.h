#pragma once
#include "engine/Event.h"

// Game-wide flags of this process; all start false.
class GameContext {
public:
    // No earlier launch has reached the boot scene.
    static bool IsFirstSession() { return _isFirstSession; }
    static void SetIsFirstSession(bool value) { _isFirstSession = value; }
    // The tutorial has ended in this or an earlier session.
    static bool IsTutorialCompleted() { return _isTutorialCompleted; }
    static void SetIsTutorialCompleted(bool value) { _isTutorialCompleted = value; }
    // The build runs in store-review mode. Every assignment raises OnReviewModeSet.
    static bool IsReviewMode() { return _isReviewMode; }
    static void SetIsReviewMode(bool value) {
        _isReviewMode = value;
        OnReviewModeSet().Raise(value);
    }
    static engine::Event<bool>& OnReviewModeSet() {
        static engine::Event<bool> event;
        return event;
    }

    // Back to the state of a new process (tests).
    static void Reset() {
        _isFirstSession = _isTutorialCompleted = _isReviewMode = false;
        OnReviewModeSet().Clear();
    }

private:
    static inline bool _isFirstSession = false;
    static inline bool _isTutorialCompleted = false;
    static inline bool _isReviewMode = false;
};
