// Arbitrary documents into the reader of `set --json` and `new --json`, some padded to the
// cap or one byte past it: no crash; a document past the cap refused and read no further; a
// document that cannot be used gives no values; every value taken lies in its stored range
// and is exactly the number the document writes, and a number written whole (however it is
// written) in that range is taken; every message escaped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "model/catalogue.hpp"
#include "support/message_checks.hpp"
#include "tlvfile/json_values.hpp"

using namespace tlv;

namespace {

// The document itself, or padded with blanks to the cap or one byte past it, as the first
// byte says.
std::string document_of(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return "";
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int padding = data[0] % 4;
    if (padding >= 2 && text.size() <= json_document_cap) {
        text.append(json_document_cap - text.size() + (padding == 3 ? 1 : 0), ' ');
    }
    return text;
}

bool in_stored_range(int p, std::int64_t number) {
    if (parameter(p).kind == Kind::hexadecimal) return number >= 0 && number <= 65535;
    return number >= -32768 && number <= 32767;
}

// The number a JSON number's text writes, when it is a whole number and no further from 0
// than a million (which no stored number reaches), worked out digit by digit: the decimal
// point moved by the exponent, every digit after it a zero.
std::optional<std::int64_t> whole_number_written(std::string text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    long long exponent = 0;
    if (const auto e = text.find_first_of("eE"); e != std::string::npos) {
        const std::string written = text.substr(e + 1);
        text.erase(e);
        std::size_t i = 0;
        const bool down = i < written.size() && written[i] == '-';
        if (i < written.size() && (written[i] == '-' || written[i] == '+')) ++i;
        for (; i < written.size(); ++i) exponent = std::min(exponent * 10 + (written[i] - '0'), 100'000'000LL);
        if (down) exponent = -exponent;
    }
    long long point = static_cast<long long>(text.size());
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        point = static_cast<long long>(dot);
        text.erase(dot, 1);
    }
    point += exponent;  // where the decimal point falls among the digits
    const auto first = text.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    text.erase(0, first);
    point -= static_cast<long long>(first);
    for (long long i = std::max(point, 0LL); i < static_cast<long long>(text.size()); ++i) {
        if (text[static_cast<std::size_t>(i)] != '0') return std::nullopt;  // a fraction
    }
    if (point > 7) return negative ? -10'000'000 : 10'000'000;
    std::int64_t number = 0;
    for (long long i = 0; i < point; ++i) {
        number = number * 10 + (i < static_cast<long long>(text.size()) ? text[static_cast<std::size_t>(i)] - '0' : 0);
    }
    return negative ? -number : number;
}

// The top-level object's entries as written: for each key, its number's text, or that its
// value is no number.
class WrittenEntries : public nlohmann::json_sax<nlohmann::json> {
public:
    std::map<std::string, std::optional<std::string>> number_text;
    std::map<std::string, int> times;

    bool null() override { return other(); }
    bool boolean(bool) override { return other(); }
    bool number_integer(number_integer_t value) override { return number(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return number(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& text) override { return number(text); }
    bool string(string_t&) override { return other(); }
    bool binary(binary_t&) override { return other(); }
    bool start_object(std::size_t) override { return other() && ++depth_ > 0; }
    bool end_object() override { return --depth_ >= 0; }
    bool start_array(std::size_t) override { return other() && ++depth_ > 0; }
    bool end_array() override { return --depth_ >= 0; }
    bool key(string_t& key) override {
        if (depth_ == 1) ++times[key_ = key];
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool number(const std::string& text) {
        if (depth_ == 1) number_text[key_] = text;
        return true;
    }
    bool other() {
        if (depth_ == 1) number_text[key_] = std::nullopt;
        return true;
    }
    std::string key_;
    int depth_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = document_of(data, size);
    std::istringstream in(text);
    const JsonValues read = read_json_values("-", {in});

    if (text.size() > json_document_cap) {
        if (read.trouble.find("too large") == std::string::npos) __builtin_trap();
        if (in.tellg() > static_cast<std::streamoff>(json_document_cap + 1)) __builtin_trap();
    }
    if (!fuzzing::safe_for_a_terminal(read.trouble)) __builtin_trap();
    for (const Refusal& refusal : read.problems) {
        if (!fuzzing::safe_for_a_terminal(refusal.line)) __builtin_trap();
        // A refused password is never repeated, not even for machines.
        if (refusal.name == parameter(1).short_name && !refusal.value.empty() && refusal.value != "******") {
            __builtin_trap();
        }
    }
    bool any = false;
    for (int p = 1; p <= parameter_count; ++p) {
        if (!read.value[p]) continue;
        any = true;
        if (p == 1 && read.value[p]->number != 0) __builtin_trap();
        if (p > 1 && !in_stored_range(p, read.value[p]->number)) __builtin_trap();
    }
    // One JSON object within the cap and without a NUL is never trouble; trouble gives no values.
    const nlohmann::json whole = nlohmann::json::parse(text, nullptr, false);
    if (!read.trouble.empty()) {
        if (any || !read.problems.empty()) __builtin_trap();
        const bool usable = text.size() <= json_document_cap && text.find('\0') == std::string::npos;
        if (usable && whole.is_object()) __builtin_trap();
        return 0;
    }

    // A document read without a word against it is one JSON object, and each value taken is
    // its key's number exactly (a number written with a fraction or an exponent included).
    if (whole.is_discarded()) {
        if (read.problems.empty()) __builtin_trap();
        return 0;
    }
    if (!whole.is_object()) __builtin_trap();

    // Each number given once for a parameter is taken exactly when it writes a whole number
    // in the stored range, as that number.
    WrittenEntries written;
    nlohmann::json::sax_parse(text, &written);
    for (const auto& [key, number_text] : written.number_text) {
        const int p = parameter_by_short_name(key);
        if (p <= 1 || written.times[key] != 1 || !number_text) continue;
        const std::optional<std::int64_t> number = whole_number_written(*number_text);
        const bool taken = number && in_stored_range(p, *number);
        if (read.value[p].has_value() != taken) __builtin_trap();
        if (taken && read.value[p]->number != *number) __builtin_trap();
    }
    if (!read.problems.empty()) return 0;
    for (const auto& [key, value] : whole.items()) {
        const int p = parameter_by_short_name(key);
        if (p == 0) continue;
        if (!read.value[p]) __builtin_trap();
        if (p == 1) {
            if (!value.is_string() || value.get<std::string>() != read.value[p]->password) __builtin_trap();
        } else if (!value.is_number() || value.get<double>() != static_cast<double>(read.value[p]->number)) {
            __builtin_trap();
        }
    }
    for (int p = 1; p <= parameter_count; ++p) {
        if (read.value[p] && !whole.contains(std::string(parameter(p).short_name))) __builtin_trap();
    }
    return 0;
}
