// A process that crashes while the new record file it made is still open, under the guard
// of the command-line program ("command-line") or of the full-screen one ("full-screen"):
// for the test that a crash leaves no empty new file behind.
#include <windows.h>

#include <string>

#include "console/windows/windows_signals.hpp"
#include "system/process_guard.hpp"
#include "system/record_file.hpp"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string guard = argv[1];
    if (guard == "command-line") {
        tlv::guard_command_line_process();
    } else if (guard == "full-screen") {
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        GetConsoleMode(input, &mode);
        tlv::guard_against_crash(input, mode, GetStdHandle(STD_OUTPUT_HANDLE));
    } else {
        return 2;
    }
    // No report dialogue and no debugger: the crash only ends the process.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    tlv::RecordFile made = tlv::FileServices{argv[2]}.open_record_file("config.tlv", 36);
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 0;
}
