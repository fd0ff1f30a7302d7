// Printing the values of parameters, file by file as each is read.
#include "tlvfile/get.hpp"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "tlvfile/assignments.hpp"
#include "tlvfile/exit_status.hpp"
#include "tlvfile/json_file_name.hpp"
#include "tlvfile/json_output.hpp"
#include "tlvfile/password_glyphs.hpp"
#include "tlvfile/target_file.hpp"
#include "tlvfile/target_reading.hpp"
#include "tlvfile/text_escaping.hpp"

namespace tlv {

namespace {

// The stored numbers as show --json holds them, so that the object can be given to set
// --json; the password only when it is to be shown, or as ****** where it has a place.
nlohmann::ordered_json values_object(const StoredRecord& stored, const std::vector<int>& wanted, bool show_password,
                                     bool masked_password) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const int p : wanted) {
        const std::string name(parameter(p).short_name);
        if (p == 1) {
            if (show_password) {
                object[name] = password_glyphs(stored.record.password());
            } else if (masked_password) {
                object[name] = "******";
            }
        } else if (parameter(p).kind == Kind::hexadecimal) {
            object[name] = static_cast<std::uint16_t>(stored.record.number(p));
        } else {
            object[name] = stored.record.number(p);
        }
    }
    return object;
}

// What a name that is no parameter's names on disk, if anything: get's files come with -f.
std::string_view place_named(const std::string& name) {
    const std::filesystem::path path = utf8_path(name);
    std::error_code ignored;
    if (std::filesystem::is_directory(std::filesystem::status(path, ignored))) return "a folder";
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored)) ? "a file" : "";
}

}  // namespace

int run_get(const GetRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
    std::vector<int> wanted;
    for (const std::string& name : request.names) {
        const int p = parameter_named(name);
        if (p == 0) {
            const std::string_view place = place_named(name);
            if (!place.empty()) {
                err << "tlvfile: " << escaped_text(name) << ": " << place
                    << ", not a parameter's name; a file or folder is given with -f\n";
                return exit_status::trouble;
            }
            err << "tlvfile: " << escaped_text(name) << ": no parameter is named so\n";
            return exit_status::trouble;
        }
        wanted.push_back(p);
    }
    const bool all = wanted.empty();
    if (all) {
        for (int p = 1; p <= parameter_count; ++p) wanted.push_back(p);
    }
    const TargetSelection& selection = request.targets;
    const bool several = several_targets(selection);
    JsonOutput json(out, json_form(request.json, request.json_lines, several));
    return read_each_target(selection, in, err, [&](const TargetRead& read) {
        if (told_without_values(read, json, err)) return exit_status::done;
        const TargetFile& target = read.target.file;
        if (json.active()) {
            nlohmann::ordered_json object = nlohmann::ordered_json::object();
            if (json.form() != JsonForm::one) put_file_name(object, target.given);
            object.update(values_object(*read.stored, wanted, request.show_password, json.form() == JsonForm::lines));
            json.put(object);
            return exit_status::done;
        }
        const std::string head = !several ? "" : request.null_names ? target.given + '\0' : target.shown + ": ";
        for (const int p : wanted) {
            out << head << (all ? std::string(parameter(p).short_name) + "=" : "")
                << shown_value(read.stored->record, p, request.show_password) << "\n";
        }
        return exit_status::done;
    });
}

}  // namespace tlv
