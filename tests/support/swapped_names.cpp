// A preloaded shim that swaps a file for another under its name at a chosen moment, as another
// program might: with TLV_SWAPPED_NAME set to a name in the current folder and TLV_SWAP_AT to
// "open" (the first opening of that name, after it was looked at) or "lock" (the first flock
// of the process, after the opening), the file is renamed to NAME.moved and a new file holding
// "swapped in" takes the name.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

OpenAt real_openat() { return reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat")); }

// Once per process, at the moment asked for.
void swap_at(const char* moment) {
    static bool swapped = false;
    const char* name = std::getenv("TLV_SWAPPED_NAME");
    const char* wanted = std::getenv("TLV_SWAP_AT");
    if (swapped || name == nullptr || wanted == nullptr || std::strcmp(wanted, moment) != 0) return;
    swapped = true;
    if (std::rename(name, (std::string(name) + ".moved").c_str()) != 0) return;
    const int made = real_openat()(AT_FDCWD, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (made < 0) return;
    [[maybe_unused]] auto ignored = ::write(made, "swapped in\n", 11);
    ::close(made);
}

int open_at(const char* symbol, int folder, const char* path, int flags, mode_t mode) {
    const char* name = std::getenv("TLV_SWAPPED_NAME");
    if (name != nullptr && std::strcmp(path, name) == 0) swap_at("open");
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

extern "C" int flock(int fd, int operation) {
    swap_at("lock");
    using Flock = int (*)(int, int);
    return reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"))(fd, operation);
}
