#pragma once
#include <functional>

#include "engine/Event.h"

namespace engine {

// Progress of something that finishes on a later frame (a scene load, a bundle load).
class AsyncOperation {
public:
    bool IsDone() const { return _done; }
    float Progress() const { return _progress; }
    Event<AsyncOperation&> Completed;

    void SetProgress(float p) { _progress = p; }
    void Finish() {
        _progress = 1.0f;
        _done = true;
        Completed.Raise(*this);
    }

private:
    bool _done = false;
    float _progress = 0.0f;
};

}  // namespace engine
