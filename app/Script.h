#pragma once
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScriptCommands;
struct ParsedScript;

struct ScriptLine {
    double t = 0;  // simulated real seconds
    int line = 0;  // 1-based, in the file
    std::string command;
    std::vector<std::string> args;
};

// Timed input commands, one per line: "<t> <command> [args]"; blank lines and '#' comments are
// allowed; times never go back.
class Script {
public:
    // How errors name the script read from "-".
    static constexpr const char* StandardInputName = "standard input";

    static ParsedScript Parse(std::string_view text, const std::string& fileName, const ScriptCommands& commands);
    // "-" reads standard input; a named pipe or /dev/fd/N is read like a file.
    static ParsedScript Load(const std::filesystem::path& file, const ScriptCommands& commands);
    static ParsedScript Read(std::istream& in, const std::string& name, const ScriptCommands& commands);

    const std::vector<ScriptLine>& Lines() const { return _lines; }

private:
    std::vector<ScriptLine> _lines;
};

struct ParsedScript {
    std::optional<Script> script;
    std::string error;  // "FILE:LINE: why"
};
