// Load and save of the configuration record.
#include "config_file/load_save.hpp"

#include "config_file/record_codec.hpp"

namespace tlv {

void fill_value_texts(ProgramState& state, const ConfigurationFile& file) {
    state.typed = {};
    if (file.is_new()) {
        state.value_text = default_value_texts(state.default_password);
    } else if (const std::optional<ConfigRecord> record = file.loaded_record()) {
        state.value_text = value_texts_of(*record);
    } else {
        state.value_text = {};  // not known
    }
}

void save_configuration(ConfigurationFile& file, const ProgramState& state) {
    const std::optional<ConfigRecord> loaded = file.loaded_record();
    ConfigRecord record = loaded.value_or(ConfigRecord{});
    FieldSet fields{};
    for (int p = 1; p <= parameter_count; ++p) {
        const TypedAnswer& typed = state.typed[p];
        fields[p] = true;
        // Not typed in a record that was read: the bytes it was loaded from, even where its
        // text shows them shortened.
        if (!typed.typed && loaded) continue;
        // A new file's defaults; a blank text is a value that is not known, and its field
        // stays as the file holds it.
        if (!typed.typed && state.value_text[p].empty()) {
            fields[p] = false;
            continue;
        }
        if (p == 1) {
            record.set_password(state.value_text[1]);
            continue;
        }
        // A typed number as it was checked; a default as its text reads.
        const std::int16_t number = typed.typed ? typed.number : number_of(p, state.value_text[p]);
        record.set_number(p, number);
    }
    file.save(record, fields);
}

}  // namespace tlv
