// A caller's broken promise (a row off the screen, a parameter number outside the catalogue)
// is a programming error: it stops the run where it happened, in every build, instead of
// becoming a fault number that the user could do nothing about.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tlv {

// The place of the call comes from the compiler (GCC and clang alike), as the default
// arguments are taken where the call stands.
inline void expects(bool condition, const char* what, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "%s:%d: broken precondition: %s\n", file, line, what);
    std::abort();
}

}  // namespace tlv
