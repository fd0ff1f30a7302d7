// The created-file record for the crash and console-control handlers (its removal is the
// created-file cleanup of the ending-event registry): fixed storage, plain system calls, and
// one atomic state that the program's thread and a handler's thread take in turn.
#include "system/windows/created_file_guard.hpp"
#include "system/cleanup_registry.hpp"
#include "system/windows/ending_events.hpp"
#include "system/windows/native_file.hpp"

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

// A handler cannot reach an object, so the records are file-wide: the file this run created
// (removed only while empty), and the private name a new file is made under (removed
// whatever it holds).
struct Guard {
    explicit Guard(bool empty_only) : only_when_empty(empty_only) {}
    wchar_t path[32768] = {};
    FileIdentity identity;
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::atomic<State> state{State::disarmed};
    const bool only_when_empty;
};
Guard guard{true};
Guard private_guard{false};

// A handler gives up on a record the program's thread keeps busy that long: that thread may
// be the one that crashed.
constexpr int handler_tries = 1000;

// Takes the record for one side; the state it held, or `busy` when it was not given in time.
State take(Guard& record, int tries) noexcept {
    for (int i = 0; tries < 0 || i < tries; ++i) {
        State seen = record.state.load();
        if (seen != State::busy && record.state.compare_exchange_weak(seen, State::busy)) return seen;
        Sleep(i == 0 ? 0 : 1);
    }
    return State::busy;
}

// The program's own thread: waits as long as a handler is at it.
State take(Guard& record) noexcept { return take(record, -1); }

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

namespace {

void keep(Guard& record, HANDLE handle, const std::filesystem::path& path, const FileIdentity& identity) noexcept {
    take(record);
    const std::wstring& name = path.native();
    // Too long to keep: nothing is removed on a crash.
    if (name.size() >= sizeof record.path / sizeof record.path[0]) {
        record.state = State::disarmed;
        return;
    }
    std::wmemcpy(record.path, name.c_str(), name.size() + 1);
    record.identity = identity;
    record.handle = handle;
    record.state = State::held;
}

void closing(Guard& record) noexcept {
    const State seen = take(record);
    record.state = seen == State::held ? State::named : seen == State::marked ? State::disarmed : seen;
}

void forget(Guard& record) noexcept {
    take(record);
    record.state = State::disarmed;
}

void remove(Guard& record) noexcept {
    const State seen = take(record, handler_tries);
    if (seen == State::busy) return;
    State after = seen;
    if (seen == State::held && remove_through(record.handle, record.identity, record.only_when_empty)) {
        after = State::marked;
    }
    if (seen == State::named && remove_if_same(record.path, record.identity, record.only_when_empty)) {
        after = State::disarmed;
    }
    record.state = after;
}

}  // namespace

void arm(HANDLE handle, const std::filesystem::path& path, const FileIdentity& identity) noexcept {
    keep(guard, handle, path, identity);
    cleanups::register_cleanup(cleanups::Cleanup::created_file, remove_if_untouched);
}

void written() noexcept {
    // Ctrl+C came between the check that the file was empty and this: the record is whole, so
    // the file stays, whichever way the run now ends.
    if (take(guard) == State::marked) mark_for_deletion(guard.handle, false);
    guard.state = State::disarmed;
}

void closing() noexcept { closing(guard); }

void forget() noexcept { forget(guard); }

void remove_if_untouched() noexcept { remove(guard); }

void arm_private_name(HANDLE handle, const std::filesystem::path& path, const FileIdentity& identity) noexcept {
    keep(private_guard, handle, path, identity);
    cleanups::register_cleanup(cleanups::Cleanup::private_file, remove_private_name);
}

void private_name_closing() noexcept { closing(private_guard); }

void forget_private_name() noexcept { forget(private_guard); }

void remove_private_name() noexcept { remove(private_guard); }

}  // namespace tlv::created_file_guard
