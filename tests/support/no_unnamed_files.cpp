// A preloaded shim that makes every folder one without unnamed files, as vfat and some network
// and FUSE file systems are: an opening with O_TMPFILE fails with EOPNOTSUPP, so a new file
// takes the way of a private name. With TLV_SIGNAL_AT_FIRST_FSYNC set to a signal number, the
// first fsync of the process raises that signal first: for a new file, after its private name
// was made and written, before it takes its own name. With TLV_MADE_AT_FIRST_FSYNC set to a
// name, that first fsync makes a file of that name in the current folder instead, as another
// program would in that moment. With TLV_CLASHING_PRIVATE_NAMES set to n, the first n exclusive
// creations of a private name (".tlv-new.…") find it taken, as when another run chose it. With
// TLV_PRIVATE_NAMES_LOG set to a path, each private name made is added to that file as a line,
// so that a test can tell that the new file went the way of a private name.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "open_shim.hpp"

namespace {

// Whether this exclusive creation of a private name is to find it taken.
bool clashes(const char* path, int flags) {
    static int clashed = 0;
    const char* wanted = std::getenv("TLV_CLASHING_PRIVATE_NAMES");
    if (wanted == nullptr || (flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL)) return false;
    if (std::strncmp(path, ".tlv-new.", 9) != 0 || clashed >= std::atoi(wanted)) return false;
    ++clashed;
    return true;
}

// Adds the private name just made to the log, when one is asked for.
void log_private_name(const char* path, int flags) {
    const char* log = std::getenv("TLV_PRIVATE_NAMES_LOG");
    if (log == nullptr || (flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL)) return;
    if (std::strncmp(path, ".tlv-new.", 9) != 0) return;
    const int kept = shim::next<shim::OpenAt>("openat")(AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (kept < 0) return;
    [[maybe_unused]] auto written = ::write(kept, path, std::strlen(path));
    written = ::write(kept, "\n", 1);
    ::close(kept);
}

}  // namespace

int shim::open_at(const char* symbol, int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (clashes(path, flags)) {
        errno = EEXIST;
        return -1;
    }
    const int opened = next<OpenAt>(symbol)(folder, path, flags, mode);
    if (opened >= 0) log_private_name(path, flags);
    return opened;
}

extern "C" int fsync(int fd) {
    static bool first = true;
    if (first) {
        first = false;
        if (const char* signal_number = std::getenv("TLV_SIGNAL_AT_FIRST_FSYNC")) std::raise(std::atoi(signal_number));
        if (const char* name = std::getenv("TLV_MADE_AT_FIRST_FSYNC")) {
            const int made = shim::next<shim::OpenAt>("openat")(AT_FDCWD, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (made >= 0) {
                [[maybe_unused]] auto ignored = ::write(made, "made meanwhile\n", 15);
                ::close(made);
            }
        }
    }
    return shim::next<int (*)(int)>("fsync")(fd);
}
