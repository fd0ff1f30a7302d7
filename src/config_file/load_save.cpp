// Load and save of the configuration record.
#include "config_file/load_save.hpp"

#include "config_file/password_scrambling.hpp"
#include "config_file/record_layout.hpp"
#include "console/fault.hpp"
#include "console/text.hpp"

namespace tlv {

namespace {

RecordFile& open_file(const ProgramState& state) {
    // The opening failed earlier: there is nothing to write to, for the reason the user was
    // shown then (a file held by another program, say), not a failure of the device.
    if (state.configuration == nullptr) {
        throw Fault(state.opening_fault != 0 ? state.opening_fault : fault::device_fault);
    }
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

void store_value_text(RecordFile& file, const RecordField& field, const std::string& text) {
    if (field.parameter == 1) {
        std::string scrambled = text;
        scramble_password(scrambled);
        file.set_field(field.name, scrambled);
        return;
    }
    const bool hexadecimal = parameter(field.parameter).kind == Kind::hexadecimal;
    const std::int64_t value = text_number(hexadecimal ? "&h" + text : text);
    file.set_field(field.name, int16_bytes(static_cast<std::int16_t>(value)));
}

void open_configuration(Console& console, ProgramState& state) {
    try {
        state.configuration = &console.open_record_file(configuration_name, record_length);
    } catch (const Fault& failure) {
        // Nothing is open: the file is new when there is none to open.
        state.opening_fault = failure.fault_code;
        state.new_file = console.find_file(configuration_name).empty();
        throw;
    }
    RecordFile& file = *state.configuration;
    // New means made by this run: a file another program made first is an existing one.
    state.new_file = file.created();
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
        store_value_text(file, field, state.value_text[field.parameter]);
    }
    file.write_record(1);
    console.close_all_files();
}

void close_configuration(Console& console) { console.close_all_files(); }

void remove_new_configuration(const ProgramState& state) {
    // Only the exact file this run created, and only while its name still refers to it:
    // never a file of another letter case or one that another program put there.
    if (!state.new_file) return;
    if (state.configuration == nullptr) throw Fault(fault::file_not_found);  // none was made
    state.configuration->remove_created(false, false);
}

void abandon_configuration(Console& console, const ProgramState& state) {
    console.close_all_files_quietly();
    if (state.configuration != nullptr) state.configuration->remove_created(true, true);
}

}  // namespace tlv
