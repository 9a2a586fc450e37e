/*
 * Turns script text into a list of timed commands, or into a single error that names the file and
 * line. Load picks the source, Read takes it in whole, and Parse goes through it line by line,
 * asking ScriptCommands whether each name and its arguments fit. The first bad line ends the
 * parse, so a script with a mistake near its end never starts to run.
 */
#include "app/Script.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/ScriptCommands.h"
#include "engine/Format.h"

namespace {

// Only spaces and tabs part words and there is no quoting, so an argument cannot contain a blank.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // After trailing blanks start is the end of the line; the test keeps an empty word from
        // being added.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

}  // namespace

ParsedScript Script::Parse(std::string_view text, const std::string& fileName, const ScriptCommands& commands) {
    Script script;
    int number = 0;
    double previous = 0;
    size_t pos = 0;
    // A byte order mark left in place would stick to the first word, and its time would not parse.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // After a last line without a newline this is size + 1, which ends the loop.
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so errors and ScriptLine::line match
        // what an editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The cut is made anywhere, even inside a word: "1 click a#b" clicks "a".
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string> words = SplitWords(line);
        if (words.empty()) continue;

        auto fail = [&](const std::string& why) {
            return ParsedScript{std::nullopt, fileName + ":" + std::to_string(number) + ": " + why};
        };
        ParsedSeconds parsedTime = ParseSeconds(words[0]);
        // Asked before the value, which is empty for a too long time as well.
        if (parsedTime.tooLong) return fail("time " + words[0] + " " + BeyondTheClocks());
        const std::optional<double>& t = parsedTime.value;
        if (!t) return fail("expected a time in seconds first, not '" + words[0] + "'");
        // Equal times pass and keep their order: 2 after 2 is fine, 1.5 after 2 is refused.
        if (*t < previous) return fail("time " + words[0] + " is before the previous line's " + engine::DoubleToString(previous));
        if (words.size() < 2) return fail("a command is missing after the time");
        const std::string& name = words[1];
        if (!commands.Find(name)) return fail("unknown command '" + name + "'");
        std::vector<std::string> args(words.begin() + 2, words.end());
        if (std::string why = commands.Check(name, args); !why.empty())
            return fail(why + " (usage: " + commands.Usage(name) + ")");
        previous = *t;
        script._lines.push_back({*t, number, name, std::move(args)});
    }
    return {std::move(script), {}};
}

ParsedScript Script::Load(const std::filesystem::path& file, const ScriptCommands& commands) {
    if (file == "-") return Read(std::cin, StandardInputName, commands);
    // Anything readable but a folder: a file, a named pipe, a process substitution.
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(file, ec)) in.open(file, std::ios::binary);
    if (!in) return {std::nullopt, "cannot read the script '" + file.string() + "'"};
    return Read(in, file.string(), commands);
}

ParsedScript Script::Read(std::istream& in, const std::string& name, const ScriptCommands& commands) {
    std::ostringstream text;
    // Reads to the end of the stream, so a pipe is parsed only once its writer has closed it.
    text << in.rdbuf();
    if (in.bad()) return {std::nullopt, "cannot read the script '" + name + "'"};
    return Parse(text.str(), name, commands);
}
