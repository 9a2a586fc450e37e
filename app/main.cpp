/*
 * Turns the command line and environment into options, then runs the program and returns its exit
 * code.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/Options.h"
#include "app/Program.h"
#include "app/WindowModule.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = ParseOptions(args, [](const char* name) { return std::getenv(name); });
    // Must come before any use of the options, which are absent when parsing failed.
    if (!parsed.options) {
        std::fprintf(stderr, "popit: %s\n", parsed.error.c_str());
        return Program::BadInput;
    }
    if (parsed.options->help || parsed.options->version) {
        std::fputs((parsed.options->help ? UsageText() : VersionText()).c_str(), stdout);
        return Program::Ok;
    }
    // Construction and the run share one handler, so an escaping standard exception becomes an
    // exit code.
    try {
        Program program(std::move(*parsed.options));
#ifdef POPIT_HAS_WINDOW
        // The factory is set before Run, and nothing is loaded until a window is asked for.
        program.SetWindowFactory(WindowModule::Factory());
#endif
        return program.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "popit: stopped by an unexpected error: %s\n", e.what());
        return Program::Failed;
    }
}
