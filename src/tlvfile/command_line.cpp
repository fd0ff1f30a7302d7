// The commands, options and arguments of tlvfile, and what a usage error says.
#include "tlvfile/command_line.hpp"

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "base/text_escaping.hpp"
#include "model/catalogue.hpp"
#include "model/version.hpp"
#include "tlvfile/exit_status.hpp"

namespace tlv {

namespace {

// The help fits a terminal of the usual width.
constexpr std::size_t help_width = 80;

constexpr const char* statuses_help =
    "Exit status: 0 done and all good; 1 a value breaks a rule (check), a folder\n"
    "holds another spelling of config.tlv, or a value given is refused (set, new);\n"
    "2 a usage error, a file that could not be read or written, or a folder that\n"
    "gave none (none in it, or it could not be read); 3 (set, new with --exit-code)\n"
    "all good and a file was written.";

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

// A file argument: an empty one would silently mean config.tlv here.
bool any_empty(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.empty()) return true;
    }
    return false;
}

constexpr const char* empty_name = "an empty file name names no file";

// One subcommand: its options read into its request, and what makes the request of what was
// read (a usage error's words, or "" and the request set).
struct Command {
    CLI::App* app;
    std::function<std::string(Request&)> finish;
};

// The files of a reading command: as arguments (unless they are its names), with -f, as
// trees with -r, or NUL-separated from a file or standard input.
void add_targets(CLI::App& command, TargetSelection& targets, bool positional) {
    const auto files_help = "files, or folders for the config.tlv in each, in the order given; -f may be repeated";
    if (positional) {
        command.add_option("FILE,-f,--file", targets.files, files_help);
    } else {
        // One name after each -f: the words after it are the command's own.
        command.add_option("-f,--file", targets.files, files_help)->allow_extra_args(false);
    }
    command.add_flag("-r,--recursive", targets.recursive,
                     "each folder for the config.tlv of it and of every folder below (none: the tree here)");
    command.add_option("--files0-from", targets.files0_from,
                       "the names of the files from F, each ended by a NUL (find -print0); - for standard input")
        ->option_text("F");
}

// What the targets given make a usage error of, or "".
std::string targets_usage_error(const TargetSelection& targets, const CLI::App& command) {
    if (any_empty(targets.files)) return empty_name;
    if (command.count("--files0-from") > 0) {
        if (targets.files0_from.empty()) return empty_name;
        if (!targets.files.empty()) return "file operands cannot be combined with --files0-from";
    }
    return "";
}

// --json and --json-lines, which exclude each other.
// The options of show, check and get: their files, their JSON forms and -0. `positional`:
// the files are its arguments.
void add_read_options(CLI::App& command, ReadOptions& options, bool positional, const std::string& json_help) {
    add_targets(command, options.targets, positional);
    CLI::Option* whole = command.add_flag("--json", options.json, json_help);
    command
        .add_flag("--json-lines", options.json_lines,
                  "print JSON Lines: one compact object a line for each file, as it is read")
        ->excludes(whole);
    command.add_flag("-0,--null", options.null_names,
                     "print each file's name as it is, ended by a NUL instead of \": \"");
    command.add_option("-j,--jobs", options.workers, "read N files at once (default: one a processor); 1: one at a time")
        ->option_text("N")
        ->check(CLI::Range(1u, 4096u));
}

// show and get show the password on request.
void add_show_password(CLI::App& command, ReadOptions& options) {
    command.add_flag("--show-password", options.show_password, "show the password instead of ******");
}

// What makes the request of a reading command: its targets, unless they are a usage error.
template <typename Reading>
std::function<std::string(Request&)> reading_finish(const CLI::App& command, std::shared_ptr<Reading> reading) {
    return [&command, reading](Request& request) {
        const std::string usage_error = targets_usage_error(reading->read.targets, command);
        if (usage_error.empty()) request = *reading;
        return usage_error;
    };
}

