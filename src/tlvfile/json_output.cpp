// Streaming the JSON forms: the array laid out exactly as one dump of the whole would be.
#include "tlvfile/json_output.hpp"

#include <string>

#include "tlvfile/json_text.hpp"

namespace tlv {

namespace {

// An element of the array as json_text lays it out inside the array: each line indented by
// two more, no line feed after.
void put_indented(std::string& out, const std::string& text) {
    out += "  ";
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {  // the last byte is json_text's line feed
        out += text[i];
        if (text[i] == '\n') out += "  ";
    }
}

}  // namespace

void put_json(ToldText& told, JsonForm form, const nlohmann::ordered_json& object, std::string_view refused) {
    switch (form) {
        case JsonForm::none:
            told.err() += refused;
            return;
        case JsonForm::one:
            told.out(ToldWhen::first, json_text(object));
            told.err(ToldWhen::later, refused);
            break;
        case JsonForm::array:
            told.out(ToldWhen::first, "[\n");
            told.out(ToldWhen::later, ",\n");
            told.entry();
            put_indented(told.out(), json_text(object));
            return;
        case JsonForm::lines: {
            std::string& out = told.out();
            out += json_line_text(object);
            out += '\n';
            break;
        }
    }
    told.entry();
}

void close_json(ToldWriter& writer, JsonForm form) {
    if (form == JsonForm::array) writer.out() << (writer.any_entry() ? "\n]\n" : "[]\n");
}

bool JsonOutput::put(const nlohmann::ordered_json& object) {
    switch (form_) {
        case JsonForm::none: return false;
        case JsonForm::one:
            if (any_) return false;
            out_ << json_text(object);
            break;
        case JsonForm::array: {
            std::string element = any_ ? ",\n" : "[\n";
            put_indented(element, json_text(object));
            out_ << element;
            break;
        }
        case JsonForm::lines:
            out_ << json_line_text(object) << '\n';
            break;
    }
    any_ = true;
    return true;
}

JsonOutput::~JsonOutput() {
    if (form_ == JsonForm::array) out_ << (any_ ? "\n]\n" : "[]\n");
}

JsonForm json_form(bool json, bool json_lines, bool several) {
    if (json_lines) return JsonForm::lines;
    if (!json) return JsonForm::none;
    return several ? JsonForm::array : JsonForm::one;
}

}  // namespace tlv
