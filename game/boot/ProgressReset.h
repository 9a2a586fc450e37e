#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The options' "reset progress": everything the game saved about the player's progress goes and
// the game starts again at its boot, as for a new player. A session cannot undo itself from the
// inside (its tables, singletons, pools, handlers and flags live in the process), so the game only
// asks; the program's run loop then ends the engine, wipes the files (Wipe), forgets the
// session's process state (ForgetSession) and starts a new engine.
//
// What goes: the save files (totals, last login, world, storages, each storage's inventory, each
// toy's cooldown) with their ".bak" backups and ".corrupt" copies, and the game's own progress
// preferences (first session, tutorial step, the first portal's trial). A backup left behind would
// be restored over a fresh save that later turned out unreadable, mixing two lives; the corrupt
// copies are only ever kept for the player, who has just asked for the progress to go.
// What stays: the consent answers, the sound and vibration options (settings, not progress), the
// window's settings, the cache, the reminders and every preference of the SDK and the framework
// (attribution, the no-ads purchase, revenue, once-per-install analytics, remote configuration):
// they describe the installation, not the game played on it.
class ProgressReset {
public:
    struct Result {
        std::vector<std::string> files;     // removed, by name
        std::vector<std::string> keys;      // preferences removed
        std::vector<std::string> failures;  // what could not be removed, with why
    };

    // The progress preferences Wipe removes.
    static const std::vector<std::string>& PreferenceKeys();
    // Whether a file of the data folder is saved progress (or a backup or kept copy of one).
    static bool IsProgressFile(const std::string& name);

    // The player confirmed. Nothing of this session is saved any more; the run loop restarts at
    // the end of the frame. Main thread.
    static void Request();
    static bool Requested() { return _requested; }

    // With no engine running: waits for the writes in flight, then removes the progress files and
    // preferences of the data folder. Each failure is logged and listed; the rest still goes.
    // All or nothing across a crash: a marker file is written first and removed only once
    // everything went, and a launch that finds it finishes the reset (FinishInterrupted) before the
    // game reads anything, so no launch ever sees half a reset (the world kept, the totals gone).
    static Result Wipe(const std::filesystem::path& dataDir);
    // At launch, before an engine starts: finishes a reset that a crash or a failure cut short;
    // none when there was none.
    static std::optional<Result> FinishInterrupted(const std::filesystem::path& dataDir);
    // The marker of a reset under way, in the data folder.
    static constexpr const char* MarkerFile = "progress_reset";
    // Back to a new process's game state: tables, event handlers, pools, flags, state sections,
    // the SDK's statics and the request itself. With no engine running.
    static void ForgetSession();

private:
    static inline bool _requested = false;
};
