// Reading values from JSON with nlohmann/json, and judging them against the stored record.
#include "tlvfile/json_values.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <nlohmann/json.hpp>

#include "config_file/load_save.hpp"
#include "model/answer_rules.hpp"
#include "tlvfile/password_glyphs.hpp"
#include "tlvfile/shown_text.hpp"

namespace tlv {

namespace {

// Keys of the printed form that are not values.
constexpr std::array<std::string_view, 2> passed_over{"file", "out_of_bounds"};

// The range a stored number of parameter p may have: 16-bit signed, the hexadecimal one as
// its 16-bit pattern.
std::pair<std::int64_t, std::int64_t> stored_range(int p) {
    if (parameter(p).kind == Kind::hexadecimal) return {0, 65535};
    return {-32768, 32767};
}

std::string source_name(const std::string& source) {
    return source == "-" ? "standard input" : shown_text(source);
}

// A number entry, or why it is refused.
std::optional<std::int64_t> number_of(int p, const nlohmann::ordered_json& item, std::string& problem) {
    std::int64_t number = 0;
    if (item.is_number_integer()) {
        if (item.is_number_unsigned() && item.get<std::uint64_t>() > 65535) {
            number = 65536;  // outside every stored range
        } else {
            number = item.get<std::int64_t>();
        }
    } else if (item.is_number_float()) {
        const double value = item.get<double>();
        if (std::floor(value) != value) {
            problem = "takes a whole number, not " + shown_text(item.dump());
            return std::nullopt;
        }
        number = std::fabs(value) > 65536.0 ? 65536 : static_cast<std::int64_t>(value);
    } else {
        problem = "takes a number";
        return std::nullopt;
    }
    const auto [least, most] = stored_range(p);
    if (number < least || number > most) {
        problem = "takes a stored number, " + std::to_string(least) + " to " + std::to_string(most) + ", not " +
                  shown_text(item.dump());
        return std::nullopt;
    }
    return number;
}

// The document's text, or nothing with the reason in `why`.
std::optional<std::string> text_of(const std::string& source, std::istream& standard_input, std::string& why) {
    if (source == "-") return std::string(std::istreambuf_iterator<char>(standard_input), {});
    const std::filesystem::path path(std::u8string(source.begin(), source.end()));
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        why = "a folder, not a JSON document";
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = errno != 0 ? std::strerror(errno) : "cannot be opened";
        return std::nullopt;
    }
    try {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad()) return text;
    } catch (const std::exception&) {
        // A read the stream library gives up on (a device, say) is a read that failed.
    }
    why = "cannot be read to its end";
    return std::nullopt;
}

}  // namespace

JsonValues read_json_values(const std::string& source, std::istream& standard_input) {
    JsonValues result;
    const std::string name = source_name(source);
    std::string why;
    const std::optional<std::string> text = text_of(source, standard_input, why);
    if (!text) {
        result.trouble = name + ": cannot be read: " + why;
        return result;
    }
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(*text);
    } catch (const nlohmann::ordered_json::exception& failure) {  // a syntax error, a number past any range
        result.trouble = name + ": not JSON: " + shown_text(failure.what());
        return result;
    }
    if (!document.is_object()) {
        result.trouble = name + ": not one JSON object of values";
        return result;
    }
    for (const auto& [key, item] : document.items()) {
        if (std::find(passed_over.begin(), passed_over.end(), key) != passed_over.end()) continue;
        int p = 0;
        for (int q = 1; q <= parameter_count; ++q) {
            if (parameter(q).short_name == key) p = q;
        }
        const std::string shown_key = name + ": " + shown_text(key);
        if (p == 0) {
            result.problems.push_back(shown_key + ": no parameter has this short name");
            continue;
        }
        if (p == 1) {
            if (!item.is_string()) {
                result.problems.push_back(shown_key + ": takes a string");
                continue;
            }
            result.value[p] = JsonValue{0, item.get<std::string>()};
            continue;
        }
        std::string problem;
        const std::optional<std::int64_t> number = number_of(p, item, problem);
        if (!number) {
            result.problems.push_back(shown_key + ": " + problem);
            continue;
        }
        result.value[p] = JsonValue{*number, ""};
    }
    return result;
}

Assignments json_assignments(const JsonValues& json, const StoredValues* stored, const std::string& source) {
    Assignments result;
    const std::string name = source_name(source);
    for (int p = 1; p <= parameter_count; ++p) {
        if (!json.value[p]) continue;
        const JsonValue& entry = *json.value[p];
        const Parameter& row = parameter(p);
        const bool hexadecimal = row.kind == Kind::hexadecimal;
        if (stored != nullptr) {
            const bool same = p == 1 ? entry.password == password_glyphs(stored->password)
                              : hexadecimal ? entry.number == static_cast<std::uint16_t>(stored->value[p])
                                            : entry.number == stored->value[p];
            if (same) continue;  // kept as it is
        }
        CheckedValue checked;
        std::string shown = std::string(row.short_name);
        if (p == 1) {
            checked = check_value(p, entry.password);  // never repeated in a message
        } else {
            // The number as the screen would have it typed: decimal, or four hexadecimal digits.
            const std::string digits = hexadecimal ? value_text_of(p, static_cast<std::int16_t>(entry.number))
                                                   : std::to_string(entry.number);
            const AnswerCheck answer = check_answer(p, digits);
            checked = {answer.value_text, answer.message};
            shown += " " + std::to_string(entry.number);
        }
        if (!checked.problem.empty()) {
            result.problems.push_back(name + ": " + shown + ": " + checked.problem);
            continue;
        }
        result.value_text[p] = checked.value_text;
        result.given[p] = true;
    }
    return result;
}

}  // namespace tlv
