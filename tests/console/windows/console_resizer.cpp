// Resizes the console of the running tlvconfig.exe as a user resizing its window does: the
// shown screen buffer and its window take the size given, and the program gets the size event.
// Wine's console does not follow a resize of the terminal it draws on, so the end-to-end test
// resizes the terminal and then tells the console with this.
//
//   console_resizer COLUMNS ROWS
//
// It first waits until the program has taken every event already in the console's input, so
// keys typed before the resize are read at the old size. Status 0 when done, 1 otherwise.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

DWORD program_id() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, L"tlvconfig.exe") == 0) found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

int fail(const char* what) {
    std::fprintf(stderr, "console_resizer: %s (error %lu)\n", what, GetLastError());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: console_resizer COLUMNS ROWS");
    const SHORT columns = static_cast<SHORT>(std::atoi(argv[1]));
    const SHORT rows = static_cast<SHORT>(std::atoi(argv[2]));
    const DWORD id = program_id();
    if (id == 0) return fail("tlvconfig.exe is not running");
    FreeConsole();
    if (!AttachConsole(id)) return fail("cannot attach to the program's console");
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE shown = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE || shown == INVALID_HANDLE_VALUE) return fail("cannot open the console");
    for (int waited = 0;; waited += 20) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(input, &waiting)) return fail("cannot read the console input");
        if (waiting == 0) break;
        if (waited > 10'000) return fail("the program does not take its input");
        Sleep(20);
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(shown, &info)) return fail("cannot read the screen buffer");
    const COORD size{columns, rows};
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    // A window cannot be larger than its buffer: a growing buffer goes first, a shrinking one last.
    const bool grows = columns > info.dwSize.X || rows > info.dwSize.Y;
    if (grows && !SetConsoleScreenBufferSize(shown, size)) return fail("cannot grow the buffer");
    if (!SetConsoleWindowInfo(shown, TRUE, &window)) return fail("cannot set the window");
    if (!grows && !SetConsoleScreenBufferSize(shown, size)) return fail("cannot shrink the buffer");
    return 0;
}