Command show_command(CLI::App& app, std::shared_ptr<ShowRequest> show) {
    CLI::App* command = app.add_subcommand("show", "print the sixteen values of files");
    add_read_options(*command, show->read, true, "print JSON: an object of the stored numbers, an array for several files");
    add_show_password(*command, show->read);
    command->footer(statuses_help);
    return {command, reading_finish(*command, show)};
}

Command check_command(CLI::App& app, std::shared_ptr<CheckRequest> check) {
    CLI::App* command = app.add_subcommand("check", "check that files keep the bounds and the password rule");
    add_read_options(*command, check->read, true, "print JSON: an object per file, an array for several files");
    command->footer(statuses_help);
    return {command, reading_finish(*command, check)};
}

Command get_command(CLI::App& app, std::shared_ptr<GetRequest> get) {
    CLI::App* command = app.add_subcommand("get", "print the values of the parameters named (none: all), one a line");
    add_read_options(*command, get->read, false,
                     "print one JSON object of the stored numbers, an array for several files");
    add_show_password(*command, get->read);
    command->add_option("NAME", get->names, "parameters, in the order wanted; none: all sixteen as name=value");
    command->footer(names_help());
    return {command, reading_finish(*command, get)};
}

// How long set and new may wait, for the whole run, for files another program holds locked.
void add_wait(CLI::App& command, double& seconds) {
    command.add_option("--wait", seconds, "wait up to SECONDS in all for files locked by another program (default 0)")
        ->option_text("SECONDS")
        ->check(CLI::NonNegativeNumber);
}

// The options of set and new: the JSON document of values, what --force forces, and what
// they say of each file.
void add_write_options(CLI::App& command, WriteOptions& options, const std::string& force_help,
                       const std::string& quiet_help) {
    command.add_option("--json", options.values.json,
                       "take the values of a JSON object as show --json prints it (- for standard input)");
    command.add_flag("--force", options.force, force_help);
    WriteOutput& output = options.output;
    command.add_flag("-n,--dry-run", output.dry_run, "write nothing; print what would change");
    command.add_flag("--diff", output.diff, "print each change as name: old -> new");
    command.add_flag("--json-lines", output.json_lines,
                     "print one JSON object a file: whether it was written and each change (nothing else)");
    command.add_flag("--exit-code", output.exit_code, "exit with status 3 when a file was written (or would be)");
    command.add_flag("--show-password", output.show_password, "show the password's change instead of ******");
    command.add_flag("-q,--quiet", output.quiet, quiet_help);
    add_wait(command, options.wait_seconds);
}

// What makes a usage error of the JSON document of set or new, or "".
std::string json_input_usage_error(const CLI::App& command, const std::string& json) {
    return command.count("--json") > 0 && json.empty() ? empty_name : "";
}

// set's files in the order given, with -f and as arguments without = alike; the arguments
// with = are its values.
std::vector<std::string> files_in_order(const CLI::App& command, const CLI::Option& argument,
                                        const std::vector<std::string>& arguments, std::vector<std::string>& values) {
    std::vector<std::string> files;
    const CLI::Option* file_option = command.get_option_no_throw("--file");
    std::size_t next_file = 0;
    std::size_t next_argument = 0;
    for (const CLI::Option* option : command.parse_order()) {
        if (option == file_option) files.push_back(file_option->results().at(next_file++));
        if (option != &argument) continue;
        const std::string& given = arguments.at(next_argument++);
        (given.find('=') == std::string::npos ? files : values).push_back(given);
    }
    return files;
}

