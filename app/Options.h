#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/BotPersona.h"
#include "engine/Console.h"
#include "engine/DateTime.h"

// The command line of the popit program.
struct Options {
    enum class Mode { Auto, Headless, Window };

    Mode mode = Mode::Auto;
    std::filesystem::path dataDir;
    std::filesystem::path cacheDir;       // dataDir/cache with --data-dir, else the user's cache folder
    std::filesystem::path configDir;      // the window's settings: dataDir with --data-dir, else the user's
                                          // configuration folder
    std::filesystem::path resourcesDir;   // empty: the bundled resources
    std::optional<double> seconds;        // none: until quit
    std::filesystem::path screenshot;
    std::filesystem::path script;
    std::string events;                   // file, "-" for standard output, empty for none
    std::string state;                    // likewise
    uint64_t seed = 1;
    std::optional<engine::DateTime> now;  // none: the system clock at start
    std::filesystem::path device;
    bool bot = false;
    BotPersona botPersona;                // --bot-videos, --bot-ad-close, --bot-patience
    engine::LogLevel logLevel = engine::LogLevel::Info;
    engine::LogLevel eventsLogLevel = engine::LogLevel::Warning;  // log lines that become events
    std::string scene;                    // hidden: a registered scene to load instead of the game's
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    std::optional<Options> options;
    std::string error;  // one line, set when options is empty
};

// Reads the environment variable, or null; injectable for tests.
using EnvLookup = std::function<const char*(const char*)>;

// Parses the arguments after the program name. Accepts "--name value" and "--name=value".
ParsedOptions ParseOptions(const std::vector<std::string>& args, const EnvLookup& env);

// The user's folders by the XDG base-directory rules: $XDG_DATA_HOME/popit, else
// ~/.local/share/popit (and likewise $XDG_CACHE_HOME or ~/.cache, $XDG_CONFIG_HOME or ~/.config);
// empty when neither variable is set.
std::filesystem::path DefaultDataDir(const EnvLookup& env);
std::filesystem::path DefaultCacheDir(const EnvLookup& env);
std::filesystem::path DefaultConfigDir(const EnvLookup& env);

std::string UsageText();
// "popit 1.0" and a line end.
std::string VersionText();
