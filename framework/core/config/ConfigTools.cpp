/*
 * Loads the packaged configuration text, compares its MD5 with the built-in hash and keeps the
 * parsed Config in a state that belongs to the running engine. ApplyPatch lays a JSON merge patch
 * over that Config and works out a counter-patch, a second merge patch that undoes the first, so
 * that a later patch can take its place. A permanent patch is written to two persistent files,
 * with its digest and the configuration hash in the preferences. The next load applies it again if
 * both still match and drops it otherwise.
 */
#include "framework/core/config/ConfigTools.h"

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "framework/ConfigHash.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/logger/Log.h"
#include "framework/core/utility/CryptographyUtility.h"
#include "framework/core/utility/FileUtility.h"
#include "platform/EngineScoped.h"

namespace Strova::Data {

using Utility::CryptographyUtility;
using Utility::FileUtility;
using Utility::TargetDirectory;

namespace {
struct State {
    std::shared_ptr<Config> config;
    bool hashValid = false;
    // Undoes the patch applied in memory when it was not stored.
    std::optional<engine::Json> memoryCounterPatch;
};

// The returned reference outlives the local shared pointer because the engine's scope owns the
// state. The static fallback serves calls made when no engine state is available.
State& Current() {
    static platform::EngineScoped<State> scoped([] { return std::make_shared<State>(); });
    static State withoutEngine;
    // The engine keeps its state alive until it ends.
    if (auto s = scoped.Get()) return *s;
    return withoutEngine;
}

constexpr auto Persistent = TargetDirectory::PersistentDataPath;

// The two files and the two preference entries describe one patch, so they go together; a leftover
// file or hash could later be taken for a patch that is still in force.
void DiscardStoredPatch() {
    auto& prefs = engine::Preferences::Current();
    prefs.SetString(ConfigTools::PatchedConfigHashKey, "");
    prefs.SetString(ConfigTools::LastPatchIdKey, "");
    FileUtility::DeleteFile(ConfigTools::LastPatchFile, Persistent);
    FileUtility::DeleteFile(ConfigTools::LastCounterPatchFile, Persistent);
    prefs.Save();
}

// What undoes `patch` when merged into the result of merging it into `base`.
engine::Json CounterPatch(const engine::Json& base, const engine::Json& patch) {
    // With base {a:1, b:{c:2}} and patch {a:5, b:{c:3, d:4}, e:6} the result is {a:1, b:{c:2,
    // d:null}, e:null}: old values come back and added members are removed.
    engine::Json counter = engine::Json::object();
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        auto old = base.is_object() ? base.find(it.key()) : base.end();
        const bool had = base.is_object() && old != base.end();
        // Recursion is needed only where both sides are objects, since merging touches just the
        // named members there. In the other cases the patch replaces the old value whole, so the
        // whole old value is kept.
        if (it->is_object() && had && old->is_object()) {
            counter[it.key()] = CounterPatch(*old, *it);
        } else if (had) {
            counter[it.key()] = *old;
        } else if (!it->is_null()) {
            counter[it.key()] = nullptr;  // was absent: remove it again
        }
    }
    return counter;
}

// Call this on a freshly parsed configuration. The hash is compared first because a patch made for
// another configuration text must not be merged into this one, whatever its content.
void ApplyStoredPatch(Config& config) {
    if (!FileUtility::FileExists(ConfigTools::LastPatchFile, Persistent)) return;
    auto& prefs = engine::Preferences::Current();
    if (prefs.GetString(ConfigTools::PatchedConfigHashKey) != ConfigTools::GetConfigHash()) {
        DiscardStoredPatch();
        return;
    }
    auto text = FileUtility::ReadTextFile(ConfigTools::LastPatchFile, Persistent);
    if (!text || text->empty()) return;
    // A patch that does not parse, or is not the one recorded as applied (an interrupted save),
    // is dropped like a patch of another build; the remote source sends it again.
    std::string error;
    auto patch = engine::ParseJson(*text, &error);
    if (!patch || !patch->is_object()) {
        Log::ErrorFormat("The stored configuration patch cannot be read and is discarded:\n{0}",
                         error.empty() ? std::string("not a JSON object") : error);
        DiscardStoredPatch();
        return;
    }
    // The digest is taken over the raw text, just as ApplyPatch took it, so the file has to hold
    // the patch byte for byte; reformatted JSON would no longer match.
    if (prefs.GetString(ConfigTools::LastPatchIdKey) != CryptographyUtility::MD5(*text)) {
        Log::Error("The stored configuration patch does not match the recorded patch and is discarded.");
        DiscardStoredPatch();
        return;
    }
    config.Update(*patch);
}
}  // namespace

std::string ConfigTools::GetConfigHash() { return Strova::Data::ConfigHash::HashValue; }

// The two digests are compared as text, so the built-in hash must be spelled exactly as
// CryptographyUtility::MD5 writes it.
bool ConfigTools::ValidateHash(std::string_view configText) { return CryptographyUtility::MD5(configText) == GetConfigHash(); }

bool ConfigTools::IsHashValid() { return Current().hashValid; }

