// Load and save of the configuration record.
#include "config_file/load_save.hpp"

#include "config_file/record_codec.hpp"

namespace tlv {

namespace {

// The bytes parameter p is saved as, or nothing to leave the field as the file holds it.
std::optional<std::string> field_to_save(const std::optional<std::string>& loaded, const ProgramState& state,
                                         int p) {
    const TypedAnswer& typed = state.typed[p];
    if (typed.typed) return p == 1 ? password_bytes(state.value_text[1]) : number_bytes(typed.number);
    // Not typed: the bytes it was loaded from, even where its text shows them shortened.
    if (loaded) {
        const FieldPlace place = field_place(p);
        return loaded->substr(place.offset, place.width);
    }
    // A new file's defaults; a blank text is a value that is not known.
    if (!state.value_text[p].empty()) return field_bytes(p, state.value_text[p]);
    return std::nullopt;
}

}  // namespace

void store_value_text(RecordFile& file, const RecordField& field, const std::string& text) {
    file.set_field(field.name, field_bytes(field.parameter, text));
}

void open_configuration(Console& console, ConfigurationFile& file) { file.open(console); }

void fill_value_texts(ProgramState& state, const ConfigurationFile& file) {
    state.typed = {};
    if (file.is_new()) {
        state.value_text = default_value_texts(state.default_password);
    } else if (const std::optional<std::string> record = file.loaded_record()) {
        state.value_text = value_texts_of(*record);
    } else {
        state.value_text = {};  // not known
    }
}

void save_configuration(ConfigurationFile& file, const ProgramState& state) {
    const std::optional<std::string> loaded = file.loaded_record();
    FieldUpdates fields;
    for (int p = 1; p <= parameter_count; ++p) fields[p] = field_to_save(loaded, state, p);
    file.save(fields);
}

void close_configuration(ConfigurationFile& file) { file.close(); }

void remove_new_configuration(ConfigurationFile& file) { file.remove_if_new(); }

void abandon_configuration(ConfigurationFile& file) { file.abandon(); }

}  // namespace tlv
