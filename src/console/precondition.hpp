// A caller's broken promise (a row off the screen, a parameter number outside the catalogue)
// is a programming error: it stops the run where it happened, in every build, instead of
// becoming a fault number that the user could do nothing about.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <source_location>

namespace tlv {

inline void expects(bool condition, const char* what,
                    const std::source_location where = std::source_location::current()) {
    if (condition) return;
    std::fprintf(stderr, "%s:%u: %s: broken precondition: %s\n", where.file_name(),
                 static_cast<unsigned>(where.line()), where.function_name(), what);
    std::abort();
}

}  // namespace tlv
