// Writing a compact JSON object as nlohmann's dump writes it.
#include "tlvfile/json_line.hpp"

#include <array>
#include <charconv>

namespace tlv {

namespace {

// The escapes the dump writes by name; every other byte below 0x20 as \u00xx.
constexpr std::array<std::pair<char, std::string_view>, 7> named_escapes{{
    {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\f', "\\f"}, {'\r', "\\r"}, {'"', "\\\""}, {'\\', "\\\\"},
}};

void put_escaped(std::string& out, char c) {
    for (const auto& [byte, escape] : named_escapes) {
        if (c == byte) {
            out += escape;
            return;
        }
    }
    constexpr std::string_view digits = "0123456789abcdef";
    const auto code = static_cast<unsigned char>(c);
    out += "\\u00";
    out += digits[code >> 4];
    out += digits[code & 0x0F];
}

}  // namespace

void put_json_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t plain = 0;  // the start of the bytes copied as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        out.append(text, plain, i - plain);
        put_escaped(out, text[i]);
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
}

JsonLine::JsonLine(std::string& out) : out_(out) { out_ += '{'; }

void JsonLine::key(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    put_json_string(out_, name);
    out_ += ':';
}

void JsonLine::text(std::string_view key_name, std::string_view value) {
    key(key_name);
    put_json_string(out_, value);
}

void JsonLine::number(std::string_view key_name, long long value) {
    key(key_name);
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out_.append(digits.data(), end);
}

void JsonLine::texts(std::string_view key_name, std::span<const std::string_view> values) {
    key(key_name);
    out_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out_ += ',';
        put_json_string(out_, values[i]);
    }
    out_ += ']';
}

void JsonLine::close() { out_ += '}'; }

}  // namespace tlv
