// Reading values from JSON with nlohmann/json's event parser, linear in the document, and
// judging them against the stored record.
#include "tlvfile/json_values.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "model/answer_rules.hpp"
#include "tlvfile/password_glyphs.hpp"
#include "tlvfile/text_escaping.hpp"

namespace tlv {

namespace {

using Json = nlohmann::json;

// Keys that show and check print which are not values: a printed object is taken back whole.
constexpr std::array<std::string_view, 9> passed_over{
    "file", "file_bytes", "out_of_bounds", "ok", "password_rule_broken", "length", "length_note", "fault", "finding"};

// Past every stored range, for a number too large to hold.
constexpr std::int64_t beyond_range = 65536;

// The range a stored number of parameter p may have: 16-bit signed, the hexadecimal one as
// its 16-bit pattern.
std::pair<std::int64_t, std::int64_t> stored_range(int p) {
    if (parameter(p).kind == Kind::hexadecimal) return {0, 65535};
    return {-32768, 32767};
}

std::string source_name(const std::string& source) {
    return source == "-" ? "standard input" : escaped_text(source);
}

// A number's text read exactly, as decimal digits: its whole value when it has no fraction
// (capped at beyond_range either way), nothing when it has one however small.
std::optional<std::int64_t> exact_whole(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    const std::size_t e = text.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        const bool down = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        for (const char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000LL);
        if (down) exponent = -exponent;
        text = text.substr(0, e);
    }
    const std::size_t point = text.find('.');
    std::string digits(text.substr(0, point));
    if (point != std::string_view::npos) {
        digits += text.substr(point + 1);
        exponent -= static_cast<long long>(text.size() - point - 1);
    }
    // Digits past the units place must all be zero.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    digits.erase(0, first);
    while (exponent < 0 && !digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (exponent < 0) return std::nullopt;
    if (static_cast<long long>(digits.size()) + exponent > 6) return negative ? -beyond_range : beyond_range;
    std::int64_t value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    for (long long i = 0; i < exponent; ++i) value *= 10;
    value = std::min(value, beyond_range);
    return negative ? -value : value;
}

// The events of one document: the top-level object's keys and their values, each judged as
// it comes; anything below the top level is only counted through.
class ValuesReader : public nlohmann::json_sax<Json> {
public:
    explicit ValuesReader(std::string name) : name_(std::move(name)) {}

    JsonValues result;

