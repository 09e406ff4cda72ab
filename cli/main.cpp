// ovix: the command-line solver of the ovix LP/MIP library.

#include "ovixcli.h"

#include <algorithm>
#include <map>

using namespace ovixcli;

namespace {

// One line, whatever the message holds.
std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

// Each add function puts its subcommand on app and returns the Runner that carries it out, so the
// table must be worked through before parsing. The chosen Runner's result becomes the exit status.
int main(int argc, char **argv) {
    CLI::App app{"ovix " OVIX_VERSION " -- solves linear programs", "ovix"};
    app.set_version_flag("--version", "ovix " OVIX_VERSION);
    app.require_subcommand(1);
    app.footer("Run 'ovix COMMAND --help' for the options of a command.\n"
               "Exit status: 0 done (optimal, infeasible or unbounded), 1 library fault,\n"
               "2 bad usage or unreadable file, 3 stopped by a limit or numerical failure.");

    const std::pair<const char *, Runner (*)(CLI::App &)> table[] = {
        {"solve", add_solve_command}, {"info", add_info_command}, {"convert", add_convert_command}};
    std::map<std::string, Runner> commands;
    for (const auto &[name, add] : table) commands[name] = add(app);

    // CLI11 would report a missing command before an unknown word.
    if (argc >= 2 && argv[1][0] != '-' && commands.count(argv[1]) == 0) {
        std::fprintf(stderr, "ovix: unknown command '%s' (commands: solve, info, convert)\n",
                     argv[1]);
        return EXIT_USAGE;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // CLI11 reports help and version requests as exceptions too, with exit code 0, and
        // app.exit prints their text. Real parse errors return EXIT_USAGE instead of CLI11's own
        // codes.
        if (e.get_exit_code() == 0) return app.exit(e); // --help, --version
        std::fprintf(stderr, "ovix: %s\n", one_line(e.what()).c_str());
        return EXIT_USAGE;
    }
    try {
        // A parse that succeeds has exactly one subcommand, so front() is valid. Its name must
        // equal the table's key, or at() throws std::out_of_range, which neither handler here
        // catches.
        return commands.at(app.get_subcommands().front()->get_name())();
    } catch (const UsageError &e) {
        // Output already buffered goes out first, so the error follows it when both streams share
        // a terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "ovix: %s\n", one_line(e.what()).c_str());
        if (auto *model = dynamic_cast<const ModelError *>(&e); model && !model->context.empty())
            std::fprintf(stderr, "%s\n", model->context.c_str());
        return EXIT_USAGE;
    }
}
