#pragma once
#include <string>

#include "engine/Event.h"

// One step of a loading sequence. It raises OnTaskDone exactly once when its work is finished
// (inside StartTask or later), or OnTaskFailed with the reason when it cannot finish.
class ILoadingTask {
public:
    virtual ~ILoadingTask() = default;

    engine::Event<> OnTaskDone;
    engine::Event<const std::string&> OnTaskFailed;

    virtual void StartTask() = 0;
    // Shown on the loading screen and in the event stream.
    virtual std::string Name() const = 0;
};
