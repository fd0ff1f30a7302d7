// The common part of preloaded shims that step into the opening of files: the next definition
// of a function, and openat and openat64, which hand the opening with its mode to
// `shim::open_at`, defined by the one shim that includes this (each shim is a library of its own).
#pragma once

#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>

namespace shim {

// The definition of `symbol` that this shim stands before.
template <typename Function>
Function next(const char* symbol) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

using OpenAt = int (*)(int, const char*, int, ...);

// What the shim does with an opening, `symbol` naming the real function to call on.
int open_at(const char* symbol, int folder, const char* path, int flags, mode_t mode);

inline mode_t mode_of(int flags, va_list arguments) {
    const bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return has_mode ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

}  // namespace shim

extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = shim::mode_of(flags, arguments);
    va_end(arguments);
    return shim::open_at("openat", folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = shim::mode_of(flags, arguments);
    va_end(arguments);
    return shim::open_at("openat64", folder, path, flags, mode);
}
