// The end of a command-line run that printed: whether all of it reached standard output.
#pragma once

#include <string_view>

namespace tlv {

// Flushes what was printed (C and C++ streams); false, with "PROGRAM: standard output: why"
// on standard error, when some of it did not get there (a full disk, a closed descriptor),
// so that a cut-off listing never looks like a whole one.
bool output_written(std::string_view program);

}  // namespace tlv
