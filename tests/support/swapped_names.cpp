// A preloaded shim that swaps a file for another under its name at a chosen moment, as another
// program might: with TLV_SWAPPED_NAME set to a name in the current folder and TLV_SWAP_AT to
// "open" (the first opening of that name, after it was looked at) or "lock" (the first flock
// of the process, after the opening), the file is renamed to NAME.moved and a new file holding
// "swapped in" takes the name.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "open_shim.hpp"

namespace {

// Once per process, at the moment asked for.
void swap_at(const char* moment) {
    static bool swapped = false;
    const char* name = std::getenv("TLV_SWAPPED_NAME");
    const char* wanted = std::getenv("TLV_SWAP_AT");
    if (swapped || name == nullptr || wanted == nullptr || std::strcmp(wanted, moment) != 0) return;
    swapped = true;
    if (std::rename(name, (std::string(name) + ".moved").c_str()) != 0) return;
    const int made = shim::next<shim::OpenAt>("openat")(AT_FDCWD, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (made < 0) return;
    [[maybe_unused]] auto ignored = ::write(made, "swapped in\n", 11);
    ::close(made);
}

}  // namespace

int shim::open_at(const char* symbol, int folder, const char* path, int flags, mode_t mode) {
    const char* name = std::getenv("TLV_SWAPPED_NAME");
    if (name != nullptr && std::strcmp(path, name) == 0) swap_at("open");
    return next<OpenAt>(symbol)(folder, path, flags, mode);
}

extern "C" int flock(int fd, int operation) {
    swap_at("lock");
    return shim::next<int (*)(int, int)>("flock")(fd, operation);
}
