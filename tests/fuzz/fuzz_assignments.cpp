// Arbitrary NAME=VALUE arguments (NUL-separated, as a command line cannot hold a NUL) into
// the reader of `set` and `new`: each argument taken or refused, never both; a later value
// for a parameter wins; a value is taken exactly when the screen's rules (written out here)
// take it, as the number its digits spell or the password as typed; every refusal escaped,
// the password never repeated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/cp437.hpp"
#include "model/answer_rules.hpp"
#include "model/catalogue.hpp"
#include "model/password_rule.hpp"
#include "support/message_checks.hpp"
#include "tlvfile/assignments.hpp"

using namespace tlv;

namespace {

std::vector<std::string> arguments_of(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    std::string argument;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(argument);
            argument.clear();
        } else {
            argument += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(argument);
    return arguments;
}

// The number the digits of the value spell, read here on their own: decimal, or for the
// hexadecimal parameter hexadecimal after an optional 0x.
long long number_spelled(int p, std::string value) {
    if (parameter(p).kind == Kind::hexadecimal) {
        if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) value.erase(0, 2);
        return std::stoll(value, nullptr, 16);
    }
    return std::stoll(value, nullptr, 10);
}

// Whether the value is one the screen takes, by the rules written out here: for a number
// one to `width` digits of its kind (the hexadecimal one after an optional 0x) inside its
// bounds; for the password six characters as typed, none of them a blank.
bool takes(int p, const std::string& value) {
    const Parameter& row = parameter(p);
    if (p == 1) {
        const auto typed = typed_text(value);
        if (!typed || typed->size() != 6) return false;
        return typed->find_first_of(std::string(" \0\xFF", 3)) == std::string::npos;
    }
    std::string digits = value;
    const bool hexadecimal = row.kind == Kind::hexadecimal;
    if (hexadecimal && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
    if (digits.empty() || digits.size() > static_cast<std::size_t>(row.width)) return false;
    if (digits.find_first_not_of(hexadecimal ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos) return false;
    const long long number = std::stoll(digits, nullptr, hexadecimal ? 16 : 10);
    return number >= (hexadecimal ? 0 : row.minimum) && number <= row.maximum;
}

// One argument on its own: exactly one value taken, or exactly one refusal.
void check_alone(const std::string& argument, const Assignments& alone) {
    int given = 0;
    for (int p = 1; p <= parameter_count; ++p) given += alone.given[p] ? 1 : 0;
    if (given + alone.problems.size() != 1) __builtin_trap();
    for (const Refusal& refusal : alone.problems) {
        if (!fuzzing::safe_for_a_terminal(refusal.line)) __builtin_trap();
        // A refused password is never repeated, not even for machines.
        if (parameter_named(refusal.name) == 1 && !refusal.value.empty() && refusal.value != "******") __builtin_trap();
    }
    // Taken exactly when the rules take it.
    const auto equals = argument.find('=');
    const int named = equals == std::string::npos ? 0 : parameter_named(argument.substr(0, equals));
    if (named != 0 && alone.given[named] != takes(named, argument.substr(equals + 1))) __builtin_trap();
    for (int p = 1; p <= parameter_count; ++p) {
        if (!alone.given[p]) continue;
        const std::string value = argument.substr(equals + 1);
        const TakenValue& taken = alone.value[p];
        if (p == 1) {
            // As typed: its code page 437 form, letters in upper case.
            const auto typed = typed_text(value);
            if (!typed || taken.password != typed_case(Kind::text, *typed)) __builtin_trap();
            if (!password_rule_no_blank_byte(taken.password)) __builtin_trap();
            continue;
        }
        const Parameter& row = parameter(p);
        if (value.find_first_not_of(row.kind == Kind::hexadecimal ? "0123456789abcdefABCDEFxX" : "0123456789") !=
            std::string::npos) {
            __builtin_trap();
        }
        if (!within_bounds(row, taken.number) || number_spelled(p, value) != taken.number) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return -1;
    const std::vector<std::string> arguments = arguments_of(data, size);
    const Assignments all = read_assignments(arguments);

    // The arguments together: the refusals of each in order, and the last value given for each
    // parameter.
    Assignments expected;
    for (const std::string& argument : arguments) {
        const Assignments alone = read_assignments({argument});
        check_alone(argument, alone);
        expected.problems.insert(expected.problems.end(), alone.problems.begin(), alone.problems.end());
        expected = merged(expected, alone);
    }
    if (all.problems.size() != expected.problems.size()) __builtin_trap();
    for (std::size_t i = 0; i < all.problems.size(); ++i) {
        if (all.problems[i].line != expected.problems[i].line) __builtin_trap();
    }
    for (int p = 1; p <= parameter_count; ++p) {
        if (all.given[p] != expected.given[p]) __builtin_trap();
        if (!all.given[p]) continue;
        if (all.value[p].password != expected.value[p].password || all.value[p].number != expected.value[p].number) {
            __builtin_trap();
        }
    }
    return 0;
}
