// The last word of a command-line run that cannot go on: an allocation that fails before
// main (while the libraries build their static objects) or while an exception is being made
// ends in std::terminate, which would abort. The user gets a fault line and a status instead.
#pragma once

#include <string_view>

namespace tlv {

// "PROGRAM: fault 7 (out of memory)" on standard error.
void say_out_of_memory(std::string_view program) noexcept;

// For a terminate handler: the fault line of the failure being handled (out of memory, or an
// unexpected failure), then the run ends at once with `status`, its cleanups run.
[[noreturn]] void say_last_word(std::string_view program, int status) noexcept;

}  // namespace tlv
