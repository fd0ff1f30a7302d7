// A preloaded shim that makes one chosen flush to the disk fail, as a failing disk would: with
// TLV_FAILING_FSYNC set to n, the nth fsync of the process fails with EIO, the others are real.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" int fsync(int fd) {
    static int calls = 0;
    const char* failing = std::getenv("TLV_FAILING_FSYNC");
    if (failing != nullptr && ++calls == std::atoi(failing)) {
        errno = EIO;
        return -1;
    }
    using Fsync = int (*)(int);
    const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}
