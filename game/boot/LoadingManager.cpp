/*
 * Walks a list of tasks by letting each task's done event start the one after it.
 * StartLoadingSequence puts the list in a shared Sequence, HandleTask hooks and starts one task,
 * and Complete or Fail ends the run by dropping the Sequence. The pointer in _currentLoadingTasks
 * doubles as the identity of the run: a late call for a replaced or ended sequence no longer
 * matches it and is ignored or only logged.
 */
#include "game/boot/LoadingManager.h"

#include <exception>

#include "engine/Console.h"
#include "engine/EventLog.h"


void LoadingManager::SetFill(float amount) {
    if (auto* bar = loadingBarImage.Get()) bar->SetFillAmount(amount);
}

void LoadingManager::StartLoadingSequence(TaskList tasks) {
    if (auto* canvas = loadingUICanvas.Get()) canvas->SetActive(true);
    if (auto* text = failureText.Get()) text->Owner().SetActive(false);
    _failed = false;
    _failureMessage->clear();
    auto sequence = std::make_shared<Sequence>();
    sequence->tasks = std::move(tasks);
    _currentLoadingTasks = sequence;
    HandleTask(sequence, 0);
}

void LoadingManager::HandleTask(const std::shared_ptr<Sequence>& sequence, size_t i) {
    if (sequence != _currentLoadingTasks) return;  // a later sequence replaced this one
    // Past the last task, or at once for an empty list, which also keeps the division below from
    // having a zero divisor.
    if (i >= sequence->tasks.size()) {
        Complete();
        return;
    }
    sequence->current = i;
    std::shared_ptr<ILoadingTask> task = sequence->tasks[i];
    // With six tasks, the third (i = 2) starts at 2 / 6, about 0.33.
    double fill = static_cast<double>(i) / static_cast<double>(sequence->tasks.size());
    SetFill(static_cast<float>(fill));
    engine::EventLog::Emit("loading", {{"task", task->Name()}, {"fill", fill}});

    // One-shot continuations: each detaches both before it acts.
    struct Keys {
        engine::EventKey done, failed;
    };
    // A key is known only once Add has returned, so the handlers reach both through a shared
    // struct that is filled in afterwards.
    auto keys = std::make_shared<Keys>();
    engine::Ref<LoadingManager> self(this);
    // Weak: the sequence owns the tasks, which own these handlers.
    std::weak_ptr<Sequence> weakSequence = sequence;
    std::weak_ptr<ILoadingTask> weakTask = task;
    auto detach = [keys, weakTask] {
        if (auto t = weakTask.lock()) {
            t->OnTaskDone.Remove(keys->done);
            t->OnTaskFailed.Remove(keys->failed);
        }
    };
    keys->done = task->OnTaskDone.Add([self, weakSequence, i, detach] {
        detach();
        auto running = weakSequence.lock();
        if (LoadingManager* manager = self.Get(); manager && running) manager->HandleTask(running, i + 1);
    });
    keys->failed = task->OnTaskFailed.Add([self, weakSequence, i, detach](const std::string& error) {
        detach();
        auto running = weakSequence.lock();
        if (LoadingManager* manager = self.Get(); manager && running) manager->Fail(running, i, error);
    });

    try {
        // A task that finishes in here runs HandleTask for i + 1 before StartTask returns, so an
        // exception can arrive after the sequence has moved on; Fail sorts that out.
        task->StartTask();
    } catch (const std::exception& e) {
        detach();
        Fail(sequence, i, e.what());
    } catch (...) {
        detach();
        Fail(sequence, i, "an unknown error");
    }
}

void LoadingManager::Complete() {
    SetFill(1);
    _currentLoadingTasks->reset();
    engine::EventLog::Emit("loading", {{"fill", 1.0}, {"complete", true}});
    if (auto* canvas = loadingUICanvas.Get()) canvas->SetActive(false);
}

void LoadingManager::Fail(const std::shared_ptr<Sequence>& sequence, size_t i, const std::string& error) {
    // If task 1 reports done and then throws, current is already 2, or the sequence has ended if
    // it was the last.
    if (sequence != _currentLoadingTasks || sequence->current != i) {
        // The task threw after it had reported done; the sequence went on without it.
        engine::Console::Error("Loading task " + sequence->tasks[i]->Name() + " failed after it finished: " + error);
        return;
    }
    std::shared_ptr<ILoadingTask> task = sequence->tasks[i];
    _failed = true;
    // Steps are shown counting from one: i = 2 of six tasks reads "step 3 of 6".
    _failureMessage = "Loading failed at step " + std::to_string(i + 1) + " of " +
                      std::to_string(sequence->tasks.size()) + " (" + task->Name() + "): " + error;
    _currentLoadingTasks->reset();
    engine::Console::Error(*_failureMessage);
    engine::EventLog::Emit("loading_failed", {{"task", task->Name()}, {"error", error}});
    if (auto* canvas = loadingUICanvas.Get()) canvas->SetActive(true);
    if (auto* text = failureText.Get()) {
        text->text = "Loading failed\n" + task->Name() + "\n" + error;
        text->Owner().SetActive(true);
    }
    // Raised last, so a handler finds HasFailed and FailureMessage already set.
    OnSequenceFailed.Raise(*task, error);
}