std::optional<std::string> ConfigTools::LoadConfigText() {
    std::optional<std::string> text;
    if (engine::Engine::HasCurrent()) text = engine::Engine::Current().GetResources().LoadText(ConfigResource);
    if (!text || text->empty()) {
        Log::Warning("Local config not found");
        return std::nullopt;
    }
    // A mismatch is only recorded and the text is still used. When no text is found, the flag
    // keeps its earlier value.
    Current().hashValid = ValidateHash(*text);
    return text;
}

// Without text the result is an empty Config and no stored patch is applied. Text that is not a
// JSON object throws FormatException, which CoreInitializer turns into a failed start.
std::shared_ptr<Config> ConfigTools::LoadConfig(const std::optional<std::string>& configText) {
    if (!configText) return std::make_shared<Config>();
    std::string error;
    auto json = engine::ParseJson(*configText, &error);
    if (!json || !json->is_object()) {
        Log::Error("Corrupted config file. Check config.json.");
        throw FormatException(error.empty() ? "the configuration is not a JSON object" : error);
    }
    auto config = std::make_shared<Config>(std::move(*json));
    if (engine::Engine::HasCurrent()) ApplyStoredPatch(*config);
    return config;
}

std::shared_ptr<Config> ConfigTools::LoadConfig(bool forceReload) {
    State& state = Current();
    if (state.config && !forceReload) return state.config;
    // If loading throws, the assignment does not happen and the earlier configuration stays
    // cached. A forced reload makes a new object, so holders of the old one keep seeing the old
    // tree.
    state.config = LoadConfig(LoadConfigText());
    // The fresh tree does not contain a patch that was applied in memory, so merging its
    // counter-patch later would alter values that were never patched.
    state.memoryCounterPatch.reset();
    return state.config;
}

void ConfigTools::ResetConfigCache() {
    State& state = Current();
    state.config.reset();
    state.memoryCounterPatch.reset();
}

void ConfigTools::ApplyPatch(std::string_view patchText, bool permanent) {
    auto& prefs = engine::Preferences::Current();
    const std::string patchId = CryptographyUtility::MD5(patchText);
    // The digest alone is not enough: if the patch file is gone, the patch has to be written again
    // to survive the next start.
    if (prefs.GetString(LastPatchIdKey) == patchId && FileUtility::FileExists(LastPatchFile, Persistent)) {
        Log::Info("New patch is identical to currently applied one");
        return;
    }
    std::string error;
    auto patch = engine::ParseJson(patchText, &error);
    if (!patch || !patch->is_object()) {
        Log::ErrorFormat("Unable to apply patch. Invalid json format. Details in exception:\n{0}",
                         error.empty() ? std::string("a patch must be a JSON object") : error);
        return;
    }
    auto config = LoadConfig();
    State& state = Current();

    engine::Json previousCounter = engine::Json::object();
    const bool previousStored = FileUtility::FileExists(LastPatchFile, Persistent) &&
                                prefs.GetString(PatchedConfigHashKey) == GetConfigHash();
    if (previousStored) {
        auto text = FileUtility::ReadTextFile(LastCounterPatchFile, Persistent);
        auto counter = text ? engine::ParseJson(*text) : std::nullopt;
        if (!counter || !counter->is_object()) {
            // Without the counter-patch the unpatched values are unknown, so the method leaves
            // before it has changed the tree or the stored patch.
            Log::Error("Can't load last patch's counter-patch. To prevent data corruption, merge won't happen!");
            return;
        }
        previousCounter = std::move(*counter);
    } else if (state.memoryCounterPatch) {
        previousCounter = *state.memoryCounterPatch;
    }

    // Undo the previous patch, then apply the new one and record what undoes it.
    engine::Json unpatched = config->ToJson();
    // Suppose the packaged value is x=1, the previous patch set x=2 and the new patch sets y=3.
    // The counter-patch restores x=1 here, and the result is x=1, y=3, with {y:null} as the new
    // counter-patch.
    unpatched.merge_patch(previousCounter);
    engine::Json counter = CounterPatch(unpatched, *patch);
    engine::Json patched = unpatched;
    patched.merge_patch(*patch);
    // A single Replace swaps in the finished tree, so listeners are told once and do not see the
    // state between the two patches.
    config->Replace(std::move(patched));
    state.memoryCounterPatch = counter;
    if (!permanent) return;

    // The patch goes first and the preferences last: an interrupted save leaves a patch whose
    // digest is not the recorded one, which the next start discards.
    bool saved = false;
    // A write that throws counts the same as one that returns false. The patch then stays in force
    // in memory, and its counter-patch stays in the state.
    try {
        saved = FileUtility::WriteTextFile(LastPatchFile, patchText, Persistent) &&
                FileUtility::WriteTextFile(LastCounterPatchFile, engine::DumpJson(counter), Persistent);
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved) {
        Log::Error("Could not save patch on the disk because of I/O Exception");
        return;
    }
    prefs.SetString(LastPatchIdKey, patchId);
    prefs.SetString(PatchedConfigHashKey, GetConfigHash());
    prefs.Save();
    // The counter-patch is now in its file, where the next ApplyPatch reads it.
    state.memoryCounterPatch.reset();
}

}  // namespace Strova::Data
