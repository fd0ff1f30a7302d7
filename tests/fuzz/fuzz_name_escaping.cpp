// Arbitrary bytes as a name: its escaped text sends a terminal nothing and gives the bytes
// back; its JSON, in both printed forms, gives the bytes back through "file" or "file_bytes".
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_escaping.hpp"
#include "support/message_checks.hpp"
#include "tlvfile/json_file_name.hpp"
#include "tlvfile/json_text.hpp"

using namespace tlv;

namespace {

// The bytes of base64 (RFC 4648, with padding); nothing for a text that is not such.
std::optional<std::string> bytes_of_base64(std::string_view text) {
    static constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            const bool last_group = i + 4 == text.size();
            if (c == '=' && last_group && k >= 2 && (k == 3 || text[i + 3] == '=')) {
                ++padding;
                group <<= 6;
                continue;
            }
            const auto digit = digits.find(c);
            if (digit == std::string_view::npos || padding > 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(digit);
        }
        out += static_cast<char>(group >> 16);
        if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(group & 0xFF);
    }
    return out;
}

// The name read back from a printed JSON object, as a program reading tlvfile's JSON would.
void check_json_gives_back(const std::string& printed, const std::string& name) {
    const nlohmann::json read = nlohmann::json::parse(printed, nullptr, false);
    if (read.is_discarded() || !read.is_object() || !read.contains("file")) __builtin_trap();
    if (!read["file"].is_string()) __builtin_trap();
    if (valid_utf8(name)) {
        if (read.contains("file_bytes") || read["file"].get<std::string>() != name) __builtin_trap();
        return;
    }
    if (!read.contains("file_bytes") || !read["file_bytes"].is_string()) __builtin_trap();
    if (bytes_of_base64(read["file_bytes"].get<std::string>()) != name) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);

    const std::string escaped = escaped_text(name);
    if (!fuzzing::safe_for_a_terminal(escaped)) __builtin_trap();
    if (fuzzing::unescaped(escaped) != name) __builtin_trap();

    nlohmann::ordered_json object;
    put_file_name(object, name);
    check_json_gives_back(json_text(object), name);
    check_json_gives_back(object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), name);
    return 0;
}
