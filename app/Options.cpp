/*
 * Turns the argument list into an Options value through one table of rules, which also supplies
 * the usage text. For each argument the parser splits off an inline value, looks up the rule,
 * fetches a value if the rule wants one and calls its apply function, which writes into Options or
 * returns an error text. The first error ends the parse. Checks across options and the choice of
 * folders wait until the loop is over, so --bot may follow the options that need it.
 */
#include "app/Options.h"

#include <string_view>

#include "app/ScriptCommands.h"
#include "engine/Format.h"

#ifndef POPIT_VERSION
#define POPIT_VERSION "0"
#endif

namespace {

// One row of the table. The parser uses value to decide whether to take an argument; a flag's
// apply gets an empty string. Since apply is a plain function pointer, a lambda used here must
// capture nothing.
struct OptionRule {
    const char* name;
    const char* value;  // placeholder in the usage text; null for a flag
    const char* help;
    // Stores the value; returns an error text (without the option name) or empty.
    std::string (*apply)(Options&, const std::string&);
};

// An option whose value is kept as given.
template <auto Field>
std::string Keep(Options& o, const std::string& v) {
    o.*Field = v;
    return {};
}

// A flag.
template <auto Field>
std::string Raise(Options& o, const std::string&) {
    o.*Field = true;
    return {};
}

// On an unknown word the level keeps its earlier value and the error text goes back to the parser.
std::string SetLevel(engine::LogLevel& level, const std::string& v) {
    if (v == "info") level = engine::LogLevel::Info;
    else if (v == "warning") level = engine::LogLevel::Warning;
    else if (v == "error") level = engine::LogLevel::Error;
    else return "expects info, warning or error, not '" + v + "'";
    return {};
}

// Writes seconds only on success, so a caller's default survives bad input. The too-long case is
// tested first to give it its own message.
std::string ReadSeconds(const std::string& v, double& seconds) {
    ParsedSeconds s = ParseSeconds(v);
    if (s.tooLong) return v + " " + BeyondTheClocks();
    if (!s.value) return "expects a number of seconds, not '" + v + "'";
    seconds = *s.value;
    return {};
}

// Despite its name, self is the opposite option: "--window --headless" fails with "--headless
// cannot be combined with --window". Repeating the same mode is accepted.
std::string SetMode(Options& o, Options::Mode mode, const char* self) {
    if (o.mode != Options::Mode::Auto && o.mode != mode) return std::string("cannot be combined with ") + self;
    o.mode = mode;
    return {};
}

// The usage text prints the rows in this order.
const OptionRule rules[] = {
    {"--headless", nullptr, "run without a window, on simulated time, as fast as possible",
     [](Options& o, const std::string&) { return SetMode(o, Options::Mode::Headless, "--window"); }},
    {"--window", nullptr, "insist on a window",
     [](Options& o, const std::string&) { return SetMode(o, Options::Mode::Window, "--headless"); }},
    {"--data-dir", "DIR", "saves and preferences, default $XDG_DATA_HOME/popit; a given DIR also holds the cache and window settings",
     Keep<&Options::dataDir>},
    {"--resources", "DIR", "app data; default the bundled resources/", Keep<&Options::resourcesDir>},
    {"--seconds", "S", "seconds to run (simulated when headless), then quit",
     [](Options& o, const std::string& v) {
         double seconds = 0;
         std::string error = ReadSeconds(v, seconds);
         if (error.empty()) o.seconds = seconds;
         return error;
     }},
    {"--screenshot", "FILE", "with the window: write a PNG of the last frame before exiting",
     Keep<&Options::screenshot>},
    {"--script", "FILE|-", "timed input commands, one per line: <t> <command> [args]; - reads standard input",
     Keep<&Options::script>},
    {"--events", "FILE|-", "write observable events as JSON lines", Keep<&Options::events>},
    {"--state", "FILE|-", "write a JSON snapshot of the state at exit", Keep<&Options::state>},
    {"--seed", "N", "random seed",
     [](Options& o, const std::string& v) {
         auto n = engine::ParseInt64(v);
         // Negatives must be refused before the cast, which would turn -1 into
         // 18446744073709551615.
         if (!n || *n < 0) return "expects a whole number from 0 up, not '" + v + "'";
         o.seed = static_cast<uint64_t>(*n);
         return std::string();
     }},
    {"--now", "ISO8601", "wall clock at start, e.g. 2026-01-01T10:00:00+00:00; default the system clock",
     [](Options& o, const std::string& v) {
         auto t = engine::ParseIso8601(v);
         if (!t) return "expects a date and time like 2026-01-01T10:00:00+00:00, not '" + v + "'";
         o.now = *t;
         return std::string();
     }},
    {"--device", "FILE", "device and peer profile (JSON)", Keep<&Options::device>},
    {"--bot", nullptr, "autoplay", Raise<&Options::bot>},
    {"--bot-videos", "yes|no", "with --bot: whether it asks for rewarded videos (yes)",
     [](Options& o, const std::string& v) {
         if (v != "yes" && v != "no") return "expects yes or no, not '" + v + "'";
         o.botPersona.watchesVideos = v == "yes";
         return std::string();
     }},
    {"--bot-ad-close", "S", "with --bot: seconds it lets an ad run once it may be closed (0: at once)",
     [](Options& o, const std::string& v) { return ReadSeconds(v, o.botPersona.adCloseDelay); }},
    {"--bot-patience", "S", "with --bot: seconds it plays a minigame without a win before it leaves (45)",
     [](Options& o, const std::string& v) {
         // Read into a local so that zero can be refused before the persona changes;
         // --bot-ad-close has no such check.
         double seconds = 0;
         std::string error = ReadSeconds(v, seconds);
         if (error.empty() && seconds <= 0) error = "expects more than 0 seconds, not '" + v + "'";
         if (error.empty()) o.botPersona.minigamePatience = seconds;
         return error;
     }},
    {"--log-level", "LEVEL", "info, warning or error: what goes to standard error",
     [](Options& o, const std::string& v) { return SetLevel(o.logLevel, v); }},
    {"--events-log-level", "LEVEL", "info, warning (default) or error: log lines that also become log events",
     [](Options& o, const std::string& v) { return SetLevel(o.eventsLogLevel, v); }},
    {"--help", nullptr, "show this text (also -h)", Raise<&Options::help>},
    {"--version", nullptr, "show the version", Raise<&Options::version>},
};

// Not in the usage text: loads a registered scene by name (the end-to-end test scene).
const OptionRule sceneSpec = {"--scene", "NAME", "", [](Options& o, const std::string& v) {
                                  // An empty scene name means that the game itself starts, so it
                                  // can't be accepted as a request.
                                  if (v.empty()) return std::string("expects a scene name");
                                  o.scene = v;
                                  return std::string();
                              }};

// Matches whole names only and returns a pointer into static data, or null for an unknown name.
const OptionRule* FindRule(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const auto& s : rules)
        if (name == s.name) return &s;
    if (name == sceneSpec.name) return &sceneSpec;
    return nullptr;
}

}  // namespace

