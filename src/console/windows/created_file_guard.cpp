// The created-file record for the crash and console-control handlers (its removal is the
// created-file cleanup of the ending-event registry): fixed storage, plain system calls, and
// one atomic state that the program's thread and a handler's thread take in turn.
#include "console/windows/created_file_guard.hpp"
#include "console/cleanup_registry.hpp"
#include "console/windows/ending_events.hpp"
#include "console/windows/native_file.hpp"

#include <atomic>
#include <cwchar>

namespace tlv::created_file_guard {

namespace {

enum class State {
    disarmed,  // nothing to remove: none made, written, or removed by the program
    held,      // the file is open through the remembered handle
    named,     // the handle is closed: the file is found by its name
    marked,    // a handler marked it for deletion through the handle
    busy,      // one side is using the record; the other waits
};

// A handler cannot reach an object, so the one record is file-wide.
struct Guard {
    wchar_t path[32768] = {};
    FileIdentity identity;
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::atomic<State> state{State::disarmed};
};
Guard guard;

// A handler gives up on a record the program's thread keeps busy that long: that thread may
// be the one that crashed.
constexpr int handler_tries = 1000;

// Takes the record for one side; the state it held, or `busy` when it was not given in time.
State take(int tries) noexcept {
    for (int i = 0; tries < 0 || i < tries; ++i) {
        State seen = guard.state.load();
        if (seen != State::busy && guard.state.compare_exchange_weak(seen, State::busy)) return seen;
        Sleep(i == 0 ? 0 : 1);
    }
    return State::busy;
}

// The program's own thread: waits as long as a handler is at it.
State take() noexcept { return take(-1); }

bool mark_for_deletion(HANDLE handle, bool deleted) noexcept {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

bool remove_through(HANDLE handle, const FileIdentity& identity, bool only_when_empty) noexcept {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) return false;
    const bool empty = information.nFileSizeHigh == 0 && information.nFileSizeLow == 0;
    const bool link = (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return identity_of(information) == identity && !link && (!only_when_empty || empty) && mark_for_deletion(handle, true);
}

bool remove_if_same(const std::filesystem::path& path, const FileIdentity& identity, bool only_when_empty) noexcept {
    const HANDLE named = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    const bool removed = remove_through(named, identity, only_when_empty);
    CloseHandle(named);
    return removed;
}

void arm(HANDLE handle, const std::filesystem::path& path, const FileIdentity& identity) noexcept {
    take();
    const std::wstring& name = path.native();
    // Too long to keep: nothing is removed on a crash.
    if (name.size() >= sizeof guard.path / sizeof guard.path[0]) {
        guard.state = State::disarmed;
        return;
    }
    std::wmemcpy(guard.path, name.c_str(), name.size() + 1);
    guard.identity = identity;
    guard.handle = handle;
    guard.state = State::held;
    cleanups::register_cleanup(cleanups::Cleanup::created_file, remove_if_untouched);
}

void written() noexcept {
    // Ctrl+C came between the check that the file was empty and this: the record is whole, so
    // the file stays, whichever way the run now ends.
    if (take() == State::marked) mark_for_deletion(guard.handle, false);
    guard.state = State::disarmed;
}

void closing() noexcept {
    const State seen = take();
    guard.state = seen == State::held ? State::named : seen == State::marked ? State::disarmed : seen;
}

void forget() noexcept {
    take();
    guard.state = State::disarmed;
}

void remove_if_untouched() noexcept {
    const State seen = take(handler_tries);
    if (seen == State::busy) return;
    State after = seen;
    if (seen == State::held && remove_through(guard.handle, guard.identity, true)) after = State::marked;
    if (seen == State::named && remove_if_same(guard.path, guard.identity, true)) after = State::disarmed;
    guard.state = after;
}

}  // namespace tlv::created_file_guard
