// Moving the configuration between config.tlv and the sixteen value texts.
#pragma once

#include "config_file/configuration_file.hpp"
#include "model/program_state.hpp"

namespace tlv {

// Value texts from the record, or all defaults when the file is new; blank where the record
// could not be read, for values that are not known. Nothing counts as typed any more.
void fill_value_texts(ProgramState& state, const ConfigurationFile& file);
// The record written at byte 0 and flushed, the file closed. A value the user typed is stored
// as it was checked; one not typed keeps the bytes it was loaded from; where those are not
// known, a blank value leaves its field as the file holds it.
void save_configuration(ConfigurationFile& file, const ProgramState& state);

}  // namespace tlv
