// The "file" and "file_bytes" keys of the JSON forms.
#include "tlvfile/json_file_name.hpp"

#include "base/text_escaping.hpp"

namespace tlv {

std::string base64_of(std::string_view bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Without the unsigned casts a byte above 0x7F could be sign-extended and spill over the
        // group's other bits. "Ma" makes 0x4D6100, whose six-bit parts 19, 22 and 4 give "TWE",
        // then one "=".
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(group >> 18) & 0x3F];
        out += digits[(group >> 12) & 0x3F];
        out += left > 1 ? digits[(group >> 6) & 0x3F] : '=';
        out += left > 2 ? digits[group & 0x3F] : '=';
    }
    return out;
}

void put_file_name(nlohmann::ordered_json& object, std::string_view name) {
    // Broken bytes go in as they are: dump throws on them by default, so printing needs the
    // replace handler json_text and JsonOutput::put pass.
    object["file"] = std::string(name);
    if (!valid_utf8(name)) object["file_bytes"] = base64_of(name);
}

}  // namespace tlv
