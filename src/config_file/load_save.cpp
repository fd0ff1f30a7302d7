// Load and save of the configuration record.
#include "config_file/load_save.hpp"

#include "config_file/password_scrambling.hpp"
#include "config_file/record_layout.hpp"
#include "console/fault.hpp"
#include "console/text.hpp"

namespace tlv {

namespace {

constexpr std::string_view deletion_name = "CONFIG.TLV";

RecordFile& open_file(const ProgramState& state) {
    // The opening failed earlier: there is nothing to write to.
    if (state.configuration == nullptr) throw Fault(fault::device_fault);
    return *state.configuration;
}

}  // namespace

std::string value_text_of(int p, std::int16_t value) {
    const Parameter& row = parameter(p);
    const auto width = static_cast<std::size_t>(row.width);
    if (row.kind == Kind::hexadecimal) return right_text("0000" + hex_text(value), width);
    if (width == 3) return right_text("   " + number_text(value), width);
    return right_text(number_text(value), width);
}

void store_value_text(RecordFile& file, int p, const std::string& text) {
    const std::string_view field = field_of_parameter(p);
    if (p == 1) {
        std::string scrambled = text;
        scramble_password(scrambled);
        file.set_field(field, scrambled);
        return;
    }
    const bool hexadecimal = parameter(p).kind == Kind::hexadecimal;
    const std::int64_t value = text_number(hexadecimal ? "&h" + text : text);
    file.set_field(field, int16_bytes(static_cast<std::int16_t>(value)));
}

void open_configuration(Console& console, ProgramState& state) {
    state.new_file = console.find_file(configuration_name).empty();
    RecordFile& file = console.open_record_file(configuration_name, record_length);
    state.configuration = &file;
    file.map_fields(field_list());
    file.read_record(1);
    for (const auto& field : field_map) {
        if (field.parameter == 1) continue;  // the password stays raw in the record
        state.loaded_text[field.parameter] = value_text_of(field.parameter, bytes_int16(file.field(field.name)));
    }
}

void fill_value_texts(ProgramState& state) {
    std::string password = state.configuration ? state.configuration->field("password") : "";
    unscramble_password(password);
    state.value_text[1] = password;
    for (int p = 2; p <= parameter_count; ++p) state.value_text[p] = state.loaded_text[p];
    if (state.new_file) {
        state.value_text[1] = state.default_password;
        for (int p = 2; p <= parameter_count; ++p) state.value_text[p] = parameter(p).default_text;
    }
}

void save_configuration(Console& console, ProgramState& state) {
    RecordFile& file = open_file(state);
    for (const auto& field : field_map) {
        store_value_text(file, field.parameter, state.value_text[field.parameter]);
    }
    file.write_record(1);
    state.record_written = true;
    console.close_all_files();
}

void close_configuration(Console& console) { console.close_all_files(); }

void remove_new_configuration(Console& console, const ProgramState& state) {
    if (state.new_file) console.delete_file(deletion_name);
}

void discard_configuration(Console& console, ProgramState& state) {
    close_configuration(console);
    remove_new_configuration(console, state);
}

void abandon_configuration(Console& console, const ProgramState& state) {
    console.close_all_files_quietly();
    if (state.configuration != nullptr && state.configuration->created() && !state.record_written) {
        console.files().remove_quietly(state.configuration->name());
    }
}

}  // namespace tlv
