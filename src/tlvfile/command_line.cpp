// The commands, options and arguments of tlvfile, and what a usage error says.
#include "tlvfile/command_line.hpp"

#include <CLI/CLI.hpp>

#include "model/catalogue.hpp"
#include "model/version.hpp"
#include "tlvfile/exit_status.hpp"

namespace tlv {

namespace {

// The help fits a terminal of the usual width.
constexpr std::size_t help_width = 80;

// The closing lines of the help: the names from the catalogue, the values, the statuses.
std::string names_help() {
    std::string help = "NAME is a parameter's number 1-16 or its short name:";
    std::size_t line_start = 0;
    for (int p = 1; p <= parameter_count; ++p) {
        const std::string word = std::string(parameter(p).short_name) + (p < parameter_count ? "," : ".");
        if (help.size() - line_start + 1 + word.size() > help_width) {
            help += "\n";
            line_start = help.size();
        } else {
            help += " ";
        }
        help += word;
    }
    return help +
           "\nVALUE is taken as the screen takes it.\n"
           "Exit status: 0 done, 1 a problem with a file or a value, 2 a usage error, or a\n"
           "folder or tree that gave no file to read.";
}

// The -f and -r arguments of a command in the order given, or config.tlv here when none.
std::vector<TargetArgument> target_arguments(const CLI::App& command, const CLI::Option* files,
                                             const CLI::Option* trees) {
    std::vector<TargetArgument> arguments;
    std::size_t next_file = 0;
    std::size_t next_tree = 0;
    for (const CLI::Option* option : command.parse_order()) {
        if (option == files && next_file < files->results().size()) {
            arguments.push_back({files->results()[next_file++], false});
        } else if (option == trees && next_tree < trees->results().size()) {
            arguments.push_back({trees->results()[next_tree++], true});
        }
    }
    if (arguments.empty()) arguments.emplace_back();
    return arguments;
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Prints, checks and writes the configuration files of tlvconfig (config.tlv).", "tlvfile"};
    app.set_version_flag("--version", "tlvfile " + std::string(version));
    app.require_subcommand(1);
    app.footer(names_help());

    const auto file_help = "the configuration file (default: config.tlv here, in any letter case)";
    const auto files_help = "a file, or a folder for the file in it; repeatable";
    const auto tree_help = "the files of a folder and all below it; repeatable";
    std::vector<std::string> shown_files;
    std::vector<std::string> shown_trees;
    ShowRequest show;
    CLI::App* show_command = app.add_subcommand("show", "print the sixteen values of files");
    CLI::Option* show_files = show_command->add_option("-f,--file", shown_files, files_help)->allow_extra_args(false);
    CLI::Option* show_trees =
        show_command->add_option("-r,--recursive", shown_trees, tree_help)->allow_extra_args(false);
    show_command->add_flag("--json", show.json, "print one JSON object of the stored numbers");
    show_command->add_flag("--show-password", show.show_password, "show the password instead of ******");

    std::vector<std::string> checked_files;
    std::vector<std::string> checked_trees;
    CheckRequest check;
    CLI::App* check_command =
        app.add_subcommand("check", "check that files keep the bounds and the password rule");
    CLI::Option* check_files =
        check_command->add_option("-f,--file", checked_files, files_help)->allow_extra_args(false);
    CLI::Option* check_trees =
        check_command->add_option("-r,--recursive", checked_trees, tree_help)->allow_extra_args(false);

    WriteRequest set;
    CLI::App* set_command = app.add_subcommand("set", "write values into an existing file");
    set_command->add_option("-f,--file", set.file, file_help);
    set_command->add_option("NAME=VALUE", set.assignments, "one or more")->required();

    WriteRequest create;
    CLI::App* new_command =
        app.add_subcommand("new", "write a new file: the values given, the defaults for the rest");
    new_command->add_option("-f,--file", create.file, file_help);
    new_command->add_flag("--force", create.force, "replace the values of an existing file");
    new_command->add_option("NAME=VALUE", create.assignments, "any number");

    ParsedCommandLine parsed;
    const auto usage_error = [&](const std::string& what) {
        err << "tlvfile: " << what << "\n"
            << "Run 'tlvfile --help' for the commands and their options.\n";
        parsed.finished_status = exit_status::usage;
        return parsed;
    };
    // CLI11 would only say that a command is missing.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string word = argv[1];
        bool known = false;
        for (const CLI::App* command : {show_command, check_command, set_command, new_command}) {
            known = known || command->get_name() == word;
        }
        if (!known) return usage_error("unknown command: " + word);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& failure) {
        if (failure.get_exit_code() == 0) {  // --help or --version
            app.exit(failure, out, err);
            parsed.finished_status = exit_status::done;
            return parsed;
        }
        return usage_error(failure.what());
    }

    if (show_command->parsed()) {
        show.targets = target_arguments(*show_command, show_files, show_trees);
        parsed.request = show;
    } else if (check_command->parsed()) {
        check.targets = target_arguments(*check_command, check_files, check_trees);
        parsed.request = check;
    } else if (set_command->parsed()) {
        parsed.request = SetRequest{set};
    } else {
        parsed.request = NewRequest{create};
    }
    return parsed;
}

}  // namespace tlv
