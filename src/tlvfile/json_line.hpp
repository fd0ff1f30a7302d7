// A compact JSON object written straight into a text, for the JSON Lines of a fleet's files:
// byte for byte what json_line_text gives for the same object, as long as every text
// in it is valid UTF-8 (one that is not is left to that dump and its replacements), without
// building the object first.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tlv {

class JsonLine {
public:
    explicit JsonLine(std::string& out);
    JsonLine(const JsonLine&) = delete;
    JsonLine& operator=(const JsonLine&) = delete;

    void text(std::string_view key, std::string_view value);
    void number(std::string_view key, long long value);
    void texts(std::string_view key, std::span<const std::string_view> values);
    // The object closed; nothing may be put after.
    void close();

private:
    void key(std::string_view name);

    std::string& out_;
    bool first_ = true;
};

// The JSON string of a valid UTF-8 text, quotes and all, appended.
void put_json_string(std::string& out, std::string_view text);

}  // namespace tlv
