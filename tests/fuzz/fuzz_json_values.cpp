// Arbitrary documents into the reader of `set --json` and `new --json`, some padded to the
// cap or one byte past it: no crash; a document past the cap refused and read no further; a
// document that cannot be used gives no values; every value taken lies in its stored range
// and is exactly the number the document writes; every message escaped.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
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
