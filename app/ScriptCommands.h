#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

// The longest time the clocks hold: the calendar's ten thousand years (0001 to 9999), far inside
// the microsecond counters. Longer run times, script times and sleeps are bad input.
constexpr double MaxSeconds = 315'537'897'600;

struct ParsedSeconds {
    std::optional<double> value;  // a number from 0 to MaxSeconds
    bool tooLong = false;         // a number, but more than MaxSeconds
};
ParsedSeconds ParseSeconds(std::string_view text);
// How a too long time is refused, after its text: "is beyond what the clocks hold (...)".
std::string BeyondTheClocks();

// What a script command may do to the running program besides reaching the engine.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual engine::Engine& GetEngine() = 0;
    // A backgrounded app: a frame delivers the pause at once, then no frames run until Resume.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsSuspended() const = 0;
    // Quit notification, one more frame, exit.
    virtual void Quit() = 0;
};

// The arguments of one script line, already checked against the command's signature.
class ScriptArgs {
public:
    explicit ScriptArgs(std::vector<std::string> words) : _words(std::move(words)) {}
    const std::string& Text(size_t i) const { return _words.at(i); }
    double Number(size_t i) const;
    size_t Count() const { return _words.size(); }
    const std::vector<std::string>& Words() const { return _words; }

private:
    std::vector<std::string> _words;
};

struct ScriptArg {
    enum class Kind { Word, Number, NonNegative, Seconds, Choice };
    std::string name;
    Kind kind = Kind::Word;
    std::vector<std::string> choices;  // Choice only
    // Word only, optional: empty when the word is acceptable, else why not.
    std::function<std::string(const std::string&)> check;

    static ScriptArg Word(std::string name, std::function<std::string(const std::string&)> check = {}) {
        return {std::move(name), Kind::Word, {}, std::move(check)};
    }
    static ScriptArg Number(std::string name) { return {std::move(name), Kind::Number, {}, {}}; }
    static ScriptArg NonNegative(std::string name) { return {std::move(name), Kind::NonNegative, {}, {}}; }
    static ScriptArg Seconds(std::string name) { return {std::move(name), Kind::Seconds, {}, {}}; }
    static ScriptArg Choice(std::vector<std::string> choices) { return {{}, Kind::Choice, std::move(choices), {}}; }
};

struct ScriptCommand {
    std::vector<ScriptArg> args;
    std::function<void(ScriptHost&, const ScriptArgs&)> run;
    // Set for a command whose words vary (sub-commands, optional words): it checks them instead
    // of `args` (empty when they fit, else why not), and `usage` shows them.
    std::function<std::string(const std::vector<std::string>&)> check = {};
    std::string usage = {};
};

// The commands a script may use, by name. The program registers the built-in ones; each layer's
// wiring in app/ adds or replaces its own as features arrive.
class ScriptCommands {
public:
    void Register(const std::string& name, ScriptCommand command);
    const ScriptCommand* Find(const std::string& name) const;
    // Empty when the words fit the command's signature, else why not.
    std::string Check(const std::string& name, const std::vector<std::string>& words) const;
    std::string Usage(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, ScriptCommand> _commands;
};

// move, stop, click, key, touch, consent, pause, resume, sleep, teleport, quit.
void RegisterBuiltInCommands(ScriptCommands& commands);
