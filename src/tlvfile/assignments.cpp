// Checking NAME=VALUE arguments with the screen's rules and the screen's messages.
#include "tlvfile/assignments.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "base/cp437.hpp"
#include "base/text.hpp"
#include "model/answer_rules.hpp"
#include "model/password_rule.hpp"
#include "tlvfile/password_glyphs.hpp"
#include "tlvfile/file_paths.hpp"
#include "tlvfile/text_escaping.hpp"

namespace tlv {

namespace {

// Whether something holds the name (a file, a folder, a link), as a file argument would.
bool names_something(const std::string& argument) {
    // With an error code passed in, a failed lookup doesn't throw; it gives a status that exists()
    // takes as false. symlink_status looks at the link itself, so a link whose target is gone
    // still counts.
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(utf8_path(argument), ignored));
}

// What a field of the kind takes, for the message that refuses another character.
std::string_view characters_taken(Kind kind) {
    switch (kind) {
        case Kind::decimal: return "takes the digits 0 to 9 only";
        case Kind::hexadecimal: return "takes the hexadecimal digits 0 to 9 and A to F only";
        case Kind::text: break;
    }
    return "takes only characters that can be typed: printable, with a code page 437 form";
}

}  // namespace

CheckedValue check_value(int p, std::string_view value) {
    const Parameter& row = parameter(p);
    // The command line's hexadecimal may say so, as scripts write it.
    if (row.kind == Kind::hexadecimal && value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        value.remove_prefix(2);
    }
    if (value.empty()) return {{}, "an empty value is not taken"};
    const std::optional<std::string> typed = typed_text(value);
    if (!typed) return {{}, row.kind == Kind::text ? untyped_reason(value) : std::string(characters_taken(row.kind))};
    const std::string answer = typed_case(row.kind, *typed);
    for (const char c : answer) {
        if (!accepted_by_kind(row.kind, static_cast<unsigned char>(c))) {
            return {{}, std::string(characters_taken(row.kind))};
        }
    }
    if (p == 1 && !stored_password_rule(answer)) return {{}, std::string(password_rule_message)};
    if (answer.size() > static_cast<std::size_t>(row.width)) {
        return {{}, "takes at most " + std::to_string(row.width) + (row.width == 1 ? " digit" : " digits")};
    }
    AnswerCheck checked = check_answer(p, answer);
    if (!checked.accepted()) return {{}, std::move(checked.message)};
    if (p == 1) return {{std::move(checked.value_text), 0}, ""};
    return {{"", checked.number}, ""};
}

int parameter_named(std::string_view name) {
    // Numbers are compared as text, so "7" matches but "07" and "+7" fall through to the short
    // names.
    for (int p = 1; p <= parameter_count; ++p) {
        if (name == std::to_string(p)) return p;
    }
    // The short names are lower case.
    std::string lower(name);
    // Folds A to Z by hand, so the result doesn't hang on the locale and other bytes stay as they
    // are.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return parameter_by_short_name(lower);
}

Assignments read_assignments(const std::vector<std::string>& arguments) {
    Assignments result;
    for (const std::string& argument : arguments) {
        const auto equals = argument.find('=');
        if (equals == std::string::npos) {
            // A file or folder given where values go: say how it is given.
            const bool names_a_place = names_something(argument);
            const std::string message =
                std::string("not NAME=VALUE") + (names_a_place ? "; a file or folder is given with -f" : "");
            result.refusals.push_back({escaped_text(argument) + ": " + message, argument, "", message});
            continue;
        }
        const std::string name = argument.substr(0, equals);
        const int p = parameter_named(name);
        if (p == 0) {
            const std::string message = "no parameter is named " + escaped_text(name);
            result.refusals.push_back({escaped_text(argument) + ": " + message, name, argument.substr(equals + 1), message});
            continue;
        }
        // The password itself is never repeated in a message.
        const std::string shown = escaped_text(p == 1 ? name : argument);
        CheckedValue checked = check_value(p, std::string_view(argument).substr(equals + 1));
        if (!checked.problem.empty()) {
            const std::string value = p == 1 ? std::string(password_mask) : argument.substr(equals + 1);
            result.refusals.push_back(
                {shown + ": " + checked.problem, std::string(parameter(p).short_name), value, checked.problem});
            continue;
        }
        result.value[p] = std::move(checked.value);
        result.given[p] = true;
    }
    return result;
}

}  // namespace tlv
