/*
 * Erases the saved progress in stages that the run loop drives in order: Request raises a flag and
 * stops the saver, Wipe deletes from disk, and ForgetSession clears what the process still holds.
 * FinishInterrupted runs Wipe again at launch when the marker file is still there, which works
 * because Wipe can be repeated: what is already gone is simply not found. Which files count as
 * progress is decided by name alone, from the save keys and prefixes that the owning classes
 * declare.
 */
#include "game/boot/ProgressReset.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/Console.h"
#include "engine/EventLog.h"
#include "engine/FileIO.h"
#include "engine/Preferences.h"
#include "engine/StateSnapshot.h"
#include "game/ads/ConditionedQVSDKInterstitial.h"
#include "game/boot/GameContext.h"
#include "game/boot/SystemLoader.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameData.h"
#include "game/data/GameSaver.h"
#include "game/data/StorageDatabase.h"
#include "game/data/WorldDatabase.h"
#include "game/play/FidgetStorage.h"
#include "game/play/Minigame.h"
#include "game/tl/EventBroadcaster.h"
#include "game/tl/ObjectPoolNonMB.h"
#include "game/world/PortalController.h"
#include "game/world/TutorialController.h"
#include "sdk/QVSDK.h"

namespace fs = std::filesystem;

namespace {

// The size is tested first, because the offset would wrap around for a text shorter than the
// ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Accepts decimal digits after an optional minus: "12" and "-3" pass, while an empty text, "-" and
// "1a" do not.
bool IsNumber(const std::string& text) {
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    // The digits are tested as unsigned char, since isdigit is undefined for negative values other
    // than EOF.
    return text.size() > first && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(),
                                              [](unsigned char c) { return std::isdigit(c); });
}

// The save key a file holds: its name without ".bak", ".corrupt" or ".corrupt.N".
std::string KeyOf(std::string name) {
    if (EndsWith(name, ".bak")) return name.substr(0, name.size() - 4);
    const size_t corrupt = name.rfind(".corrupt");
    if (corrupt == std::string::npos) return name;
    const std::string rest = name.substr(corrupt + 8);
    // For "x.corrupt.2" the rest is ".2" and the key is "x". The dash is refused separately
    // because IsNumber would accept "-2". A name such as "x.corrupted" is returned whole.
    if (rest.empty() || (rest[0] == '.' && IsNumber(rest.substr(1)) && rest[1] != '-')) return name.substr(0, corrupt);
    return name;
}

// The prefix alone does not match, and what follows must be a number to the end: with the prefix
// "p_", "p_7" matches and "p_7x" does not.
bool IsPerIdKey(const std::string& key, const std::string& prefix) {
    return key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0 &&
           IsNumber(key.substr(prefix.size()));
}

}  // namespace

const std::vector<std::string>& ProgressReset::PreferenceKeys() {
    static const std::vector<std::string> keys = {SystemLoader::KEY_FIRST_SESSION,
                                                  TutorialController::KEY_TUTORIAL_STEP,
                                                  PortalController::PortalInteractedOnceKey};
    return keys;
}

bool ProgressReset::IsProgressFile(const std::string& name) {
    const std::string key = KeyOf(name);
    for (const char* whole :
         {GameData::DataString, GameData::TimeString, WorldDatabase::SAVE_ID, StorageDatabase::SAVE_ID})
        if (key == whole) return true;
    return IsPerIdKey(key, FidgetStorage::SAVE_PREFIX) || IsPerIdKey(key, Minigame::SavePrefix);
}

void ProgressReset::Request() {
    if (_requested) return;
    _requested = true;
    // Without a saver there is nothing to stop.
    if (GameSaver* saver = GameSaver::Existing()) saver->StopSaving();
    engine::Console::Info("Resetting the progress: the game starts again as for a new player");
    engine::EventLog::Emit("reset", {{"action", "requested"}});
}

ProgressReset::Result ProgressReset::Wipe(const fs::path& dataDir) {
    Result result;
    // With an empty folder the marker's path would be relative and land in the working directory.
    if (dataDir.empty()) return result;
    // A save of the old session still on its way would land after the wipe.
    engine::WaitForFileWrites();
    const fs::path marker = dataDir / MarkerFile;
    if (!engine::WriteFileAtomically(marker, "reset\n"))
        result.failures.push_back(std::string(MarkerFile) + ": it could not be written");
    std::error_code ec;
    // The paths are collected before the first removal, because it is unspecified whether a
    // directory iterator notices files deleted during its walk.
    std::vector<fs::path> doomed;
    // The error_code overloads report an unreadable folder through ec instead of throwing; the
    // loop then ends, and whatever was collected is still removed.
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // A folder of that name is nothing the game wrote.
        if (it->is_directory(typeError)) continue;
        if (IsProgressFile(it->path().filename().string())) doomed.push_back(it->path());
    }
    if (ec) result.failures.push_back(dataDir.string() + ": " + ec.message());
    // Directory order is unspecified; sorting gives the result lists a stable order.
    std::sort(doomed.begin(), doomed.end());
    for (const fs::path& file : doomed) {
        std::error_code removeError;
        // For a file that has already gone, remove returns false without an error, so it is listed
        // neither as removed nor as a failure.
        if (fs::remove(file, removeError))
            result.files.push_back(file.filename().string());
        else if (removeError)
            result.failures.push_back(file.filename().string() + ": " + removeError.message());
    }

    engine::Preferences preferences(dataDir / engine::Preferences::FileName);
    // Only keys that were present are reported in the result.
    for (const std::string& key : PreferenceKeys())
        if (preferences.HasKey(key)) {
            preferences.DeleteKey(key);
            result.keys.push_back(key);
        }
    if (!preferences.Save())
        result.failures.push_back(std::string(engine::Preferences::FileName) + ": it could not be written");
    // Kept after a failure: the next launch tries again before the game reads anything.
    std::error_code removeError;
    // A marker that is not there is no failure either: remove returns false and leaves removeError
    // clear.
    if (result.failures.empty() && !fs::remove(marker, removeError) && removeError)
        result.failures.push_back(std::string(MarkerFile) + ": " + removeError.message());
    for (const std::string& failure : result.failures)
        engine::Console::Error("Resetting the progress: cannot remove " + failure);
    return result;
}

std::optional<ProgressReset::Result> ProgressReset::FinishInterrupted(const fs::path& dataDir) {
    std::error_code ec;
    // The error_code overload yields false for a missing marker instead of throwing, and a folder
    // of that name does not count.
    if (dataDir.empty() || !fs::is_regular_file(dataDir / MarkerFile, ec)) return std::nullopt;
    engine::Console::Warning("A reset of the progress did not finish; it is finished now");
    return Wipe(dataDir);
}

void ProgressReset::ForgetSession() {
    DatabaseCenter::Clear();
    Orvane::TL::EventBroadcaster::Clear();
    Orvane::TL::ObjectPoolNonMB::Clear();
    GameContext::Reset();
    engine::StateSnapshot::Clear();
    Talvane::HyperCasual::QVSDK::Reset();
    ConditionedQVSDKInterstitial::Reset();
    // Left set, this would make Request return at once in the next session.
    _requested = false;
}
