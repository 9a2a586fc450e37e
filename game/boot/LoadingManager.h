#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "engine/Transient.h"
#include "game/boot/ILoadingTask.h"

// Runs loading tasks strictly one after another behind the loading screen: the bar shows i/count
// as task i starts and 1 at the end, when the screen hides. A task that finishes inside StartTask
// starts the next one at once, without a frame in between. A task that fails (it reports a
// failure or throws) stops the sequence with the screen up, showing which task and why.
class LoadingManager : public engine::Component {
public:
    ENGINE_COMPONENT(LoadingManager)
    using TaskList = std::vector<std::shared_ptr<ILoadingTask>>;

    LoadingManager() = default;

    engine::Ref<engine::SceneObject> loadingUICanvas;
    engine::Ref<engine::Image> loadingBarImage;
    // Hidden until a task fails; then it names the task and the error.
    engine::Ref<engine::Text> failureText;

    // The failed task and the reason.
    engine::Event<const ILoadingTask&, const std::string&> OnSequenceFailed;

    void StartLoadingSequence(TaskList tasks);

    bool IsRunning() const { return _currentLoadingTasks != nullptr; }
    bool HasFailed() const { return _failed; }
    const std::string& FailureMessage() const { return _failureMessage; }

private:
    struct Sequence {
        TaskList tasks;
        size_t current = 0;
    };
    void HandleTask(const std::shared_ptr<Sequence>& sequence, size_t i);
    void Complete();
    void Fail(const std::shared_ptr<Sequence>& sequence, size_t i, const std::string& error);
    void SetFill(float amount);

    engine::Transient<std::shared_ptr<Sequence>> _currentLoadingTasks;
    engine::Transient<bool> _failed = false;
    engine::Transient<std::string> _failureMessage;
};
