// The end of a command-line run that printed: whether all of it reached standard output.
#pragma once

#include <iosfwd>
#include <string_view>

namespace tlv {

// Flushes what was printed through C's standard output; false, with "PROGRAM: standard output:
// why" on standard error, when some of it did not get there (a full disk, a closed
// descriptor), so that a cut-off listing never looks like a whole one. Needs no C++ stream:
// a program that prints only through C's pulls in none.
bool output_written(std::string_view program);
// The same for a program that printed through `stream` (C++'s standard output) as well: the
// stream flushed first, and a fault it met counts.
bool output_written(std::string_view program, std::ostream& stream);
// The check both make, once what was printed before has been flushed: `printed_whole` says
// whether that went well, and errno is as that flush left it (0 before it).
bool output_reached(std::string_view program, bool printed_whole);

}  // namespace tlv
