#pragma once
#include <filesystem>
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
    static ParsedScript Parse(std::string_view text, const std::string& fileName, const ScriptCommands& commands);
    static ParsedScript Load(const std::filesystem::path& file, const ScriptCommands& commands);

    const std::vector<ScriptLine>& Lines() const { return _lines; }

private:
    std::vector<ScriptLine> _lines;
};

struct ParsedScript {
    std::optional<Script> script;
    std::string error;  // "FILE:LINE: why"
};
