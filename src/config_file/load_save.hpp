// Moving the configuration between config.tlv and the sixteen value texts.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.hpp"
#include "model/program_state.hpp"

namespace tlv {

// The value text of parameter p for a stored value: its last `width` characters, the
// three-wide ones padded with blanks first, the hexadecimal one as four digits.
std::string value_text_of(int p, std::int16_t value);

// Value text p into its field of the record, as the save writes it: the password scrambled,
// the numbers as 16-bit integers.
void store_value_text(RecordFile& file, int p, const std::string& text);

// Notes whether the file exists, opens (creating) it, reads record 1 into loaded_text.
void open_configuration(Console& console, ProgramState& state);
// Value texts from the record, or all defaults when the file is new.
void fill_value_texts(ProgramState& state);
// The value texts back into the record, written at byte 0 and flushed; the file closed.
void save_configuration(Console& console, ProgramState& state);
// The refusal's two steps: close the file; then delete it when this run created it.
void close_configuration(Console& console);
void remove_new_configuration(Console& console, const ProgramState& state);
void discard_configuration(Console& console, ProgramState& state);
// For a run that ends without either ending: closes the file and removes it when this run
// created it and wrote nothing to it, so that no empty file is left behind.
void abandon_configuration(Console& console, const ProgramState& state);

}  // namespace tlv
