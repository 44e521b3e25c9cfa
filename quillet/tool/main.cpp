/*
 * Starts the command-line tool. It sends the first argument to a command function found through a
 * static name map, and handles help and version before that lookup. The exit status is 2 for usage
 * problems and 1 for a library error that escapes a command; otherwise it is the command's own
 * result.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ToolCommon.h"

namespace {

const char kUsage[] =
    "usage: quillet COMMAND [OPTIONS] FILE...\n"
    "\n"
    "commands:\n"
    "  roundtrip IN OUT                 load IN and save it to OUT\n"
    "  agenda [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--tsv] FILE...\n"
    "                                   events between two dates (default: today and the next 7 days)\n"
    "  alarms [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--tsv] FILE...\n"
    "                                   reminders that fire between two dates\n"
    "  todos [--tsv] FILE...            the to-dos of the files\n"
    "  stats [--tsv] FILE...            how many events, to-dos, alarms, time zones and other\n"
    "                                   components each file holds\n"
    "\n"
    "options:\n"
    "  --strict                         a file read with warnings is an error (exit status 1)\n"
    "  --help                           show this help\n"
    "  --version                        show the version\n";

using Command = int (*)(const std::vector<std::string>&);

const std::map<std::string, Command>& Commands() {
    // Built on the first call and shared by both lookups in main.
    static const std::map<std::string, Command> commands = {
        {"agenda", quillet::tool::RunAgenda},
        {"alarms", quillet::tool::RunAlarms},
        {"todos", quillet::tool::RunTodos},
        {"stats", quillet::tool::RunStats},
        {"roundtrip", quillet::tool::RunRoundtrip},
    };
    return commands;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0], the program name, is skipped.
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments, usage goes to stderr as an error, unlike --help, which prints it to
    // stdout with status 0.
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Help and version are recognised only as the first argument. After a command name they reach
    // ParseRangeOptions and fail as unknown options with status 2.
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("quillet %s\n", QUILLET_VERSION);
        return 0;
    }
    auto it = Commands().find(args[0]);
    if (it == Commands().end()) {
        std::fprintf(stderr, "quillet: unknown command '%s'\n\n%s", args[0].c_str(), kUsage);
        return 2;
    }
    // The command name is removed so the command sees only its options and files.
    args.erase(args.begin());
    try {
        return it->second(args);
    } catch (const quillet::tool::UsageError& e) {
        std::fprintf(stderr, "quillet: %s\n\n%s", e.message.c_str(), kUsage);
        return 2;
    } catch (const quillet::LibraryError& e) {
        // An error that escapes a command has no file to name, so an empty file name is passed.
        std::fprintf(stderr, "quillet: %s\n", quillet::tool::ErrorText({}, e).c_str());
        return 1;
    }
}
