// A preloaded shim that makes every folder one without unnamed files, as vfat and some network
// and FUSE file systems are: an opening with O_TMPFILE fails with EOPNOTSUPP, so a new file
// takes the way of a private name. With TLV_SIGNAL_AT_FIRST_FSYNC set to a signal number, the
// first fsync of the process raises that signal first: for a new file, after its private name
// was made and written, before it takes its own name.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);
using Fsync = int (*)(int);

int open_at(const char* symbol, int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const auto real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, symbol));
    return real(folder, path, flags, mode);
}

mode_t mode_of(int flags, va_list arguments) {
    const bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return has_mode ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

}  // namespace

extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    return open_at("openat", folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    return open_at("openat64", folder, path, flags, mode);
}

extern "C" int fsync(int fd) {
    static bool raised = false;
    if (const char* signal_number = std::getenv("TLV_SIGNAL_AT_FIRST_FSYNC"); signal_number != nullptr && !raised) {
        raised = true;
        std::raise(std::atoi(signal_number));
    }
    const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}
