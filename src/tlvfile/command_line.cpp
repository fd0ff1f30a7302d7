// The commands, options and arguments of tlvfile, and what a usage error says.
#include "tlvfile/command_line.hpp"

#include <CLI/CLI.hpp>

#include "model/catalogue.hpp"
#include "model/version.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/shown_text.hpp"

namespace tlv {

namespace {

// The help fits a terminal of the usual width.
constexpr std::size_t help_width = 80;

constexpr const char* statuses_help =
    "Exit status: 0 done and all good; 1 a value breaks a rule (check) or a value\n"
    "given is refused (set, new); 2 a usage error, a file that could not be read or\n"
    "written, or a folder that gave none (none in it, or it could not be read);\n"
    "3 (set, new with --exit-code) all good and a file was written.";

// The closing lines of the commands that take names: the names from the catalogue, the
// values and their number bases.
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
           "\nVALUE is taken as the screen takes it: info_rqr in hexadecimal, as the screen\n"
           "shows it (info_rqr=12C or info_rqr=0x12C is 012C). In JSON (--json) each value\n"
           "is the stored number itself, as show --json prints it: \"info_rqr\": 300 is 012C.\n\n" +
           std::string(statuses_help);
}

// The options of what set and new say of each file.
void add_write_output(CLI::App& command, WriteOutput& output) {
    command.add_flag("-n,--dry-run", output.dry_run, "write nothing; print what would change");
    command.add_flag("--diff", output.diff, "print each change as name: old -> new");
    command.add_flag("--json-lines", output.json_lines,
                     "print one JSON object a file: whether it was written and each change (nothing else)");
    command.add_flag("--exit-code", output.exit_code, "exit with status 3 when a file was written (or would be)");
    command.add_flag("--show-password", output.show_password, "show the password's change instead of ******");
}

// A file argument: an empty one would silently mean config.tlv here.
bool any_empty(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.empty()) return true;
    }
    return false;
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Prints, checks and writes the configuration files of tlvconfig (config.tlv).", "tlvfile"};
    app.set_version_flag("--version", "tlvfile " + std::string(version));
    app.require_subcommand(1);
    app.footer(statuses_help);

    const auto file_help = "the configuration file (default: config.tlv here, in any letter case)";
    const auto files_help = "files, or folders for the config.tlv in each, in the order given; -f may be repeated";
    const auto tree_help = "each folder for the config.tlv of it and of every folder below (none: the tree here)";
    const auto json_in_help = "take the values of a JSON object as show --json prints it (- for standard input)";

    ShowRequest show;
    CLI::App* show_command = app.add_subcommand("show", "print the sixteen values of files");
    show_command->add_option("FILE,-f,--file", show.files, files_help);
    show_command->add_flag("-r,--recursive", show.recursive, tree_help);
    show_command->add_flag("--json", show.json, "print JSON: an object of the stored numbers, an array for several files");
    show_command->add_flag("--show-password", show.show_password, "show the password instead of ******");
    show_command->footer(statuses_help);

    CheckRequest check;
    CLI::App* check_command = app.add_subcommand("check", "check that files keep the bounds and the password rule");
    check_command->add_option("FILE,-f,--file", check.files, files_help);
    check_command->add_flag("-r,--recursive", check.recursive, tree_help);
    check_command->add_flag("--json", check.json, "print JSON: an object per file, an array for several files");
    check_command->footer(statuses_help);

    GetRequest get;
    CLI::App* get_command = app.add_subcommand("get", "print the values of the parameters named, one a line");
    CLI::Option* get_file = get_command->add_option("-f,--file", get.file, file_help);
    get_command->add_flag("--json", get.json, "print one JSON object of the stored numbers");
    get_command->add_flag("--show-password", get.show_password, "show the password instead of ******");
    get_command->add_option("NAME", get.names, "one or more")->required();
    get_command->footer(names_help());

    SetRequest set;
    // Read back in the order given, once parsed: files and folders, and NAME=VALUE.
    std::vector<std::string> set_files;
    std::vector<std::string> set_arguments;
    CLI::App* set_command = app.add_subcommand("set", "write values into existing files");
    CLI::Option* set_file =
        set_command
            ->add_option("-f,--file", set_files,
                         "a file, or a folder for the config.tlv in it; may be repeated (a name with = is given so)")
            ->allow_extra_args(false);
    set_command->add_flag("-r,--recursive", set.recursive, tree_help);
    CLI::Option* set_json = set_command->add_option("--json", set.json, json_in_help);
    add_write_output(*set_command, set.output);
    set_command->add_flag("-q,--quiet", set.output.quiet, "say nothing of a file's length or of an unchanged file");
    CLI::Option* set_argument = set_command->add_option(
        "ARGUMENT", set_arguments, "NAME=VALUE (an argument with =), or a file or folder, in the order given with -f");
    set_command->footer(names_help());

    NewRequest create;
    CLI::App* new_command =
        app.add_subcommand("new", "write a new file: the values given, the defaults for the rest");
    CLI::Option* new_file = new_command->add_option("-f,--file", create.file, file_help);
    CLI::Option* new_json = new_command->add_option("--json", create.json, json_in_help);
    new_command->add_flag("--force", create.force, "replace the values of an existing file (none that hold them)");
    add_write_output(*new_command, create.output);
    new_command->add_flag("-q,--quiet", create.output.quiet, "say nothing of the file's length or of an unchanged file");
    new_command->add_option("NAME=VALUE", create.assignments, "values; they win over the JSON's");
    new_command->footer(names_help());

    ParsedCommandLine parsed;
    const auto usage_error = [&](const std::string& what) {
        err << "tlvfile: " << shown_text(what) << "\n"
            << "Run 'tlvfile --help' for the commands and their options.\n";
        parsed.finished_status = exit_status::trouble;
        return parsed;
    };
    // CLI11 would only say that a command is missing.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string word = argv[1];
        bool known = false;
        for (const CLI::App* command : {show_command, check_command, get_command, set_command, new_command}) {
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

    const char* empty_name = "an empty file name names no file";
    const auto empty = [](const CLI::Option* option, const std::string& value) {
        return option->count() > 0 && value.empty();
    };
    if (show_command->parsed()) {
        if (any_empty(show.files)) return usage_error(empty_name);
        parsed.request = show;
    } else if (check_command->parsed()) {
        if (any_empty(check.files)) return usage_error(empty_name);
        parsed.request = check;
    } else if (get_command->parsed()) {
        if (empty(get_file, get.file)) return usage_error(empty_name);
        parsed.request = get;
    } else if (set_command->parsed()) {
        // The files in the order given, with -f and as arguments alike; an argument with = is
        // an assignment, anything else a file or folder.
        std::size_t next_file = 0;
        std::size_t next_argument = 0;
        for (const CLI::Option* option : set_command->parse_order()) {
            if (option == set_file) set.files.push_back(set_file->results().at(next_file++));
            if (option != set_argument) continue;
            const std::string& argument = set_argument->results().at(next_argument++);
            (argument.find('=') == std::string::npos ? set.files : set.assignments).push_back(argument);
        }
        if (any_empty(set.files) || empty(set_json, set.json)) return usage_error(empty_name);
        if (set.assignments.empty() && set.json.empty()) return usage_error("set needs NAME=VALUE or --json");
        parsed.request = set;
    } else {
        if (empty(new_file, create.file) || empty(new_json, create.json)) return usage_error(empty_name);
        parsed.request = create;
    }
    return parsed;
}

}  // namespace tlv
