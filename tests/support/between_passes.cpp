// A preloaded shim that holds a program still at a chosen moment and makes two files look
// alike. With TLV_STOP_AT_END_OF set to a file name, the process stops (SIGSTOP) once a read
// found the end of a file of that name and, with TLV_STOP_AFTER_READS set to a count, once
// that many reads of files named config.tlv gave bytes, whichever comes last: for set given
// its names in that file, after every file was read and before any is written, however far
// its walk of the names runs ahead of its readers. With
// TLV_SAME_NUMBER set to "A=B,C=D", a status that gives file number A gives B instead (and C
// gives D), as a file system that hands a freed number out again would: a file put in the
// place of another then shows the other's device and number, and only its birth tells it.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename Function>
Function real(const char* symbol) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

// The number a status is to give in place of `number`.
unsigned long long same_number(unsigned long long number) {
    const char* pairs = std::getenv("TLV_SAME_NUMBER");
    if (pairs == nullptr) return number;
    std::string text(pairs);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        const std::string pair = text.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos && std::stoull(pair.substr(0, equals)) == number) {
            return std::stoull(pair.substr(equals + 1));
        }
        at = end + 1;
    }
    return number;
}

// Whether the file open on `fd` has that name (its last part).
bool file_named(int fd, const char* name) {
    char link[4096];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(proc.c_str(), link, sizeof link - 1);
    if (length <= 0) return false;
    link[length] = '\0';
    const char* base = std::strrchr(link, '/');
    return std::strcmp(base == nullptr ? link : base + 1, name) == 0;
}

bool names_watched_file(int fd) {
    const char* watched = std::getenv("TLV_STOP_AT_END_OF");
    return watched != nullptr && file_named(fd, watched);
}

std::atomic<bool> names_ended{false};
std::atomic<unsigned long> files_read{0};
std::atomic<bool> stopped{false};

// Stops the process once both marks are passed, the first time only.
void stop_when_due() {
    const char* count = std::getenv("TLV_STOP_AFTER_READS");
    const unsigned long wanted = count == nullptr ? 0 : std::stoul(count);
    if (names_ended && files_read >= wanted && !stopped.exchange(true)) ::kill(::getpid(), SIGSTOP);
}

ssize_t counted_read(int fd, ssize_t got) {
    if (got > 0 && !stopped && std::getenv("TLV_STOP_AT_END_OF") != nullptr && file_named(fd, "config.tlv")) {
        ++files_read;
        stop_when_due();
    }
    return got;
}

}  // namespace

extern "C" ssize_t read(int fd, void* data, size_t size) {
    const ssize_t got = real<ssize_t (*)(int, void*, size_t)>("read")(fd, data, size);
    if (got == 0 && !stopped && names_watched_file(fd)) {
        names_ended = true;
        stop_when_due();
    }
    return counted_read(fd, got);
}

extern "C" ssize_t pread(int fd, void* data, size_t size, off_t offset) {
    return counted_read(fd, real<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, data, size, offset));
}

extern "C" ssize_t pread64(int fd, void* data, size_t size, off_t offset) {
    return counted_read(fd, real<ssize_t (*)(int, void*, size_t, off_t)>("pread64")(fd, data, size, offset));
}

extern "C" int fstat(int fd, struct stat* status) {
    const int done = real<int (*)(int, struct stat*)>("fstat")(fd, status);
    if (done == 0) status->st_ino = same_number(status->st_ino);
    return done;
}

extern "C" int fstatat(int folder, const char* name, struct stat* status, int flags) {
    const int done = real<int (*)(int, const char*, struct stat*, int)>("fstatat")(folder, name, status, flags);
    if (done == 0) status->st_ino = same_number(status->st_ino);
    return done;
}

extern "C" int statx(int folder, const char* name, int flags, unsigned int mask, struct statx* status) {
    const int done =
        real<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx")(folder, name, flags, mask, status);
    if (done == 0) status->stx_ino = same_number(status->stx_ino);
    return done;
}