    bool null() override { return scalar_refused(); }
    bool boolean(bool) override { return scalar_refused(); }
    bool number_integer(number_integer_t value) override {
        return number(std::max<std::int64_t>(value, -beyond_range), std::to_string(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        return number(static_cast<std::int64_t>(std::min<number_unsigned_t>(value, beyond_range)),
                      std::to_string(value));
    }
    bool number_float(number_float_t, const string_t& text) override {
        if (!at_value()) return true;
        const std::optional<std::int64_t> whole = exact_whole(text);
        // As it was written: its floating form may be another number.
        const std::string shown = escaped_text(text);
        if (!whole) return refuse_number("takes a whole number, not " + shown);
        return number(*whole, shown);
    }
    bool string(string_t& text) override {
        if (!at_value()) return true;
        if (p_ == 1) {
            result.value[1] = JsonValue{0, text};
        } else if (p_ > 1) {
            refuse("takes a number");
        }
        return true;
    }
    bool binary(binary_t&) override { return scalar_refused(); }
    bool start_object(std::size_t) override { return start(); }
    bool end_object() override { return end(); }
    bool start_array(std::size_t) override { return start(); }
    bool end_array() override { return end(); }
    bool key(string_t& key) override {
        if (depth_ != 1) return true;
        key_ = key;
        p_ = 0;
        const std::string shown_key = name_ + ": " + escaped_text(key);
        if (!keys_.insert(key).second) {
            refuse("given more than once");
            p_ = -1;  // its value is not taken
            return true;
        }
        if (std::find(passed_over.begin(), passed_over.end(), key) != passed_over.end()) {
            p_ = -1;
            return true;
        }
        p_ = parameter_by_short_name(key);
        if (p_ == 0) {
            const std::string message = "no parameter has this short name";
            result.refusals.push_back({shown_key + ": " + message, key, "", message});
            p_ = -1;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& failure) override {
        // A number past any range, as the value of a key: that key's number is refused.
        if (failure.id == 406 && depth_ == 1 && p_ > 1) {
            refuse_number("takes a stored number, " + range_text() + ", not " + escaped_text(token));
        } else if (failure.id == 406 && depth_ == 1 && p_ == 1) {
            refuse("takes a string");
        } else if (!(failure.id == 406 && depth_ == 1 && p_ < 0)) {
            result.usage_error = name_ + ": not JSON: " + escaped_text(failure.what());
            return false;
        }
        // The parser cannot go on past it; the problem named is reason enough to write nothing.
        return false;
    }

private:
    bool at_value() const { return depth_ == 1; }
    bool start() {
        if (depth_ == 1) structure_refused();
        ++depth_;
        return true;
    }
    bool end() {
        --depth_;
        return true;
    }
    bool scalar_refused() {
        if (!at_value()) return true;
        structure_refused();
        return true;
    }
    void structure_refused() {
        if (p_ == 1) refuse("takes a string");
        if (p_ > 1) refuse("takes a number");
    }
    std::string range_text() const {
        const auto [least, most] = stored_range(p_);
        return std::to_string(least) + " to " + std::to_string(most);
    }
    bool number(std::int64_t value, const std::string& shown) {
        if (!at_value()) return true;
        if (p_ == 1) {
            refuse("takes a string");
            return true;
        }
        if (p_ < 0) return true;
        const auto [least, most] = stored_range(p_);
        if (value < least || value > most) return refuse_number("takes a stored number, " + range_text() + ", not " + shown);
        result.value[static_cast<std::size_t>(p_)] = JsonValue{value, ""};
        return true;
    }
    bool refuse_number(const std::string& why) {
        if (p_ == 1) {
            refuse("takes a string");
        } else if (p_ > 1) {
            refuse(why);
        }
        return true;
    }
    void refuse(const std::string& why) {
        result.refusals.push_back({name_ + ": " + escaped_text(key_) + ": " + why, key_, p_ == 1 ? std::string(password_mask) : "", why});
    }

    std::string name_;
    std::string key_;
    int p_ = -1;  // the parameter of the key whose value comes next; -1 for a value passed over
    int depth_ = 0;  // 1 inside the top-level object
    std::unordered_set<std::string> keys_;
};

// Up to the cap and one byte more, so that a larger document is known as one.
std::string read_to_cap(std::istream& in, bool& failed) {
    std::string text;
    char buffer[4096];
    while (text.size() <= json_document_cap) {
        const std::size_t want = std::min(sizeof buffer, json_document_cap + 1 - text.size());
        in.read(buffer, static_cast<std::streamsize>(want));
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    failed = in.bad();
    return text;
}

// The document on standard input, or nothing with the reason in `why` (said after the name).
std::optional<std::string> standard_input_text(const StandardInput& standard_input, bool& failed, std::string& why) {
    if (standard_input.terminal) {
        why = "a terminal, not a JSON document; give it through a pipe or a file";
        return std::nullopt;
    }
    try {
        return read_to_cap(standard_input.stream, failed);
    } catch (const std::ios_base::failure&) {
        failed = true;
    }
    return "";
}

// The document of the file named, the same way.
std::optional<std::string> file_text(const std::string& source, bool& failed, std::string& why) {
    const std::filesystem::path path(std::u8string(source.begin(), source.end()));
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        why = "cannot be read: a folder, not a JSON document";
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::string("cannot be read: ") + (errno != 0 ? std::strerror(errno) : "cannot be opened");
        return std::nullopt;
    }
    try {
        return read_to_cap(in, failed);
    } catch (const std::exception&) {
        // A read the stream library gives up on (a device, say) is a read that failed.
        failed = true;
    }
    return "";
}

// The document's text, or nothing with the reason in `why` (said after the name).
std::optional<std::string> text_of(const std::string& source, const StandardInput& standard_input, std::string& why) {
    bool failed = false;
    const std::optional<std::string> text =
        source == "-" ? standard_input_text(standard_input, failed, why) : file_text(source, failed, why);
    if (!text) return std::nullopt;
    if (failed) {
        why = "cannot be read: cannot be read to its end";
        return std::nullopt;
    }
    if (text->size() > json_document_cap) {
        why = "more than " + std::to_string(json_document_cap) + " bytes, too large for the values of one record";
        return std::nullopt;
    }
    return text;
}

JsonValues json_values_of(const std::string& text, const std::string& source) {
    const std::string name = source_name(source);
    ValuesReader reader(name);
    if (text.find('\0') != std::string::npos) {
        reader.result.usage_error = name + ": not JSON: it holds a NUL byte";
        return reader.result;
    }
    // The first byte that is not blank tells an object from anything else.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] != '{') {
        // Only a valid document is said to be no object; a broken one is not JSON.
        ValuesReader syntax(name);
        Json::sax_parse(text, &syntax);
        if (syntax.result.usage_error.empty()) syntax.result.usage_error = name + ": not one JSON object of values";
        syntax.result.refusals.clear();
        syntax.result.value = {};
        return syntax.result;
    }
    Json::sax_parse(text, &reader);
    if (!reader.result.usage_error.empty()) {
        reader.result.refusals.clear();
        reader.result.value = {};
    }
    return reader.result;
}

}  // namespace

JsonValues read_json_values(const std::string& source, const StandardInput& standard_input) {
    std::string why;
    const std::optional<std::string> text = text_of(source, standard_input, why);
    if (!text) {
        JsonValues result;
        result.usage_error = source_name(source) + ": " + why;
        return result;
    }
    return json_values_of(*text, source);
}

JsonEntries checked_entries(const JsonValues& json, const std::string& source) {
    JsonEntries entries;
    const std::string name = source_name(source);
    for (int p = 1; p <= parameter_count; ++p) {
        if (!json.value[p]) continue;
        JsonEntry& entry = entries[p].emplace();
        entry.as_written = *json.value[p];
        const Parameter& row = parameter(p);
        std::string shown = std::string(row.short_name);
        std::string value(password_mask);
        std::string problem;
        if (p == 1) {
            CheckedValue checked = check_value(p, entry.as_written.password);  // never repeated in a message
            problem = std::move(checked.problem);
            entry.taken = std::move(checked.value);
        } else {
            // Judged as the screen judges the number typed.
            problem = bounds_refusal(row, entry.as_written.number);
            entry.taken.number = static_cast<std::int16_t>(entry.as_written.number);
            value = std::to_string(entry.as_written.number);
            shown += " " + value;
        }
        if (!problem.empty()) entry.refusal = Refusal{name + ": " + shown + ": " + problem, std::string(row.short_name), value, problem};
    }
    return entries;
}

}  // namespace tlv