namespace {
// Tries the given variable, then HOME, and returns an empty path when neither helps. With
// HOME=/home/u and XDG_CACHE_HOME unset or relative, the cache folder is /home/u/.cache/popit.
std::filesystem::path UserFolder(const EnvLookup& env, const char* variable, const char* underHome) {
    const char* xdg = env(variable);
    // The XDG base-directory rules ignore relative values.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "popit";
    const char* home = env("HOME");
    if (home && *home) return std::filesystem::path(home) / underHome / "popit";
    return {};
}
}  // namespace

std::filesystem::path DefaultDataDir(const EnvLookup& env) { return UserFolder(env, "XDG_DATA_HOME", ".local/share"); }
std::filesystem::path DefaultCacheDir(const EnvLookup& env) { return UserFolder(env, "XDG_CACHE_HOME", ".cache"); }
std::filesystem::path DefaultConfigDir(const EnvLookup& env) { return UserFolder(env, "XDG_CONFIG_HOME", ".config"); }

ParsedOptions ParseOptions(const std::vector<std::string>& args, const EnvLookup& env) {
    Options o;
    bool dataDirGiven = false;
    std::string botOptionGiven;  // the first of the bot's own options, which need --bot
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign only, so "--device=a=b.json" yields the value
        // "a=b.json". Arguments without two leading dashes stay whole, which makes "-h=1" an
        // unknown option.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionRule* rule = FindRule(name);
        if (!rule) {
            if (arg.rfind("-", 0) == 0) return {std::nullopt, "unknown option '" + name + "' (see --help)"};
            return {std::nullopt, "unexpected argument '" + arg + "' (see --help)"};
        }
        std::string value;
        if (rule->value) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, which is what lets "--script
                // -" name standard input.
                value = args[++i];
            } else {
                return {std::nullopt, name + " needs a value: " + name + " " + rule->value};
            }
        } else if (inlineValue) {
            return {std::nullopt, name + " takes no value"};
        }
        if (name == "--data-dir") {
            // "--data-dir=" gets here with an empty value, which would otherwise put the cache in
            // a "cache" folder under the working directory.
            if (value.empty()) return {std::nullopt, "--data-dir needs a folder"};
            dataDirGiven = true;
        }
        // Rules run in argument order, so a repeated value replaces the earlier one: "--seed 1
        // --seed 2" leaves 2.
        if (std::string error = rule->apply(o, value); !error.empty()) return {std::nullopt, name + " " + error};
        // The trailing dash in the prefix keeps --bot itself from matching.
        if (botOptionGiven.empty() && name.rfind("--bot-", 0) == 0) botOptionGiven = name;
    }
    // Returns before the folder lookup, so --help works even without HOME; the folders may then be
    // empty.
    if (o.help || o.version) return {o, {}};
    if (!botOptionGiven.empty() && !o.bot) return {std::nullopt, botOptionGiven + " needs --bot"};
    if (dataDirGiven) {
        // Everything stays under the given folder, as tests and separate profiles expect.
        o.cacheDir = o.dataDir / "cache";
        // With both folders equal, Program's move of old window settings finds nothing to do.
        o.configDir = o.dataDir;
    } else {
        o.dataDir = DefaultDataDir(env);
        if (o.dataDir.empty()) return {std::nullopt, "no data folder: set HOME or XDG_DATA_HOME, or pass --data-dir DIR"};
        o.cacheDir = DefaultCacheDir(env);
        // Reached when only the data variable is usable: XDG_DATA_HOME=/srv/x without HOME gives
        // /srv/x/popit for data and settings, and /srv/x/popit/cache for the cache.
        if (o.cacheDir.empty()) o.cacheDir = o.dataDir / "cache";
        o.configDir = DefaultConfigDir(env);
        if (o.configDir.empty()) o.configDir = o.dataDir;
    }
    // Auto passes, because Program opens a window in every mode but Headless.
    if (!o.screenshot.empty() && o.mode == Options::Mode::Headless)
        return {std::nullopt, "--screenshot needs the window; it cannot be combined with --headless"};
    return {o, {}};
}

std::string VersionText() { return std::string("popit ") + POPIT_VERSION + "\n"; }

std::string UsageText() {
    std::string text =
        "usage: popit [--headless | --window] [options]\n"
        "Opens a window when a display is available; --headless runs without one.\n\n";
    // The --scene rule lives outside this table, which keeps it out of the text.
    for (const auto& s : rules) {
        std::string left = std::string("  ") + s.name + (s.value ? std::string(" ") + s.value : "");
        // Help starts at column 24: "  --seed N" is padded from 10 characters, while the 26 of "
        // --events-log-level LEVEL" just get two spaces.
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        text += left + s.help + "\n";
    }
    return text;
}