Command set_command(CLI::App& app, std::shared_ptr<SetRequest> set) {
    CLI::App* command = app.add_subcommand("set", "write values into existing files");
    // Files and folders with -f, -r and --files0-from as the reading commands take them; the
    // arguments are NAME=VALUE or, without =, files and folders too, all in the order given.
    add_targets(*command, set->targets, false);
    add_write_options(*command, set->write, "write a file longer than a record (36 bytes) all the same",
                      "say nothing of a file's length or of an unchanged file");
    command->add_option("-j,--jobs", set->workers, "write N files at once (default: one a processor); 1: one at a time")
        ->option_text("N")
        ->check(CLI::Range(1u, 4096u));
    auto arguments = std::make_shared<std::vector<std::string>>();
    CLI::Option* argument = command->add_option(
        "ARGUMENT", *arguments, "NAME=VALUE (an argument with =), or a file or folder, in the order given with -f");
    command->footer(names_help());
    return {command, [command, set, arguments, argument](Request& request) {
                ValueArguments& values = set->write.values;
                set->targets.files = files_in_order(*command, *argument, *arguments, values.assignments);
                std::string usage_error = targets_usage_error(set->targets, *command);
                if (usage_error.empty()) usage_error = json_input_usage_error(*command, values.json);
                if (usage_error.empty() && values.assignments.empty() && values.json.empty()) {
                    usage_error = "set needs NAME=VALUE or --json";
                }
                if (usage_error.empty()) request = *set;
                return usage_error;
            }};
}

Command new_command(CLI::App& app, std::shared_ptr<NewRequest> create) {
    CLI::App* command = app.add_subcommand("new", "write a new file: the values given, the defaults for the rest");
    command->add_option("-f,--file", create->file, "the configuration file (default: config.tlv here, in any letter case)");
    add_write_options(*command, create->write, "replace the values of an existing file (none that hold them)",
                      "say nothing of the file's length or of an unchanged file");
    command->add_option("NAME=VALUE", create->write.values.assignments, "values; they win over the JSON's");
    command->footer(names_help());
    return {command, [command, create](Request& request) {
                std::string usage_error = command->count("--file") > 0 && create->file.empty() ? empty_name : "";
                if (usage_error.empty()) usage_error = json_input_usage_error(*command, create->write.values.json);
                if (usage_error.empty()) request = *create;
                return usage_error;
            }};
}

// A usage error: said with the way to the help, status 2.
ParsedCommandLine usage_error(const std::string& what, std::ostream& err) {
    err << "tlvfile: " << escaped_text(what) << "\n"
        << "Run 'tlvfile --help' for the commands and their options.\n";
    ParsedCommandLine parsed;
    parsed.finished_status = exit_status::usage_error;
    return parsed;
}

// The first word when it is no option and names no command: CLI11 would only say that a
// command is missing.
std::string unknown_command(int argc, const char* const* argv, const std::vector<Command>& commands) {
    if (argc < 2 || argv[1][0] == '-') return "";
    const std::string word = argv[1];
    for (const Command& command : commands) {
        if (command.app->get_name() == word) return "";
    }
    return "unknown command: " + word;
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Prints, checks and writes the configuration files of tlvconfig (config.tlv).", "tlvfile"};
    app.set_version_flag("--version", "tlvfile " + std::string(version));
    app.require_subcommand(1);
    app.footer(statuses_help);
    const std::vector<Command> commands{
        show_command(app, std::make_shared<ShowRequest>()),  check_command(app, std::make_shared<CheckRequest>()),
        get_command(app, std::make_shared<GetRequest>()),    set_command(app, std::make_shared<SetRequest>()),
        new_command(app, std::make_shared<NewRequest>()),
    };
    if (const std::string unknown = unknown_command(argc, argv, commands); !unknown.empty()) return usage_error(unknown, err);
    ParsedCommandLine parsed;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& failure) {
        if (failure.get_exit_code() != 0) return usage_error(failure.what(), err);
        app.exit(failure, out, err);  // --help or --version
        parsed.finished_status = exit_status::done;
        return parsed;
    }
    for (const Command& command : commands) {
        if (!command.app->parsed()) continue;
        const std::string what = command.finish(parsed.request);
        if (!what.empty()) return usage_error(what, err);
        break;
    }
    return parsed;
}

}  // namespace tlv
