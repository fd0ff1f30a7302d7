// Moving the configuration between config.tlv and the sixteen value texts.
#pragma once

#include <cstdint>
#include <string>

#include "config_file/record_layout.hpp"
#include "console/console.hpp"
#include "model/program_state.hpp"

namespace tlv {

// The value text of parameter p for a stored value: its last `width` characters, the
// three-wide ones padded with blanks first, the hexadecimal one as four digits.
std::string value_text_of(int p, std::int16_t value);

// A value text into its field of the record, as the save writes it: the password scrambled,
// the numbers as 16-bit integers.
void store_value_text(RecordFile& file, const RecordField& field, const std::string& text);

// Opens the file, creating it when missing (new_file then means this run made it), and
// reads record 1 into loaded_text.
void open_configuration(Console& console, ProgramState& state);
// Value texts from the record, or all defaults when the file is new.
void fill_value_texts(ProgramState& state);
// The value texts back into the record, written at byte 0 and flushed; the file closed.
void save_configuration(Console& console, ProgramState& state);
// The refusal closes the file, shows its answer, then removes the file when it is new; the
// answer stands between the two.
void close_configuration(Console& console);
void remove_new_configuration(const ProgramState& state);
// For a run that ends without either ending: closes the file and removes it when this run
// created it and wrote nothing to it, so that no empty file is left behind.
void abandon_configuration(Console& console, const ProgramState& state);

}  // namespace tlv
