// Moving the configuration between config.tlv and the sixteen value texts.
#pragma once

#include <string>

#include "config_file/configuration_file.hpp"
#include "config_file/record_codec.hpp"
#include "config_file/record_layout.hpp"
#include "console/console.hpp"
#include "model/program_state.hpp"

namespace tlv {

// A value text into its field of an open record file's buffer, as a save writes it.
void store_value_text(RecordFile& file, const RecordField& field, const std::string& text);

// Opens the file, creating it when missing, and reads record 1.
void open_configuration(Console& console, ConfigurationFile& file);
// Value texts from the record, or all defaults when the file is new; blank where the record
// could not be read, for values that are not known. Nothing counts as typed any more.
void fill_value_texts(ProgramState& state, const ConfigurationFile& file);
// The record written at byte 0 and flushed, the file closed. A value the user typed is stored
// as it was checked; one not typed keeps the bytes it was loaded from; where those are not
// known, a blank value leaves its field as the file holds it.
void save_configuration(ConfigurationFile& file, const ProgramState& state);
// The refusal closes the file, shows its answer, then removes the file when it is new; the
// answer stands between the two.
void close_configuration(ConfigurationFile& file);
void remove_new_configuration(ConfigurationFile& file);
// For a run that ends without either ending: closes the file and removes it when this run
// created it and wrote nothing to it, so that no empty file is left behind.
void abandon_configuration(ConfigurationFile& file);

}  // namespace tlv
